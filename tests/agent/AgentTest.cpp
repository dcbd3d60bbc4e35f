/*
 * Drives Agent with a fake host whose settings, lock state, clock and process ids the tests set by
 * hand, so no process is started and no time passes by itself. Each test feeds in connections,
 * disconnections and process ends, then checks the returned Decision against the number of starts
 * and the pid the agent holds. The later tests cover the gap in which a started notifier does not
 * yet, or no longer, hold its lock. There the agent has to rely on the pid it remembers and on how
 * long ago a connection was refused.
 */
#include "agent/Agent.h"

#include "agent/AgentHost.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <vector>

namespace
{

// Answers as told and counts the starts.
class FakeHost : public AgentHost
{
public:
    bool ShowInFuture() override
    {
        ++settingsReads;
        return show;
    }
    bool IsNotifierRunning() override { return running; }
    int StartNotifier() override
    {
        ++starts;
        // The first successful start gives pid 100 and the next 101; a failed one is counted in
        // starts but uses up no pid.
        return failStart ? -1 : nextPid++;
    }
    bool IsInstrumentConnected() override { return connected; }
    long long NowMs() override { return now; }
    void Log(const std::string& line) override { lines.push_back(line); }

    bool show = true;
    bool running = false;
    bool failStart = false;
    bool connected = true;
    // Moves only when a test adds to it, which makes the limits around ClosingMs exact.
    long long now = 1000;
    int nextPid = 100;
    int starts = 0;
    int settingsReads = 0;
    std::vector<std::string> lines;
};

int ExitStatus(int code)
{
    // A wait status holds the exit code in its second byte: code 1 becomes 256, and WEXITSTATUS
    // gives 1 back.
    return code << 8;
}

int KilledBy(int signal)
{
    // For a process ended by a signal the wait status holds the signal number in its low seven
    // bits, so the number itself will do.
    return signal;
}

using Decision = Agent::Decision;

struct Case
{
    const char* name;
    bool show;
    bool running;
    bool failStart;
    Decision expected;
    int starts;
};

} // namespace

TEST(Agent, ConnectionDecidesFromSettingAndRunningNotifier)
{
    const Case cases[] = {
        {"shown, none running", true, false, false, Decision::Started, 1},
        {"unticked", false, false, false, Decision::NotWanted, 0},
        {"already running", true, true, false, Decision::AlreadyRunning, 0},
        {"unticked and running", false, true, false, Decision::AlreadyRunning, 0},
        {"start fails", true, false, true, Decision::StartFailed, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Plugging in and finding the instrument at start must lead to the same decision, so each
        // case runs through both entry points, with a fresh host and agent each time.
        for (const bool atStart : {false, true})
        {
            FakeHost host;
            host.show = c.show;
            host.running = c.running;
            host.failStart = c.failStart;
            Agent agent(host);
            EXPECT_EQ(atStart ? agent.OnStart(true) : agent.OnConnected(), c.expected);
            EXPECT_EQ(host.starts, c.starts);
            // 100 is the fake host's first pid. After any other decision, a failed start included,
            // the agent must hold no pid.
            EXPECT_EQ(agent.GetStartedPid(), c.expected == Decision::Started ? 100 : -1);
            // Every decision is said, for --verbose.
            EXPECT_EQ(host.lines.size(), 1u);
        }
    }
}

TEST(Agent, DisconnectionAndStartWithoutInstrumentStartNothing)
{
    FakeHost host;
    Agent agent(host);
    EXPECT_EQ(agent.OnStart(false), Decision::Ignored);
    EXPECT_EQ(agent.OnDisconnected(), Decision::Ignored);
    EXPECT_EQ(host.starts, 0);
    // The setting is not even read when there is nothing to decide.
    EXPECT_EQ(host.settingsReads, 0);
}

TEST(Agent, SettingIsReadAgainOnEveryConnection)
{
    FakeHost host;
    Agent agent(host);
    host.show = false;
    EXPECT_EQ(agent.OnConnected(), Decision::NotWanted);
    host.show = true;
    EXPECT_EQ(agent.OnConnected(), Decision::Started);
    EXPECT_EQ(host.settingsReads, 2);
}

TEST(Agent, StormOfConnectionsStartsOneNotifier)
{
    // The notifier takes a while to hold its lock: until then only the agent knows it runs.
    FakeHost host;
    Agent agent(host);
    for (int i = 0; i < 50; ++i)
    {
        agent.OnConnected();
        agent.OnDisconnected();
    }
    // host.running is still false here, so the lock cannot hold back the other 49 connections;
    // only the pid from the first start does. The disconnections in between must not clear it.
    EXPECT_EQ(host.starts, 1);
    host.running = true;
    for (int i = 0; i < 50; ++i)
        agent.OnConnected();
    EXPECT_EQ(host.starts, 1);
}

TEST(Agent, NotifierThatCrashesOnStartIsStartedAtMostOncePerConnection)
{
    FakeHost host;
    Agent agent(host);
    for (int connection = 1; connection <= 3; ++connection)
    {
        EXPECT_EQ(agent.OnConnected(), Decision::Started);
        const int pid = agent.GetStartedPid();
        // The clock has not moved, so this end falls well within ClosingMs. It still causes no
        // restart, because no connection came in while the notifier was alive.
        agent.OnProcessEnded(pid, KilledBy(SIGSEGV));
        EXPECT_EQ(agent.GetStartedPid(), -1);
        // Nothing restarts it until the instrument is connected again.
        EXPECT_EQ(host.starts, connection);
    }
}

TEST(Agent, OnlyItsOwnNotifierEndingAllowsTheNextStart)
{
    FakeHost host;
    Agent agent(host);
    ASSERT_EQ(agent.OnConnected(), Decision::Started);
    // The end of some other child must leave the remembered pid alone, or the next connection
    // would start a second notifier.
    agent.OnProcessEnded(agent.GetStartedPid() + 1, ExitStatus(0));
    EXPECT_EQ(agent.OnConnected(), Decision::StillStarting);
    // The connection just refused would be decided again if the notifier ended within ClosingMs.
    // One millisecond more rules that out, so its end only frees the way for the next connection.
    host.now += Agent::ClosingMs + 1;
    EXPECT_EQ(agent.OnProcessEnded(agent.GetStartedPid(), ExitStatus(0)), Decision::Ignored);
    EXPECT_EQ(agent.OnConnected(), Decision::Started);
    EXPECT_EQ(host.starts, 2);
}

// A connection while the notifier it started runs without its lock: closing (it ends soon) or
// starting (it lives on, and showed the connection).
TEST(Agent, ConnectionWhileItsNotifierHasNoLockIsDecidedAgainIfItEndsSoon)
{
    struct Lifetime
    {
        const char* name;
        // Whether the notifier holds its lock at a second connection after the first.
        bool lockedLater;
        // Counted from the refused second connection, as the clock stands still until then.
        // ClosingMs itself still counts as soon; ClosingMs + 1 does not.
        long long endsAfterMs;
        bool connectedAtEnd;
        bool showAtEnd;
        Decision atEnd;
        int starts;
    };
    const Lifetime cases[] = {
        {"closing, still connected", false, 10, true, true, Decision::Started, 2},
        {"closing, at the limit", false, Agent::ClosingMs, true, true, Decision::Started, 2},
        {"closing, unplugged again", false, 10, false, true, Decision::Ignored, 1},
        {"closing, unticked in it", false, 10, true, false, Decision::NotWanted, 1},
        {"starting: it lived on", false, Agent::ClosingMs + 1, true, true, Decision::Ignored, 1},
        {"starting: seen with its lock later", true, 10, true, true, Decision::Ignored, 1},
    };
    for (const Lifetime& c : cases)
    {
        SCOPED_TRACE(c.name);
        FakeHost host;
        Agent agent(host);
        ASSERT_EQ(agent.OnConnected(), Decision::Started);
        const int pid = agent.GetStartedPid();
        EXPECT_EQ(agent.OnConnected(), Decision::StillStarting);
        if (c.lockedLater)
        {
            // Seeing the lock held shows that the notifier was starting, not closing. The refused
            // connection is thereby settled, and an end 10 ms later must not bring it back.
            host.running = true;
            EXPECT_EQ(agent.OnConnected(), Decision::AlreadyRunning);
            host.running = false;
        }
        host.now += c.endsAfterMs;
        // The instrument and the setting are changed before the end is reported, since the new
        // decision must go by their state at that moment and not by that of the refused
        // connection.
        host.connected = c.connectedAtEnd;
        host.show = c.showAtEnd;
        EXPECT_EQ(agent.OnProcessEnded(pid, ExitStatus(0)), c.atEnd);
        EXPECT_EQ(host.starts, c.starts);
        // After a second start the agent holds the new pid; in the other cases the ended one must
        // have been forgotten.
        EXPECT_EQ(agent.GetStartedPid() >= 0, c.starts == 2);
    }
}
