/*
 * Checks that key presses and clicks do nothing for a short while after the main window has come
 * forward by itself, and work again afterwards. The guard is first tried alone, with times
 * computed from one starting point, so nothing has to be waited for. The fixture tests then drive
 * the running app: ShowMainWindow brings the window forward and starts the hold, simulated input
 * follows inside the main loop, and whether that loop ends tells whether the window was dismissed.
 * The last test sets a busy period and checks which window keeps the keyboard.
 */
#include "app/AwarenessApp.h"
#include "app/AwarenessFrame.h"
#include "app/InputGuard.h"
#include "notifier/ContentPanel.h"
#include "notifier/NotifierPanel.h"
#include "notifier/ShowInFuturePanel.h"
#include "tests/app/AppTestSupport.h"
#include "tests/harness/WaitFor.h"
#include "platform/UserIdleTime.h"
#include "platform/WindowPresenter.h"
#include "tests/platform/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/hyperlink.h>
#include <wx/uiaction.h>

#include <vector>

using namespace std::chrono_literals;

TEST(InputGuardTest, TurnsPressesAwayUntilAQuietPeriodHasPassed)
{
    using Ms = std::chrono::milliseconds;
    // A refused press starts the quiet period again, while an admitted one does not. With 600 ms,
    // a press refused at 300 moves the opening to 900, so the press at exactly 900 is admitted,
    // and the one at 1000 too, though only 100 ms later. In the typing row the last gap is 299 ms,
    // so 1599 is still refused.
    const struct
    {
        const char* what;
        std::vector<int> pressesMs; // after arming
        std::vector<bool> admitted;
    } cases[] = {
        {"at once and just before the end", {0, 599}, {false, false}},
        {"after the quiet period", {600, 601}, {true, true}},
        {"typing on keeps it closed",
         {100, 400, 700, 1000, 1300, 1599},
         {false, false, false, false, false, false}},
        {"a pause after typing opens it", {300, 900, 1000}, {false, true, true}},
    };
    const InputGuard::Clock::time_point start;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        InputGuard guard(600ms);
        guard.Arm(start);
        for (std::size_t i = 0; i < c.pressesMs.size(); ++i)
            EXPECT_EQ(guard.AdmitPress(start + Ms(c.pressesMs[i])), c.admitted[i]) << i;
    }

    // A guard that was not armed admits at once, so input is held back only after Arm.
    InputGuard never(600ms);
    EXPECT_TRUE(never.AdmitPress(start));

    // Coming forward again while it holds never shortens the hold; once open it holds anew.
    InputGuard guard(600ms);
    guard.Arm(start + 500ms);
    guard.Arm(start);
    // The hold from the later arming runs to 1100, so 1000 is refused; had the second Arm replaced
    // it, the hold would have ended at 600. The refused press moves the end to 1600, which is why
    // 2000 is admitted.
    EXPECT_FALSE(guard.AdmitPress(start + 1000ms));
    EXPECT_TRUE(guard.AdmitPress(start + 2000ms));
    guard.Arm(start + 3000ms);
    EXPECT_FALSE(guard.AdmitPress(start + 3100ms));
}

class ComingForwardTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        StartedApp();
        CloseMainWindow();
    }
    void TearDown() override { CloseMainWindow(); }
};

// Whichever control has the focus, the keys that activate it and the keys that close the window
// do nothing while the window has just come forward by itself, and act once it has not.
TEST_F(ComingForwardTest, KeysRightAfter_ActOnNothingWhateverHasTheFocus)
{
    RecordingBrowser browser;
    AwarenessFrame* frame = OpenMainWindow();
    ASSERT_TRUE(frame->IsActive());
    ContentPanel* content = frame->GetContentPanel();
    auto* box = const_cast<wxCheckBox*>(content->GetShowInFuturePanel()->GetCheckBox());
    const struct
    {
        const char* what;
        wxWindow* focus;
    } controls[] = {
        {"link", const_cast<wxHyperlinkCtrl*>(content->GetNotifierPanel()->GetSuiteLink())},
        {"box", box},
        {"Close", const_cast<wxButton*>(content->GetShowInFuturePanel()->GetCloseButton())},
        {"panel", content},
    };
    const bool ticked = box->GetValue();
    for (const auto& control : controls)
    {
        SCOPED_TRACE(control.what);
        control.focus->SetFocus();
        PumpEvents(100);
        wxGetApp().ShowMainWindow();
        ASSERT_TRUE(wxGetApp().IsInputGuarded());
        // False means the loop was still running after 500 ms, so no key closed the window.
        EXPECT_FALSE(RunMainLoopUntilItEnds(
            [&]
            {
                wxUIActionSimulator sim;
                for (int key : {int(' '), int(WXK_RETURN), int(WXK_NUMPAD_ENTER), int('q')})
                    sim.Char(key);
                sim.Char('q', wxMOD_CONTROL);
            },
            500));
        ASSERT_EQ(wxGetApp().GetMainWindow(), frame);
        EXPECT_TRUE(frame->IsShown());
        EXPECT_EQ(box->GetValue(), ticked);
        EXPECT_TRUE(browser.opened.empty());
    }

    // The same Return a moment later closes it.
    EXPECT_TRUE(WaitFor([] { return !wxGetApp().IsInputGuarded(); }, 3000));
    EXPECT_TRUE(RunMainLoopUntilItEnds([] { wxUIActionSimulator().Char(WXK_RETURN); }, 5000));
    EXPECT_EQ(wxGetApp().GetMainWindow(), nullptr);
}

TEST_F(ComingForwardTest, ClicksRightAfter_PressNothingButAMomentLaterDo)
{
    AwarenessFrame* frame = OpenMainWindow();
    ShowInFuturePanel* panel = frame->GetContentPanel()->GetShowInFuturePanel();
    const wxCheckBox* box = panel->GetCheckBox();
    const bool ticked = box->GetValue();
    wxUIActionSimulator sim;
    for (const wxWindow* target :
         {static_cast<const wxWindow*>(box), static_cast<const wxWindow*>(panel->GetCloseButton())})
    {
        // Brought forward again for each target, because the hold from the round before may have
        // run out during its 500 ms.
        wxGetApp().ShowMainWindow();
        EXPECT_FALSE(RunMainLoopUntilItEnds(
            [&]
            {
                sim.MouseMove(target->GetScreenRect().GetPosition() + target->GetSize() / 2);
                sim.MouseClick();
            },
            500));
        ASSERT_EQ(wxGetApp().GetMainWindow(), frame);
        EXPECT_EQ(box->GetValue(), ticked);
    }

    // The hold must be over before the click, as a press refused now would also start the quiet
    // period again.
    ASSERT_TRUE(WaitFor([] { return !wxGetApp().IsInputGuarded(); }, 3000));
    sim.MouseMove(box->GetScreenRect().GetPosition() + box->GetSize() / 2);
    sim.MouseClick();
    EXPECT_TRUE(WaitFor([&] { return box->GetValue() != ticked; }, 2000));
    const wxButton* close = panel->GetCloseButton();
    sim.MouseMove(close->GetScreenRect().GetPosition() + close->GetSize() / 2);
    EXPECT_TRUE(RunMainLoopUntilItEnds([&] { sim.MouseClick(); }, 5000));
}

// Typing in another program, the user keeps the keyboard: the minimised window comes back without
// the focus, marked as wanting attention, and the keys go on reaching the other program. Once the
// user has been idle for the busy period, the same plug-in gives the window the focus.
TEST_F(ComingForwardTest, BusyUser_KeepsTheKeyboard_IdleUser_GetsTheWindowActive)
{
    struct RealBusyPeriod
    {
        // Tied to scope so that the busy period goes back to zero on each way out, including the
        // skip and a failed ASSERT, which return early.
        RealBusyPeriod() { wxGetApp().SetBusyPeriod(Platform::DefaultBusyPeriod); }
        ~RealBusyPeriod() { wxGetApp().SetBusyPeriod(std::chrono::milliseconds(0)); }
    } busyPeriod;
    std::chrono::milliseconds idle{};
    if (!Platform::GetUserIdleTime(idle))
        GTEST_SKIP() << "the X server does not say how long the user has been idle";

    AwarenessFrame* frame = OpenMainWindow();
    auto* other = new wxFrame(nullptr, wxID_ANY, "Other program", wxPoint(0, 0), wxSize(300, 200));
    auto* text = new wxTextCtrl(other, wxID_ANY);
    other->Show();
    ASSERT_TRUE(WaitFor([&] { return other->IsShownOnScreen(); }));

    const bool iconize[] = {true, false};
    for (bool minimised : iconize)
    {
        SCOPED_TRACE(minimised ? "minimised" : "shown");
        other->Raise();
        text->SetFocus();
        wxUIActionSimulator().MouseMove(text->GetScreenRect().GetPosition() + wxPoint(5, 5));
        // A real click, so that the window manager makes the other window active and the X server
        // counts the user as just active.
        wxUIActionSimulator().MouseClick();
        ASSERT_TRUE(WaitFor([&] { return other->IsActive() && !frame->IsActive(); }));
        if (minimised)
        {
            frame->Iconize(true);
            ASSERT_TRUE(WaitFor([&] { return frame->IsIconized(); }));
        }
        text->Clear();
        wxUIActionSimulator().Text("abc");
        wxGetApp().ShowMainWindow();
        // Typed after the window was brought forward: had it taken the focus, the field would stay
        // at "abc".
        wxUIActionSimulator().Text("def");
        EXPECT_TRUE(WaitFor([&] { return text->GetValue() == "abcdef"; }, 3000))
            << text->GetValue();
        EXPECT_TRUE(WaitFor([&] { return !frame->IsIconized() && frame->IsShownOnScreen(); }));
        // Leaves time for a late activation, which the two checks after it would otherwise miss.
        PumpEvents(500);
        EXPECT_FALSE(frame->IsActive());
        EXPECT_TRUE(other->IsActive());
    }

    frame->Iconize(true);
    ASSERT_TRUE(WaitFor([&] { return frame->IsIconized(); }));
    // No input is simulated from here on, so the idle time can grow past the busy period.
    ASSERT_TRUE(WaitFor(
        [&] { return Platform::GetUserIdleTime(idle) && idle > Platform::DefaultBusyPeriod; },
        10000));
    wxGetApp().ShowMainWindow();
    EXPECT_TRUE(WaitFor([&] { return !frame->IsIconized() && frame->IsActive(); }));
    other->Destroy();
}
