/*
 * Checks how the panel's background worker, its status sentence and the application's timer take
 * turns. Making a panel shows a sentence at once and starts a worker, which looks at the
 * instrument, posts a status update to the panel and then a timer update to the application. The
 * host holds workers at a chosen moment so that a test can change the connection around them.
 * Holding has to be set before the panel is made, or the first worker may slip through.
 */
#include "instrument/MeridanConnectionEvent.h"
#include "notifier/NotifierPanel.h"
#include "notifier/StatusUpdateEvent.h"
#include "notifier/TimerUpdateEvent.h"
#include "tests/harness/EventCounter.h"
#include "tests/harness/WaitFor.h"
#include "tests/notifier/FakeNotifierHost.h"
#include "tests/notifier/NotifierTestSupport.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/frame.h>
#include <wx/stopwatch.h>

#include <chrono>
#include <functional>
#include <thread>

namespace
{

const wxString NotConnected = "The ZEL Meridan is not connected.";

} // namespace

class RefreshCycleTest : public ::testing::Test
{
protected:
    void SetUp() override { m_frame = new wxFrame(nullptr, wxID_ANY, "refresh test"); }

    void TearDown() override
    {
        // Destroying a panel waits for its worker, so a test that stopped early with one still
        // held would hang here without the release.
        m_host.Release();
        m_frame->Destroy();
        PumpEvents(20);
    }

    NotifierPanel* MakePanel()
    {
        return new NotifierPanel(m_frame, m_host, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxTAB_TRAVERSAL, "FirstPanel");
    }

    // Runs `act` on the main thread while another thread releases the held workers after
    // 150 ms; how long `act` took, in milliseconds.
    long TimeWhileReleasedLater(const std::function<void()>& act)
    {
        std::thread releaser(
            [this]
            {
                std::this_thread::sleep_for(std::chrono::milliseconds(150));
                m_host.Release();
            });
        // Started after the thread, so a call that waits can measure slightly under 150 ms. The
        // tests therefore ask for 100, which a call that does not wait stays well below.
        wxStopWatch watch;
        act();
        const long took = watch.Time();
        releaser.join();
        return took;
    }

    FakeNotifierHost m_host;
    wxFrame* m_frame = nullptr;
};

TEST_F(RefreshCycleTest, WorkerSentence_ReachesThePanelThenAsksTheApplicationForTheTimer)
{
    m_host.HoldWorkers();
    NotifierPanel* panel = MakePanel();
    EventCounter updates(panel, zelEVT_STATUS_UPDATE);
    EventCounter timers(wxTheApp, zelEVT_TIMER_UPDATE);
    // This first sentence comes from the main thread's own lookup, which is not held.
    EXPECT_EQ(ShownStatus(panel), NotConnected);
    ASSERT_TRUE(m_host.WaitUntilHeld(1));

    // The worker is held before it looks, so it finds this connection when released.
    m_host.Connect("77");
    m_host.Release();
    ASSERT_TRUE(WaitFor([&] { return ShownStatus(panel).Contains("(77)"); }));
    EXPECT_EQ(updates.GetCount(), 1);
    EXPECT_EQ(updates.GetEvent(0).GetEventObject(), panel);
    // After the sentence: the application re-arms its timer only once the worker is done.
    EXPECT_TRUE(WaitFor([&] { return timers.GetCount() == 1; }));
}

TEST_F(RefreshCycleTest, ConnectionEvent_UpdatesAtOnceWithoutWorkerOrTimer)
{
    NotifierPanel* panel = MakePanel();
    EventCounter timers(wxTheApp, zelEVT_TIMER_UPDATE);
    ASSERT_TRUE(WaitFor([&] { return timers.GetCount() == 1; })); // the first worker is done
    // Taken once the first worker is done, so later growth can come only from the event.
    const int lookups = m_host.GetLookups();

    m_host.Connect("9");
    zelMeridanConnectionEvent connected(0, zelEVT_MERIDAN_CONNECTION, true);
    // ProcessEvent() handles the event before it returns, so the sentence is checked without
    // waiting.
    panel->GetEventHandler()->ProcessEvent(connected);
    EXPECT_TRUE(ShownStatus(panel).Contains("(9)"));

    PumpEvents(300);
    EXPECT_EQ(timers.GetCount(), 1);
    // The one extra lookup is the event's own. A worker would have added a second one, and a timer
    // update.
    EXPECT_EQ(m_host.GetLookups(), lookups + 1);
}

TEST_F(RefreshCycleTest, RefreshWhileTheWorkerComputes_WaitsForItAndDropsItsSentence)
{
    m_host.HoldWorkers();
    NotifierPanel* panel = MakePanel();
    EventCounter updates(panel, zelEVT_STATUS_UPDATE);
    ASSERT_TRUE(m_host.WaitUntilHeld(1));
    m_host.Connect("31");

    // The refresh cannot return before the held worker ends, then shows its own sentence and
    // starts a new worker.
    EXPECT_GE(TimeWhileReleasedLater([&] { panel->RefreshStatus(); }), 100);
    EXPECT_TRUE(ShownStatus(panel).Contains("(31)"));
    // This one update is the new worker's; the pause after it would let a second one show up.
    ASSERT_TRUE(WaitFor([&] { return updates.GetCount() == 1; }));
    PumpEvents(300);
    EXPECT_EQ(updates.GetCount(), 1) << "the retired worker's sentence was delivered";
}

// A worker that looked just before a plug-in and posts after the plug-in's sentence is shown
// must not put its older sentence back, nor mark it unread.
TEST_F(RefreshCycleTest, WorkerSentenceOlderThanTheOneShown_IsDropped)
{
    m_host.HoldWorkers(true);
    NotifierPanel* panel = MakePanel();
    EventCounter updates(panel, zelEVT_STATUS_UPDATE);
    ASSERT_TRUE(m_host.WaitUntilHeld(1));
    // Clears the mark left by the first sentence, so that a mark seen later belongs to the
    // connection event.
    panel->TakeStatusUnread();

    m_host.Connect("4711");
    zelMeridanConnectionEvent connected(0, zelEVT_MERIDAN_CONNECTION, true);
    panel->GetEventHandler()->ProcessEvent(connected);
    ASSERT_TRUE(ShownStatus(panel).Contains("(4711)"));
    EXPECT_TRUE(panel->TakeStatusUnread());

    m_host.Release();
    // The late update does arrive, so it is the panel that has to discard it.
    ASSERT_TRUE(WaitFor([&] { return updates.GetCount() == 1; }));
    PumpEvents(100);
    EXPECT_TRUE(ShownStatus(panel).Contains("(4711)")) << ShownStatus(panel);
    EXPECT_FALSE(panel->TakeStatusUnread());

    // A worker started after the sentence shown looks later, and is shown.
    m_host.HoldWorkers();
    panel->RefreshStatus();
    // Two, because the host's count still includes the first worker.
    ASSERT_TRUE(m_host.WaitUntilHeld(2));
    m_host.Connect("4712");
    m_host.Release();
    EXPECT_TRUE(WaitFor([&] { return ShownStatus(panel).Contains("(4712)"); }))
        << ShownStatus(panel);
}

TEST_F(RefreshCycleTest, DestroyingThePanelDuringAWorkerRun_WaitsForTheWorker)
{
    m_host.HoldWorkers();
    NotifierPanel* panel = MakePanel();
    EventCounter timers(wxTheApp, zelEVT_TIMER_UPDATE);
    ASSERT_TRUE(m_host.WaitUntilHeld(1));
    m_host.Connect("12");

    // A child window is deleted within Destroy(), so the time measured includes the wait for its
    // worker.
    EXPECT_GE(TimeWhileReleasedLater([&] { panel->Destroy(); }), 100);

    // The retired worker still asks for the timer; its sentence goes nowhere.
    EXPECT_TRUE(WaitFor([&] { return timers.GetCount() == 1; }));
    // Gives a sentence still on its way time to arrive after its panel is gone.
    PumpEvents(200);
    EXPECT_EQ(wxWindow::FindWindowByName("FirstPanel"), nullptr);
}
