// The application's side of the refresh cycle: the worker's timer event re-arms the one-shot
// timer, and a tick refreshes only a window that is open and not minimised.
#include "app/AwarenessApp.h"
#include "app/AwarenessFrame.h"
#include "notifier/TimerUpdateEvent.h"
#include "tests/app/AppTestSupport.h"
#include "tests/fakes/RecordingDriver.h"
#include "tests/harness/WaitFor.h"

#include <gtest/gtest.h>

#include <wx/timer.h>

#include <string>
#include <vector>

// Stopping the application's shared timer on both sides of a test keeps a real tick from adding
// driver calls to the ones being counted, and keeps a timer armed by one test from running on into
// the next.
class RefreshTimerTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        Timer().Stop();
    }

    void TearDown() override
    {
        Timer().Stop();
        MainWindowFixture::TearDown();
    }

    static wxTimer& Timer() { return *wxGetApp().GetRefreshTimer(); }
    static RecordingDriver& Driver() { return RecordingDriver::Get(); }
};

TEST_F(RefreshTimerTest, TimerUpdate_StartsTheThirtySecondOneShotTimer)
{
    zelTimerUpdateEvent update(0, zelEVT_TIMER_UPDATE);
    // ProcessEvent handles the event before it returns, so the timer can be examined at once.
    wxGetApp().ProcessEvent(update);
    EXPECT_TRUE(Timer().IsRunning());
    EXPECT_EQ(Timer().GetInterval(), 30000);
    EXPECT_TRUE(Timer().IsOneShot());
}

TEST_F(RefreshTimerTest, Tick_RefreshesOnlyAnOpenWindowThatIsNotMinimised)
{
    // Returns what the driver recorded since the last ClearCalls, so each case clears first.
    // Pumping after the event gives the worker time to make its query.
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
    // Driver calls caused by minimising are let through and then cleared, so that only the tick's
    // own remain.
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
