/*
 * Drives the simulated instrument through its command, or by touching its state folder, and checks
 * which notification codes reach a registered handler, in which order and how soon. The handlers
 * are plain functions that add each code to a global recorder, from which a test takes the codes
 * it expects. The recorders outlive a test, so codes left by one would show up in the next. Two
 * tests go below the driver: one compares state values directly, the other gives the watcher a
 * wait that fails on demand.
 */
#include "tests/driver/Recorder.h"
#include "tests/driver/SimCommand.h"

#include "driver/Diagnostics.h"
#include "driver/InstrumentWatcher.h"
#include "driver/MeridanDriver.h"
#include "driver/SimDriver.h"
#include "driver/SimState.h"
#include "driver/SimStateFolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// A handler gets no context argument, so each one needs a recorder at namespace scope: this one
// for the I1_ functions, the other two for drivers and watchers that a test makes itself.
Recorder g_main;
Recorder g_first;
Recorder g_second;

void RecordMain(int32_t code, int32_t)
{
    g_main.Add(code);
}

void RecordFirst(int32_t code, int32_t)
{
    g_first.Add(code);
}

void RecordSecond(int32_t code, int32_t)
{
    g_second.Add(code);
}

// A wait that fails as the kernel may (out of memory) the first so many times.
std::atomic<int> g_failingPolls{0};

int PollFailingAtFirst(pollfd* fds, nfds_t count, int timeoutMs)
{
    // fetch_sub returns the value before the subtraction: set to 1, the first call sees 1 and
    // fails, the second sees 0 and really waits. The counter keeps falling below zero, so a test
    // sets it anew before use.
    if (g_failingPolls.fetch_sub(1) > 0)
    {
        errno = ENOMEM;
        return -1;
    }
    return ::poll(fds, count, timeoutMs);
}

// Guards g_lines, as a line may be recorded on another thread than the one that counts.
std::mutex g_linesMutex;
std::vector<std::string> g_lines;

void RecordLine(const char* line)
{
    std::lock_guard<std::mutex> lock(g_linesMutex);
    g_lines.emplace_back(line);
}

// Counts lines, not occurrences: a line holding the text twice adds one.
int LinesWith(const std::string& part)
{
    std::lock_guard<std::mutex> lock(g_linesMutex);
    int count = 0;
    for (const std::string& line : g_lines)
        count += line.find(part) != std::string::npos ? 1 : 0;
    return count;
}

// A failed ASSERT leaves only this helper, so the calling test is marked as failed but runs on.
void RunSimOk(const std::vector<std::string>& args)
{
    const SimResult r = RunSim(args);
    ASSERT_EQ(r.status, 0) << r.err;
}

} // namespace

TEST(DriverNotifications, Handler_GetsEachSimulatorChangePromptly)
{
    // Starting disconnected makes the first connect below a real change.
    RunSimOk({"disconnect"});
    ASSERT_EQ(I1_RegisterDeviceMessageHandler(RecordMain), I1_OK);
    g_main.Take(0); // what earlier tests did while it was registered
    struct Step
    {
        std::vector<std::string> args;
        std::vector<int32_t> codes;
    };
    // Each step starts from the state the one before left. Connecting 4711 again changes nothing
    // and gives no code, while 4712 in its place gives a disconnect followed by a connect.
    const std::vector<Step> steps = {
        {{"connect", "4711"}, {I1_NOTIFY_CONNECTED}},
        {{"press"}, {I1_NOTIFY_BUTTON}},
        {{"press"}, {I1_NOTIFY_BUTTON}},
        {{"connect", "4711"}, {}},
        {{"connect", "4712"}, {I1_NOTIFY_DISCONNECTED, I1_NOTIFY_CONNECTED}},
        {{"disconnect"}, {I1_NOTIFY_DISCONNECTED}},
        {{"disconnect"}, {}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.args[0] + (step.args.size() > 1 ? " " + step.args[1] : ""));
        RunSimOk(step.args);
        // Taken once the command has returned. A code that arrived while it still ran gives a
        // negative difference and passes, so only lateness fails.
        const Clock::time_point changed = Clock::now();
        Clock::time_point last;
        EXPECT_EQ(g_main.Take(step.codes.size(), &last), step.codes);
        if (!step.codes.empty())
        {
            EXPECT_LE(last - changed, Promptly);
        }
    }
}

TEST(DriverNotifications, Press_EachOfManyAtOnceIsDelivered)
{
    RunSimOk({"connect", "4711"});
    ASSERT_EQ(I1_RegisterDeviceMessageHandler(RecordMain), I1_OK);
    g_main.Take(0);
    // Few enough for the journal to hold even if the watcher wakes once for all of them. A press
    // lost between commands that write at the same time would show as fewer than 8 codes.
    const size_t presses = 8;
    std::vector<std::thread> pressers;
    for (size_t i = 0; i < presses; ++i)
        pressers.emplace_back([] { RunSimOk({"press"}); });
    for (std::thread& t : pressers)
        t.join();
    EXPECT_EQ(g_main.Take(presses), std::vector<int32_t>(presses, I1_NOTIFY_BUTTON));
}

TEST(DriverNotifications, Register_AnnouncesNothingInForceAndAgainReplacesTheHandler)
{
    RunSimOk({"connect", "4711"});
    RunSimOk({"press"});
    {
        // The connect and the press above came before this driver, so its handler must hear of
        // neither. The inner scope destroys the driver before the last connect, which must then
        // reach no handler of its.
        SimDriver driver{SimStateFolder::FromEnvironment()};
        driver.RegisterDeviceMessageHandler(RecordFirst);
        EXPECT_EQ(g_first.Take(0), std::vector<int32_t>{});

        RunSimOk({"press"});
        EXPECT_EQ(g_first.Take(1), std::vector<int32_t>{I1_NOTIFY_BUTTON});

        driver.RegisterDeviceMessageHandler(RecordSecond);
        RunSimOk({"disconnect"});
        EXPECT_EQ(g_second.Take(1), std::vector<int32_t>{I1_NOTIFY_DISCONNECTED});
        EXPECT_EQ(g_first.Take(0), std::vector<int32_t>{});
    }
    RunSimOk({"connect", "4711"});
    EXPECT_EQ(g_second.Take(0), std::vector<int32_t>{}) << "called after the driver stopped";
}

TEST(DriverNotifications, Watcher_ReconcilesTheConnectionWhenTheJournalNoLongerReaches)
{
    SimState before;
    before.Connect("4711");
    SimState after = before;
    after.Press();
    EXPECT_EQ(after.NotificationsSince(before), std::vector<int32_t>{I1_NOTIFY_BUTTON});

    // With the press above this makes 41, more than can be replayed. The serial is 4711 on both
    // sides, so there is nothing to reconcile and the old presses are dropped.
    for (int i = 0; i < 40; ++i)
        after.Press();
    EXPECT_EQ(after.NotificationsSince(before), std::vector<int32_t>{});
    // Forty more presses push this connect out of reach too. The codes then come from comparing
    // the two ends, 4711 against 4712, and no press is reported.
    after.Connect("4712");
    for (int i = 0; i < 40; ++i)
        after.Press();
    EXPECT_EQ(after.NotificationsSince(before),
              (std::vector<int32_t>{I1_NOTIFY_DISCONNECTED, I1_NOTIFY_CONNECTED}));
    // A state that starts afresh (its record removed) cannot be replayed either.
    EXPECT_EQ(SimState().NotificationsSince(after), std::vector<int32_t>{I1_NOTIFY_DISCONNECTED});
}

TEST(DriverNotifications, Watcher_FollowsAStateFolderMadeLaterClosedAndRemoved)
{
    const TempFolder runtime;
    const std::string folder = runtime.Path() + "/zel-meridan-sim";
    SimDriver driver{SimStateFolder(runtime.Path())};
    ASSERT_EQ(driver.RegisterDeviceMessageHandler(RecordFirst), I1_OK);
    struct Step
    {
        const char* what;
        std::function<bool()> apply;
        std::vector<int32_t> codes;
    };
    // The returned function keeps its own copy of the arguments, since the parameter is gone by
    // the time a step runs; the runtime folder is held by reference and outlives the steps.
    const auto sim = [&](std::vector<std::string> args)
    { return [&runtime, args] { return RunSimIn(runtime.Path(), args).status == 0; }; };
    // The order matters. Opening the folder to the group counts as a disconnect although the state
    // file is untouched, so making it private again brings a connect without any command.
    const std::vector<Step> steps = {
        {"made by the first connect", sim({"connect", "4711"}), {I1_NOTIFY_CONNECTED}},
        {"opened to the group",
         [&] { return chmod(folder.c_str(), 0750) == 0; },
         {I1_NOTIFY_DISCONNECTED}},
        {"private again", [&] { return chmod(folder.c_str(), 0700) == 0; }, {I1_NOTIFY_CONNECTED}},
        {"state file removed",
         [&] { return unlink((folder + "/state").c_str()) == 0; },
         {I1_NOTIFY_DISCONNECTED}},
        {"connected again", sim({"connect", "4712"}), {I1_NOTIFY_CONNECTED}},
        {"folder removed",
         [&] { return std::filesystem::remove_all(folder) > 0; },
         {I1_NOTIFY_DISCONNECTED}},
        {"made again", sim({"connect", "4713"}), {I1_NOTIFY_CONNECTED}},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.what);
        ASSERT_TRUE(step.apply());
        const Clock::time_point changed = Clock::now();
        Clock::time_point last;
        EXPECT_EQ(g_first.Take(step.codes.size(), &last), step.codes);
        EXPECT_LE(last - changed, Promptly);
    }
}

// The watcher threads carry a name of their own so that their wake-ups can be counted.
TEST(DriverNotifications, Watcher_DoesNothingWhileNothingChanges)
{
    RunSimOk({"connect", "4711"});
    SimDriver driver{SimStateFolder::FromEnvironment()};
    ASSERT_EQ(driver.RegisterDeviceMessageHandler(RecordFirst), I1_OK);
    // Returns the number of threads with the watcher's name and the sum of their context switches,
    // so a single wake-up changes the result.
    const auto switches = []
    {
        uint64_t total = 0;
        size_t threads = 0;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
        {
            // A thread may end between the listing and this read, so a missing text is skipped.
            // The kernel ends the name with a newline.
            const auto name = ReadFileText(task.path().string() + "/comm");
            if (!name || *name != "meridan-watch\n")
                continue;
            ++threads;
            std::istringstream status(ReadFileText(task.path().string() + "/status").value_or(""));
            std::string line;
            while (std::getline(status, line))
            {
                if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
                    line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
                    total += std::stoull(line.substr(line.find(':') + 1));
            }
        }
        return std::make_pair(threads, total);
    };
    // Let the thread reach its wait.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const auto before = switches();
    // At least one, not exactly one: the driver behind the I1_ functions may still have a watcher
    // from an earlier test.
    ASSERT_GE(before.first, 1u);
    // Another program's file in the runtime folder is none of the watcher's business.
    std::ofstream(std::string(std::getenv("XDG_RUNTIME_DIR")) + "/another-program") << "x";
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_EQ(switches(), before);
    RunSimOk({"press"});
    EXPECT_EQ(g_first.Take(1), std::vector<int32_t>{I1_NOTIFY_BUTTON});
    EXPECT_GT(switches().second, before.second) << "the count does not see the thread wake";
}

TEST(DriverNotifications, Watcher_OutlivesWaitsThatFailAndSaysSo)
{
    // One failure is tried again; three in a row open udev's monitor and the watch anew.
    for (const int failures : {1, 4})
    {
        SCOPED_TRACE(failures);
        const TempFolder runtime;
        {
            std::lock_guard<std::mutex> lock(g_linesMutex);
            g_lines.clear();
        }
        Diagnostics::SetHandler(RecordLine);
        // Set before the watcher starts, so that its first waits are the ones that fail.
        g_failingPolls = failures;
        g_second.Take(0);
        {
            // Declared before the watcher, so it is destroyed after it.
            SimStateCache sim{SimStateFolder(runtime.Path())};
            InstrumentWatcher watcher(sim, PollFailingAtFirst);
            watcher.SetHandler(RecordSecond);
            watcher.Start();
            ASSERT_EQ(RunSimIn(runtime.Path(), {"connect", "4711"}).status, 0);
            EXPECT_EQ(g_second.Take(1), std::vector<int32_t>{I1_NOTIFY_CONNECTED});
            ASSERT_EQ(RunSimIn(runtime.Path(), {"disconnect"}).status, 0);
            EXPECT_EQ(g_second.Take(1), std::vector<int32_t>{I1_NOTIFY_DISCONNECTED});
        }
        Diagnostics::SetHandler(nullptr);
        EXPECT_EQ(LinesWith("waiting for changes failed: " + std::string(std::strerror(ENOMEM))),
                  failures);
        // Integer division gives the expected count: 1 / 3 is 0, as a lone failure is only tried
        // again, and 4 / 3 is 1, as the third in a row opens anew and the fourth starts a new row.
        EXPECT_EQ(LinesWith("opened anew"), failures / 3);
    }
}
