/*
 * Follows the pointer through the button and checks which clicks, captures and repaints result.
 * PointerState is 0 away from the button, 1 over it and 2 while it is pressed. Some tests move and
 * press the real pointer through wxUIActionSimulator and wait for the outcome, while others hand
 * events straight to the button with Send and can check at once. Even those move the pointer first
 * where its position matters, because drags and changes of the enabled state look at where it
 * really is.
 */
#include "widgets/ImageButton.h"

#include "tests/harness/EventCounter.h"
#include "tests/harness/WaitFor.h"
#include "tests/widgets/ProbedImageButton.h"

#include <gtest/gtest.h>

#include <wx/anybutton.h>
#include <wx/uiaction.h>

#include <memory>

namespace
{

const wxPoint Inside(30, 15);
const wxPoint Outside(-15, -10); // on the panel, above and left of the button

} // namespace

TEST_F(ButtonTest, PressDragOutDragInAndReleaseInsideSendsOneClick)
{
    MakeButton(SolidBitmap(100, 40, *wxBLUE));
    EventCounter clicks(m_button, wxEVT_BUTTON);
    wxUIActionSimulator simulator;

    // A press through the window system takes the capture, so the button keeps getting motion
    // events when the pointer leaves it below.
    ASSERT_TRUE(PressWithRealPointer(Inside));
    MovePointerTo(Outside);
    // Dragging out shows the normal look but does not end the press, which is why coming back
    // gives state 2 and not 1.
    EXPECT_TRUE(WaitFor([&] { return m_button->PointerState() == 0; }));
    MovePointerTo(Inside);
    EXPECT_TRUE(WaitFor([&] { return m_button->PointerState() == 2; }));
    EXPECT_EQ(clicks.GetCount(), 0);

    simulator.MouseUp();
    ASSERT_TRUE(WaitFor([&] { return clicks.GetCount() == 1; }));
    // A second click would arrive after the first, so time is given for it before the count is
    // checked again.
    PumpEvents(100);
    EXPECT_EQ(clicks.GetCount(), 1);
    EXPECT_EQ(clicks.GetEvent(0).GetId(), m_button->GetId());
    EXPECT_EQ(clicks.GetEvent(0).GetEventObject(), m_button);
    // After the release the pointer is still inside, so the button falls back to hover.
    EXPECT_EQ(m_button->PointerState(), 1);
    EXPECT_FALSE(m_button->HasCapture());
}

TEST_F(ButtonTest, ReleaseOutsideSendsNoClick)
{
    MakeButton(SolidBitmap(100, 40, *wxBLUE));
    EventCounter clicks(m_button, wxEVT_BUTTON);
    wxUIActionSimulator simulator;

    ASSERT_TRUE(PressWithRealPointer(Inside));
    MovePointerTo(Outside);
    simulator.MouseUp();
    // The end of the capture shows that the release has been handled; only then does a count of 0
    // mean anything.
    ASSERT_TRUE(WaitFor([&] { return !m_button->HasCapture(); }));
    PumpEvents(100);
    EXPECT_EQ(clicks.GetCount(), 0);
    EXPECT_EQ(m_button->PointerState(), 0);
}

TEST_F(ButtonTest, DoubleClickSendsTwoClicksAndEndsInHoverWithoutCapture)
{
    MakeButton(SolidBitmap(100, 40, *wxBLUE));
    EventCounter clicks(m_button, wxEVT_BUTTON);
    MovePointerTo(Inside);

    Send(wxEVT_LEFT_DOWN, true);
    EXPECT_TRUE(m_button->HasCapture());
    Send(wxEVT_LEFT_UP);
    EXPECT_EQ(clicks.GetCount(), 1);
    // The second press of a double click arrives as a double-click event and not as another
    // left-down. It sends its click right away and takes no capture, so quick clicking loses none.
    Send(wxEVT_LEFT_DCLICK, true);
    EXPECT_EQ(clicks.GetCount(), 2);
    EXPECT_FALSE(m_button->HasCapture());
    Send(wxEVT_LEFT_UP);
    // The release that ends the double click finds no press to complete, so the count stays at 2.
    EXPECT_EQ(clicks.GetCount(), 2);
    EXPECT_EQ(m_button->PointerState(), 1);
    EXPECT_FALSE(m_button->HasCapture());
}

TEST_F(ButtonTest, DragWithCaptureFollowsThePointerNotTheEvent)
{
    MakeButton(SolidBitmap(100, 40, *wxBLUE));
    MovePointerTo(Inside);
    Send(wxEVT_LEFT_DOWN, true);
    ASSERT_EQ(m_button->PointerState(), 2);

    // Motion with the button held keeps pressed while the pointer is inside...
    Send(wxEVT_MOTION, true);
    EXPECT_EQ(m_button->PointerState(), 2);
    // ...and motion without the button held is no drag at all.
    MovePointerTo(Outside);
    Send(wxEVT_ENTER_WINDOW, true); // pressed: left down and capture held
    // The enter event alone sets pressed, although the pointer is really outside: it goes by the
    // held button and the capture, not by the position.
    EXPECT_EQ(m_button->PointerState(), 2);
    Send(wxEVT_MOTION, false);
    // Without the button held the motion is ignored, so even the wrong position is not corrected.
    EXPECT_EQ(m_button->PointerState(), 2);
    Send(wxEVT_MOTION, true);
    // Only now is it a drag, and the real pointer position is looked up: outside, hence normal.
    EXPECT_EQ(m_button->PointerState(), 0);
    // From normal, a drag that stays outside keeps normal.
    Send(wxEVT_MOTION, true);
    EXPECT_EQ(m_button->PointerState(), 0);
    // Middle and right buttons change nothing by themselves.
    Send(wxEVT_MIDDLE_DOWN, false);
    Send(wxEVT_RIGHT_UP, false);
    EXPECT_EQ(m_button->PointerState(), 0);
    // Gives back the capture that has been held since the left-down at the start.
    Send(wxEVT_LEFT_UP);
}

TEST_F(ButtonTest, DisabledButtonSendsNoClickTakesNoCaptureAndStillResetsOnLeave)
{
    MakeButton(SolidBitmap(100, 40, *wxBLUE));
    EventCounter clicks(m_button, wxEVT_BUTTON);
    MovePointerTo(Inside);
    ASSERT_EQ(m_button->PointerState(), 1);
    m_button->Disable();
    EXPECT_FALSE(m_button->IsEnabled());

    Send(wxEVT_LEFT_DOWN, true);
    EXPECT_FALSE(m_button->HasCapture());
    Send(wxEVT_LEFT_UP);
    Send(wxEVT_LEFT_DCLICK, true);
    Send(wxEVT_LEFT_UP);
    EXPECT_EQ(clicks.GetCount(), 0);
    // Neither presses nor releases move a disabled button out of the hover state it was in.
    EXPECT_EQ(m_button->PointerState(), 1);

    Send(wxEVT_LEAVE_WINDOW);
    // Leaving is still honoured, or the button would come back with a stale hover look.
    EXPECT_EQ(m_button->PointerState(), 0);
    Send(wxEVT_ENTER_WINDOW);
    // Entering is not: a disabled button does not go into hover.
    EXPECT_EQ(m_button->PointerState(), 0);
}

// The window system sends a disabled window no leave or enter events.
TEST_F(ButtonTest, EnablingOrDisablingTakesThePointerStateFromWhereThePointerIs)
{
    // Each case gives the pointer's place before disabling, whether the button is held down then,
    // and the place it moves to before enabling.
    const struct
    {
        const char* name;
        wxPoint whileEnabled;
        bool pressed;
        wxPoint whileDisabled;
    } cases[] = {
        {"left while disabled", Inside, false, Outside},
        {"came in while disabled", Outside, false, Inside},
        {"stayed inside", Inside, false, Inside},
        {"disabled mid-press, then left", Inside, true, Outside},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        MakeButton(SolidBitmap(100, 40, *wxBLUE));
        // Held by pointer so that it can be dropped before the button is destroyed at the end of
        // the round.
        auto clicks = std::make_unique<EventCounter>(m_button, wxEVT_BUTTON);
        wxUIActionSimulator simulator;
        MovePointerTo(c.whileEnabled);
        const int before = c.whileEnabled == Inside ? 1 : 0;
        ASSERT_TRUE(WaitFor([&] { return m_button->PointerState() == before; }));
        if (c.pressed)
        {
            simulator.MouseDown();
            // The press travels through the event queue; disabling before it arrives would test
            // the wrong case.
            ASSERT_TRUE(WaitFor([&] { return m_button->HasCapture(); }));
        }

        m_button->Disable();
        EXPECT_FALSE(m_button->HasCapture());
        // A press ends in the state that fits the position, so disabling mid-press with the
        // pointer inside gives 1 and not 2.
        EXPECT_EQ(m_button->PointerState(), before);
        MovePointerTo(c.whileDisabled);
        PumpEvents(200);
        // The release is sent while the button is disabled, so it must not turn into a click, and
        // the real mouse button is up again for the next case.
        if (c.pressed)
            simulator.MouseUp();
        m_button->Enable();
        // The state is right as soon as Enable returns, without waiting for a pointer event.
        EXPECT_EQ(m_button->PointerState(), c.whileDisabled == Inside ? 1 : 0);
        PumpEvents(100);
        EXPECT_EQ(clicks->GetCount(), 0);

        MovePointerTo(Outside);
        // This only tidies up for the next case, so the result of the wait is not checked.
        WaitFor([&] { return m_button->PointerState() == 0; }, 1000);
        // The counter was attached to this button, so it goes while the button still exists.
        clicks.reset();
        m_button->Destroy();
        m_button = nullptr;
    }
}

TEST_F(ButtonTest, EventsArePassedOnExceptEraseBackground)
{
    MakeButton(SolidBitmap(100, 40, *wxBLUE));
    MovePointerTo(Inside);
    // ProcessWindowEvent reports a skipped event as not processed.
    EXPECT_FALSE(Send(wxEVT_MOTION));
    EXPECT_FALSE(Send(wxEVT_LEFT_DOWN, true));
    EXPECT_FALSE(Send(wxEVT_LEFT_UP));
    EXPECT_FALSE(Send(wxEVT_LEAVE_WINDOW));
    EXPECT_FALSE(Send(wxEVT_MOUSEWHEEL));

    // A move changes what lies behind the button.
    m_button->m_refreshes = 0;
    wxMoveEvent moved(wxPoint(1, 1));
    EXPECT_FALSE(m_button->ProcessWindowEvent(moved));
    // Transparent parts show the parent, so a button that has moved needs a new rendering even if
    // its own look is unchanged.
    EXPECT_EQ(m_button->m_refreshes, 1);
    wxFocusEvent lost(wxEVT_KILL_FOCUS);
    EXPECT_FALSE(m_button->ProcessWindowEvent(lost));

    wxEraseEvent erase;
    // The erase event is kept and not passed on, so the default background erase does not run.
    EXPECT_TRUE(m_button->ProcessWindowEvent(erase));
}

TEST_F(ButtonTest, WithoutHoverBitmapPointerMovesCauseNoRepaint)
{
    MakeButton(SolidBitmap(100, 40, *wxBLUE));
    MovePointerTo(Inside);
    // Cleared after the pointer has moved in, so that only the events below are counted.
    m_button->m_refreshes = 0;

    Send(wxEVT_LEAVE_WINDOW);
    Send(wxEVT_ENTER_WINDOW);
    Send(wxEVT_LEFT_DOWN, true);
    Send(wxEVT_LEFT_UP);
    Send(wxEVT_LEAVE_WINDOW);
    EXPECT_EQ(m_button->PointerState(), 0);
    // With a label alone hover and pressed look the same as normal, so the state may change five
    // times without a repaint.
    EXPECT_EQ(m_button->m_refreshes, 0);
}

TEST_F(ButtonTest, WithHoverBitmapEnterAndLeaveRepaintEachTime)
{
    MakeButton(SolidBitmap(100, 40, *wxBLUE));
    m_button->SetBitmapHover(SolidBitmap(100, 40, *wxGREEN));
    m_button->m_refreshes = 0;

    Send(wxEVT_ENTER_WINDOW);
    EXPECT_EQ(m_button->m_refreshes, 1);
    Send(wxEVT_LEAVE_WINDOW);
    EXPECT_EQ(m_button->m_refreshes, 2);
    Send(wxEVT_ENTER_WINDOW);
    Send(wxEVT_LEAVE_WINDOW);
    // Two more changes, two more repaints: refreshes are neither merged nor skipped.
    EXPECT_EQ(m_button->m_refreshes, 4);
}

TEST_F(ButtonTest, PressedWithoutPressedBitmapShowsTheHoverBitmap)
{
    MakeButton(SolidBitmap(100, 40, *wxBLUE));
    m_button->SetBitmapHover(SolidBitmap(100, 40, *wxGREEN));
    MovePointerTo(Inside);
    ASSERT_EQ(m_button->PointerState(), 1);
    m_button->m_refreshes = 0;

    Send(wxEVT_LEFT_DOWN, true);
    Send(wxEVT_LEFT_UP);
    // Pressed falls back to the hover bitmap, so going from 1 to 2 and back changes nothing that
    // can be seen.
    EXPECT_EQ(m_button->m_refreshes, 0);

    m_button->SetBitmapPressed(SolidBitmap(100, 40, *wxRED)); // not pressed now: no repaint
    EXPECT_EQ(m_button->m_refreshes, 0);
    Send(wxEVT_LEFT_DOWN, true);
    // With a bitmap of its own the pressed look differs from hover, and both press and release
    // repaint.
    EXPECT_EQ(m_button->m_refreshes, 1);
    Send(wxEVT_LEFT_UP);
    EXPECT_EQ(m_button->m_refreshes, 2);
}

TEST_F(ButtonTest, AutoDrawRepaintsOnEveryPointerChange)
{
    MakeButton(SolidBitmap(10, 10, *wxBLUE), wxBU_AUTODRAW);
    m_button->m_refreshes = 0;
    Send(wxEVT_ENTER_WINDOW);
    Send(wxEVT_LEAVE_WINDOW);
    // The face is drawn for hover but not for normal, so enter and leave repaint although only a
    // label is set.
    EXPECT_EQ(m_button->m_refreshes, 2);
    Send(wxEVT_LEAVE_WINDOW);
    // A second leave finds the state already at 0, and without a change there is no repaint even
    // with auto-draw.
    EXPECT_EQ(m_button->m_refreshes, 2);
}

TEST_F(ButtonTest, LostCaptureAbandonsThePressWithoutClick)
{
    MakeButton(SolidBitmap(100, 40, *wxBLUE));
    EventCounter clicks(m_button, wxEVT_BUTTON);
    MovePointerTo(Inside);
    Send(wxEVT_LEFT_DOWN, true);
    ASSERT_TRUE(m_button->HasCapture());

    // Hiding a window that holds the capture makes the toolkit take it away.
    m_button->Hide();
    PumpEvents(100);
    EXPECT_FALSE(m_button->HasCapture());
    // Losing the capture resets the state to normal and not to hover, wherever the pointer is.
    EXPECT_EQ(m_button->PointerState(), 0);
    // A late release belongs to the abandoned press and must not complete it as a click.
    Send(wxEVT_LEFT_UP);
    EXPECT_EQ(clicks.GetCount(), 0);
}
