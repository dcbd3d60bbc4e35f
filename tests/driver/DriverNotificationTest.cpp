#include "tests/driver/SimCommand.h"

#include "driver/MeridanDriver.h"
#include "driver/SimDriver.h"
#include "driver/SimState.h"
#include "driver/SimStateFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace
{

using Clock = std::chrono::steady_clock;
const auto kLatency = std::chrono::milliseconds(100);

// Collects the codes a handler receives, with the time each arrived.
class Recorder
{
public:
    void Add(int32_t code)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_codes.push_back(code);
            m_last = Clock::now();
        }
        m_changed.notify_all();
    }

    // Waits until `count` codes have arrived, then a little longer for any surplus.
    std::vector<int32_t> Take(size_t count, Clock::time_point* last = nullptr)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(2), [&] { return m_codes.size() >= count; });
        m_changed.wait_for(lock, std::chrono::milliseconds(120), [&] { return false; });
        if (last)
            *last = m_last;
        return std::exchange(m_codes, {});
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int32_t> m_codes;
    Clock::time_point m_last;
};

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

void RunSimOk(const std::vector<std::string>& args)
{
    const SimResult r = RunSim(args);
    ASSERT_EQ(r.status, 0) << r.err;
}

} // namespace

TEST(DriverNotifications, Handler_GetsEachSimulatorChangeWithin100ms)
{
    RunSimOk({"disconnect"});
    ASSERT_EQ(I1_RegisterDeviceMessageHandler(RecordMain), I1_OK);
    g_main.Take(0); // what earlier tests did while it was registered
    struct Step
    {
        std::vector<std::string> args;
        std::vector<int32_t> codes;
    };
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
        const Clock::time_point changed = Clock::now();
        Clock::time_point last;
        EXPECT_EQ(g_main.Take(step.codes.size(), &last), step.codes);
        if (!step.codes.empty())
        {
            EXPECT_LE(last - changed, kLatency);
        }
    }
}

TEST(DriverNotifications, Press_EachOfManyAtOnceIsDelivered)
{
    RunSimOk({"connect", "4711"});
    ASSERT_EQ(I1_RegisterDeviceMessageHandler(RecordMain), I1_OK);
    g_main.Take(0);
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

    for (int i = 0; i < 40; ++i)
        after.Press();
    EXPECT_EQ(after.NotificationsSince(before), std::vector<int32_t>{});
    after.Connect("4712");
    for (int i = 0; i < 40; ++i)
        after.Press();
    EXPECT_EQ(after.NotificationsSince(before),
              (std::vector<int32_t>{I1_NOTIFY_DISCONNECTED, I1_NOTIFY_CONNECTED}));
    // A state that starts afresh (its record removed) cannot be replayed either.
    EXPECT_EQ(SimState().NotificationsSince(after), std::vector<int32_t>{I1_NOTIFY_DISCONNECTED});
}
