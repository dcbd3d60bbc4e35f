#include "app/AwarenessApp.h"
#include "app/AwarenessFrame.h"
#include "instrument/MeridanConnectionEvent.h"
#include "notifier/NotifierPanel.h"
#include "notifier/StatusUpdateEvent.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/TemporarySuite.h"
#include "tests/fakes/RecordingDriver.h"
#include "tests/harness/EventCounter.h"
#include "tests/harness/WaitFor.h"

#include <gtest/gtest.h>

#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/stopwatch.h>
#include <wx/timer.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace
{

// Runs `act` on the main thread while another thread lets the held driver calls go on after
// 150 ms; how long `act` took, in milliseconds.
long TimeWhileReleasedLater(const std::function<void()>& act)
{
    std::thread releaser(
        []
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            RecordingDriver::Get().Release();
        });
    wxStopWatch watch;
    act();
    const long took = watch.Time();
    releaser.join();
    return took;
}

const wxString NotConnected = "The ZEL Meridan is not connected.";

} // namespace

class RefreshCycleTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        AwarenessApp& app = StartedApp();
        CloseMainWindow();
        app.GetRefreshTimer()->Stop();
        Driver().Reset();
        m_frame = new wxFrame(nullptr, wxID_ANY, "refresh test");
    }

    void TearDown() override
    {
        Driver().Release();
        m_frame->Destroy();
        CloseMainWindow();
        wxGetApp().GetRefreshTimer()->Stop();
    }

    static RecordingDriver& Driver() { return RecordingDriver::Get(); }
    static wxTimer& Timer() { return *wxGetApp().GetRefreshTimer(); }

    NotifierPanel* MakePanel()
    {
        return new NotifierPanel(m_frame, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                 wxTAB_TRAVERSAL, "FirstPanel");
    }

    // Holds the refresh workers' instrument query; the main thread's goes on.
    static void HoldWorkers() { Driver().Hold("I1_IsConnected", std::this_thread::get_id()); }

    static void Connect(const char* serial)
    {
        Driver().SetConnected(true);
        Driver().SetInstrumentOption("SerialNumber", serial);
    }

    wxFrame* m_frame = nullptr;
    TemporarySuite m_noSuite;
};

TEST_F(RefreshCycleTest, WorkerSentence_ReachesThePanelThenArmsTheOneShotTimer)
{
    HoldWorkers();
    NotifierPanel* panel = MakePanel();
    EventCounter updates(panel, zelEVT_STATUS_UPDATE);
    EXPECT_EQ(ShownStatus(panel), NotConnected);
    ASSERT_TRUE(Driver().WaitUntilHeld(1));
    EXPECT_FALSE(Timer().IsRunning());

    Connect("77");
    Driver().Release();
    ASSERT_TRUE(WaitFor([&] { return ShownStatus(panel).Contains("(77)"); }));
    EXPECT_EQ(updates.GetCount(), 1);
    EXPECT_EQ(updates.GetEvent(0).GetEventObject(), panel);
    ASSERT_TRUE(WaitFor([&] { return Timer().IsRunning(); }));
    EXPECT_EQ(Timer().GetInterval(), 30000);
    EXPECT_TRUE(Timer().IsOneShot());
}

TEST_F(RefreshCycleTest, Tick_RefreshesOnlyAnOpenWindowThatIsNotMinimised)
{
    auto tick = []
    {
        wxTimerEvent event(Timer());
        wxGetApp().ProcessEvent(event);
        PumpEvents(300);
        return Driver().GetCalls();
    };

    Driver().ClearCalls();
    EXPECT_TRUE(tick().empty()) << "no window";

    AwarenessFrame* frame = OpenMainWindow();
    frame->Iconize(true);
    ASSERT_TRUE(WaitFor([&] { return frame->IsIconized(); }));
    PumpEvents(200);
    Driver().ClearCalls();
    EXPECT_TRUE(tick().empty()) << "minimised";

    frame->Iconize(false);
    ASSERT_TRUE(WaitFor([&] { return !frame->IsIconized(); }));
    PumpEvents(200);
    Driver().ClearCalls();
    // The refresh's own query, then its worker's.
    EXPECT_EQ(tick(), (std::vector<std::string>{"I1_IsConnected()", "I1_IsConnected()"}));
}

TEST_F(RefreshCycleTest, ConnectionEvent_UpdatesAtOnceWithoutWorkerOrTimer)
{
    NotifierPanel* panel = MakePanel();
    ASSERT_TRUE(WaitFor([&] { return Timer().IsRunning(); })); // the first worker is done
    Timer().Stop();
    Driver().ClearCalls();

    Connect("9");
    zelMeridanConnectionEvent connected(0, zelEVT_MERIDAN_CONNECTION, true);
    panel->GetEventHandler()->ProcessEvent(connected);
    EXPECT_TRUE(ShownStatus(panel).Contains("(9)"));

    PumpEvents(300);
    EXPECT_FALSE(Timer().IsRunning());
    EXPECT_EQ(Driver().GetCalls(),
              (std::vector<std::string>{"I1_IsConnected()", "I1_GetOption(SerialNumber)"}));
}

TEST_F(RefreshCycleTest, RefreshWhileTheWorkerComputes_WaitsForItAndDropsItsSentence)
{
    HoldWorkers();
    NotifierPanel* panel = MakePanel();
    EventCounter updates(panel, zelEVT_STATUS_UPDATE);
    ASSERT_TRUE(Driver().WaitUntilHeld(1));
    Connect("31");

    EXPECT_GE(TimeWhileReleasedLater([&] { panel->RefreshStatus(); }), 100);
    EXPECT_TRUE(ShownStatus(panel).Contains("(31)"));
    ASSERT_TRUE(WaitFor([&] { return updates.GetCount() == 1; }));
    PumpEvents(300);
    EXPECT_EQ(updates.GetCount(), 1) << "the retired worker's sentence was delivered";
}

TEST_F(RefreshCycleTest, DestroyingThePanelDuringAWorkerRun_WaitsForTheWorker)
{
    HoldWorkers();
    NotifierPanel* panel = MakePanel();
    ASSERT_TRUE(Driver().WaitUntilHeld(1));
    Connect("12");

    EXPECT_GE(TimeWhileReleasedLater([&] { panel->Destroy(); }), 100);

    // The retired worker still re-arms the timer; its sentence goes nowhere.
    EXPECT_TRUE(WaitFor([&] { return Timer().IsRunning(); }));
    PumpEvents(200);
    EXPECT_EQ(wxWindow::FindWindowByName("FirstPanel"), nullptr);
}
