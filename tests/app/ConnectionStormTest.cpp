// Storms of connection changes against the real application: the main thread must never fall
// behind the instrument, however fast the changes come.
#include "app/AwarenessApp.h"
#include "app/AwarenessDevice.h"
#include "app/AwarenessFrame.h"
#include "instrument/MeridanConnectionEvent.h"
#include "notifier/ContentPanel.h"
#include "notifier/NotifierPanel.h"
#include "tests/app/AppTestSupport.h"
#include "tests/fakes/RecordingDriver.h"
#include "tests/harness/EventCounter.h"
#include "tests/harness/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <iostream>
#include <string>
#include <thread>

namespace
{

// The longest the window may show an outdated state after the last change.
const int FinalStateMs = 500;

// One change of the instrument as the driver reports it: the state first, then the notification.
void Change(int i)
{
    RecordingDriver& driver = RecordingDriver::Get();
    const bool connected = i % 2 == 0;
    driver.SetInstrumentOption("SerialNumber", std::to_string(1000 + i));
    driver.SetConnected(connected);
    driver.Notify(connected ? 1000 : 1);
}

} // namespace

class ConnectionStormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartedApp();
        CloseMainWindow();
        RecordingDriver::Get().Reset();
        m_frame = OpenMainWindow();
        m_panel = m_frame->GetContentPanel()->GetNotifierPanel();
    }

    void TearDown() override { CloseMainWindow(); }

    // Waits until the hooks of every notification so far have posted what they post.
    static void WaitForHooks() { wxGetApp().GetDevice()->GetWorkers().WaitUntilNone(); }

    wxString Shown() const { return ShownStatus(m_panel); }

    AwarenessFrame* m_frame = nullptr;
    NotifierPanel* m_panel = nullptr;
};

TEST_F(ConnectionStormTest, ChangesWhileTheMainThreadIsBusy_QueueOneCheckThatShowsTheLastState)
{
    EventCounter application(&wxGetApp(), zelEVT_MERIDAN_CONNECTION);
    EventCounter panel(m_panel, zelEVT_MERIDAN_CONNECTION);

    // The main thread dispatches nothing meanwhile, as when it is busy.
    const int changes = 1000;
    for (int i = 0; i <= changes; ++i)
        Change(i);
    WaitForHooks();

    EXPECT_TRUE(
        WaitFor([&] { return Shown().Contains("(" + std::to_string(1000 + changes) + ")"); }))
        << Shown();
    PumpEvents(200);
    EXPECT_EQ(application.GetCount(), 1);
    EXPECT_EQ(panel.GetCount(), 1);
    ASSERT_GE(application.GetCount(), 1);
    EXPECT_EQ(application.GetEvent(0).GetEventObject(), &wxGetApp());
    ASSERT_GE(panel.GetCount(), 1);
    EXPECT_EQ(panel.GetEvent(0).GetEventObject(), &wxGetApp());

    // The next change after the check queues a check of its own.
    Change(changes + 1);
    EXPECT_TRUE(WaitFor([&] { return Shown() == "The ZEL Meridan is not connected."; })) << Shown();
    EXPECT_EQ(application.GetCount(), 2);
}

TEST_F(ConnectionStormTest, AfterAStormTheFinalStateIsShownPromptly)
{
    // 100,000 changes, or as many as the fake driver's thread sends in 20 s in a slow build.
    const int changes = 100000;
    const auto longest = std::chrono::seconds(20);
    std::atomic<bool> over{false};
    int sent = 0;
    std::thread storm(
        [&]
        {
            const auto start = std::chrono::steady_clock::now();
            while (sent < changes && std::chrono::steady_clock::now() - start < longest)
                Change(++sent);
            over = true;
        });
    // The main loop runs on while the storm lasts.
    EXPECT_TRUE(WaitFor([&] { return over.load(); }, 60000));
    storm.join();
    WaitForHooks();

    Change(0);
    const auto last = std::chrono::steady_clock::now();
    const bool shown = WaitFor([&] { return Shown().Contains("(1000)"); }, 10000);
    const auto lag = std::chrono::duration_cast<std::chrono::milliseconds>(
                         std::chrono::steady_clock::now() - last)
                         .count();
    ASSERT_TRUE(shown) << Shown();
    EXPECT_LE(lag, FinalStateMs) << "after " << sent << " changes";
    EXPECT_GT(sent, 1000) << "the storm was too slow to be one";
    std::cout << sent << " changes; the final state was shown after " << lag << " ms\n";
}
