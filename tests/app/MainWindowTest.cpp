/*
 * Runs the main window inside the live app and checks how it opens, follows the driver and the
 * installed suite, and is dismissed. Tests set the state first through the fixture, the recording
 * driver and the temporary suite, then open the window or send a notification, because a change of
 * driver state alone does not refresh it. Dismissals run inside the main loop, so that the window
 * going and the loop ending can be checked together. Where a test could start the suite, open a
 * web page or raise a message box, a recorder with a set answer takes its place.
 */
#include "app/AwarenessApp.h"
#include "app/AwarenessFrame.h"
#include "notifier/WindowIds.h"
#include "instrument/MeridanConnectionEvent.h"
#include "notifier/ContentPanel.h"
#include "notifier/NotifierPanel.h"
#include "notifier/ShowInFuturePanel.h"
#include "platform/Accessibility.h"
#include "platform/Opener.h"
#include "settings/NotifierSettings.h"
#include "suite/SuiteCatalogue.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/TemporarySuite.h"
#include "tests/fakes/RecordingDriver.h"
#include "tests/harness/WaitFor.h"
#include "tests/harness/XProperties.h"
#include "tests/platform/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/hyperlink.h>
#include <wx/menu.h>
#include <wx/modalhook.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>

#include <functional>

namespace
{

// Counts the modal dialogs shown while it lives, answering each at once.
class ScopedMessageBoxCounter : public wxModalDialogHook
{
public:
    explicit ScopedMessageBoxCounter(int& count) : m_count(count) { Register(); }
    ~ScopedMessageBoxCounter() override { Unregister(); }

protected:
    int Enter(wxDialog*) override
    {
        ++m_count;
        // Any answer but wxID_NONE makes wxWidgets skip showing the dialog and return this value
        // from ShowModal, so a box cannot block the test.
        return wxID_OK;
    }
    void Exit(wxDialog*) override {}

private:
    // Refers to the test's own variable, which has to outlive this object.
    int& m_count;
};

wxString StatusOf(const AwarenessFrame* frame)
{
    return ShownStatus(frame->GetContentPanel()->GetNotifierPanel());
}

} // namespace

class MainWindowTest : public MainWindowFixture
{
protected:
    // A failed ASSERT leaves only this helper, so the calling test runs on and is reported as
    // failed.
    void InstallSuite() { ASSERT_TRUE(m_suite.Install(m_suite.GetPrimary())); }

    // Changes what the driver reports but sends no notification: an open window shows it after a
    // later notification of a connection change, a new one when it opens.
    static void Connect(const char* serial)
    {
        RecordingDriver::Get().SetConnected(true);
        RecordingDriver::Get().SetInstrumentOption("SerialNumber", serial);
    }

    TemporarySuite m_suite;
};

TEST_F(MainWindowTest, Opens_CentredAboveOthersFixedSizeWithTheMatchingStatus)
{
    const struct
    {
        bool connected;
        bool suite;
        const char* status;
    } cases[] = {
        {false, true, "The ZEL Meridan is not connected."},
        {true, true,
         "Your ZEL Meridan (4711) can also be used with Ondrel Chromaset 3.0 to create "
         "custom profiles."},
        {true, false,
         "Did you know that your ZEL Meridan (4711) can also be used with Ondrel "
         "Chromaset 3.0 to create custom profiles?"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.status);
        // Each case starts with no window, no suite and no instrument. The state is set before the
        // window opens because the status it opens with is checked.
        CloseMainWindow();
        m_suite.Uninstall();
        if (c.suite)
            InstallSuite();
        RecordingDriver::Get().SetConnected(false);
        if (c.connected)
            Connect("4711");

        AwarenessFrame* frame = OpenMainWindow();
        ASSERT_TRUE(frame);
        EXPECT_EQ(frame->GetTitle(), "ZEL Meridan");
        EXPECT_EQ(frame->GetClientSize(), wxSize(460, 350));
        // Equal minimum and maximum sizes are what hold the window at 460 by 350.
        EXPECT_EQ(frame->GetMinClientSize(), wxSize(460, 350));
        EXPECT_EQ(frame->GetMaxClientSize(), wxSize(460, 350));
        EXPECT_FALSE(frame->HasFlag(wxMAXIMIZE_BOX));
        EXPECT_TRUE(HasNetWmState("ZEL Meridan", "_NET_WM_STATE_ABOVE"));
        EXPECT_EQ(StatusOf(frame), c.status);

        const wxRect screen = wxDisplay(frame).GetGeometry();
        const wxRect window = frame->GetScreenRect();
        // Compares the centres, with room for what the window manager adds around the window. On a
        // screen 1280 wide the centre may lie from 610 to 670.
        EXPECT_NEAR(window.GetLeft() + window.GetWidth() / 2, screen.GetWidth() / 2, 30);
        EXPECT_NEAR(window.GetTop() + window.GetHeight() / 2, screen.GetHeight() / 2, 40);
    }
}

TEST_F(MainWindowTest, Resizing_KeepsTheClientArea)
{
    AwarenessFrame* frame = OpenMainWindow();
    frame->SetClientSize(700, 500);
    // Gives the window manager time to answer the request, so that a size applied late would be
    // seen.
    PumpEvents(200);
    EXPECT_EQ(frame->GetClientSize(), wxSize(460, 350));
}

TEST_F(MainWindowTest, ConnectWhileMinimised_RestoresRaisesAndRefreshes)
{
    AwarenessFrame* frame = OpenMainWindow();
    frame->Iconize(true);
    ASSERT_TRUE(WaitFor([&] { return frame->IsIconized(); }));

    Connect("5150");
    // Sent after the state is set, since the status is put together from what the driver reports.
    // The pointer check below shows that the same window was restored and not replaced.
    RecordingDriver::Get().Notify(1000);
    ASSERT_TRUE(WaitFor([&] { return !frame->IsIconized() && frame->IsShownOnScreen(); }));
    EXPECT_TRUE(WaitFor([&] { return StatusOf(frame).Contains("(5150)"); }));
    EXPECT_EQ(wxGetApp().GetMainWindow(), frame);

    RecordingDriver::Get().SetConnected(false);
    frame->Iconize(true);
    ASSERT_TRUE(WaitFor([&] { return frame->IsIconized(); }));
    RecordingDriver::Get().Notify(1);
    ASSERT_TRUE(WaitFor([&] { return !frame->IsIconized(); }));
    EXPECT_TRUE(WaitFor([&] { return StatusOf(frame) == "The ZEL Meridan is not connected."; }));
}

TEST_F(MainWindowTest, QuickConnectionChanges_CreateOneWindow)
{
    Connect("1");
    // Sends 1000, 1, 1000, 1, 1000 without pumping events in between, so a window made for each
    // notification would be found in the count of top-level windows.
    for (int i = 0; i < 5; ++i)
        RecordingDriver::Get().Notify(i % 2 ? 1 : 1000);
    ASSERT_TRUE(WaitFor([] { return wxGetApp().GetMainWindow() != nullptr; }));
    PumpEvents(300);
    EXPECT_EQ(wxTopLevelWindows.size(), 1u);
}

TEST_F(MainWindowTest, ButtonPress_ChangesNothing)
{
    AwarenessFrame* frame = OpenMainWindow();
    const wxString before = StatusOf(frame);
    // The driver now reports a serial number the window has not shown, so a refresh caused by the
    // notification would change the status text to one with (42).
    Connect("42");
    // Drops the calls made while opening, so that the list checked at the end holds just what the
    // notification causes.
    RecordingDriver::Get().ClearCalls();
    RecordingDriver::Get().Notify(0);
    PumpEvents(300);
    EXPECT_EQ(StatusOf(frame), before);
    EXPECT_EQ(wxTopLevelWindows.size(), 1u);
    EXPECT_TRUE(RecordingDriver::Get().GetCalls().empty());
}

TEST_F(MainWindowTest, EveryWayOfDismissing_EndsTheMainLoop)
{
    const struct
    {
        const char* way;
        std::function<void(AwarenessFrame*)> dismiss;
    } ways[] = {
        {"Quit command",
         [](AwarenessFrame* frame)
         {
             wxCommandEvent quit(wxEVT_MENU, wxID_EXIT);
             frame->GetEventHandler()->ProcessEvent(quit);
         }},
        {"Close button",
         [](AwarenessFrame* frame)
         {
             const wxButton* close =
                 frame->GetContentPanel()->GetShowInFuturePanel()->GetCloseButton();
             wxUIActionSimulator sim;
             sim.MouseMove(close->GetScreenRect().GetPosition() + close->GetSize() / 2);
             sim.MouseClick();
         }},
        // The window manager's shortcut for the close box.
        {"close box",
         [](AwarenessFrame*)
         {
             wxUIActionSimulator sim;
             sim.KeyDown(WXK_F4, wxMOD_ALT);
             sim.KeyUp(WXK_F4, wxMOD_ALT);
         }},
        {"Close's Alt key", [](AwarenessFrame*) { wxUIActionSimulator().Char('c', wxMOD_ALT); }},
        {"Ctrl+Q", [](AwarenessFrame*) { wxUIActionSimulator().Char('Q', wxMOD_CONTROL); }},
        {"Return", [](AwarenessFrame*) { wxUIActionSimulator().Char(WXK_RETURN); }},
        {"keypad Enter", [](AwarenessFrame*) { wxUIActionSimulator().Char(WXK_NUMPAD_ENTER); }},
    };
    for (const auto& way : ways)
    {
        SCOPED_TRACE(way.way);
        AwarenessFrame* frame = OpenMainWindow();
        // Simulated keys go to whichever window has the keyboard, so the shortcuts above mean
        // something only if this one is active.
        ASSERT_TRUE(frame->IsActive());
        EXPECT_TRUE(RunMainLoopUntilItEnds([&] { way.dismiss(frame); }, 5000));
        EXPECT_EQ(wxGetApp().GetMainWindow(), nullptr);
        EXPECT_TRUE(wxTopLevelWindows.empty());
    }
}

TEST_F(MainWindowTest, ConnectionEventWhileClosing_ShowsNoWindowAndTheProgramEnds)
{
    AwarenessFrame* frame = OpenMainWindow();
    Connect("77");
    // Both start with the value that fails, so the checks also fail if the lambda does not run.
    bool shownAgain = true;
    bool forgotten = false;
    EXPECT_TRUE(RunMainLoopUntilItEnds(
        [&]
        {
            frame->Close(false);
            // The toolkit destroys a closed window only at the next idle time: this event is
            // handled while the window still exists.
            zelMeridanConnectionEvent connected(wxID_ANY, zelEVT_MERIDAN_CONNECTION, true);
            // ProcessEvent handles the event before it returns, so no idle time can come between
            // the close and the two readings.
            wxGetApp().ProcessEvent(connected);
            shownAgain = frame->IsShown();
            forgotten = wxGetApp().GetMainWindow() == nullptr;
        },
        5000));
    EXPECT_FALSE(shownAgain);
    EXPECT_TRUE(forgotten);
    EXPECT_TRUE(wxTopLevelWindows.empty());
}

TEST_F(MainWindowTest, CheckBoxAltKey_ChangesTheStoredChoiceAndKeepsTheWindow)
{
    AwarenessFrame* frame = OpenMainWindow();
    const wxCheckBox* box = frame->GetContentPanel()->GetShowInFuturePanel()->GetCheckBox();
    const bool before = box->IsChecked();
    wxUIActionSimulator().Char('s', wxMOD_ALT);
    EXPECT_TRUE(WaitFor([&] { return box->IsChecked() != before; }, 2000));
    EXPECT_EQ(!before, NotifierSettings::GetShowInFuture());
    PumpEvents(300);
    EXPECT_EQ(wxGetApp().GetMainWindow(), frame);
    EXPECT_TRUE(frame->IsShown());
    // The setting is stored outside the window, so it would carry over into later tests.
    NotifierSettings::SetShowInFuture(before);
}

TEST_F(MainWindowTest, OtherKeys_DoNotDismiss)
{
    // Escape belongs in this list: unlike in a dialog, it leaves the window open.
    for (int key : {int('a'), int(WXK_F1), int(WXK_ESCAPE)})
    {
        SCOPED_TRACE(key);
        AwarenessFrame* frame = OpenMainWindow();
        EXPECT_FALSE(RunMainLoopUntilItEnds([&] { wxUIActionSimulator().Char(key); }, 800));
        EXPECT_EQ(wxGetApp().GetMainWindow(), frame);
        EXPECT_TRUE(frame->IsShown());
    }
}

// F10 opens the Help menu with no item highlighted yet; the keys that follow belong to it.
TEST_F(MainWindowTest, ReturnWhileTheMenuIsOpen_GoesToTheMenuOnly)
{
    for (int key : {int(WXK_RETURN), int(WXK_NUMPAD_ENTER)})
    {
        SCOPED_TRACE(key);
        AwarenessFrame* frame = OpenMainWindow();
        ASSERT_TRUE(frame->IsActive());
        bool menuOpened = false;
        frame->Bind(wxEVT_MENU_OPEN,
                    [&](wxMenuEvent& event)
                    {
                        menuOpened = true;
                        event.Skip();
                    });
        // An ASSERT, because the frame used below would be destroyed if the loop had ended.
        ASSERT_FALSE(RunMainLoopUntilItEnds(
            [&]
            {
                wxUIActionSimulator sim;
                sim.Char(WXK_F10);
                // The key has to wait for the menu: pressed earlier it would reach the window and
                // close it.
                WaitFor([&] { return menuOpened; }, 2000);
                PumpEvents(200);
                sim.Char(key);
            },
            1500));
        EXPECT_TRUE(menuOpened);
        EXPECT_EQ(wxGetApp().GetMainWindow(), frame);
        EXPECT_TRUE(frame->IsShown());
        // Leaves a menu still open, so that the next case starts from a closed one.
        wxUIActionSimulator().Char(WXK_ESCAPE);
        PumpEvents(200);
    }
    // Once the menu is closed, Return dismisses the window again.
    AwarenessFrame* frame = OpenMainWindow();
    ASSERT_TRUE(frame->IsActive());
    EXPECT_TRUE(RunMainLoopUntilItEnds([] { wxUIActionSimulator().Char(WXK_RETURN); }, 5000));
    EXPECT_EQ(wxGetApp().GetMainWindow(), nullptr);
}

TEST_F(MainWindowTest, SuiteLink_OpensTheInstalledSuiteOrTheProductPageThenCloses)
{
    for (const bool installed : {true, false})
    {
        SCOPED_TRACE(installed ? "installed" : "not installed");
        m_suite.Uninstall();
        if (installed)
            InstallSuite();
        wxArrayString bundles;
        // Takes the place of the platform's way of starting a bundle until the round ends; true
        // tells the caller that it started.
        Platform::ScopedBundleOpener bundleOpener(
            [&](const wxString& path, const wxArrayString&)
            {
                bundles.Add(path);
                return true;
            });
        RecordingBrowser browser;

        AwarenessFrame* frame = OpenMainWindow();
        // The event carries a text that is no address; what is opened comes from the suite's
        // state, as the last checks of the round show.
        wxHyperlinkEvent click(frame, WindowIds::ID_SUITE_LINK, "ignored");
        EXPECT_TRUE(RunMainLoopUntilItEnds(
            [&] {
                frame->GetContentPanel()->GetNotifierPanel()->GetEventHandler()->ProcessEvent(
                    click);
            },
            5000));
        EXPECT_EQ(wxGetApp().GetMainWindow(), nullptr);
        if (installed)
        {
            EXPECT_EQ(bundles, wxArrayString(1, m_suite.GetPrimary()));
            EXPECT_TRUE(browser.opened.empty());
        }
        else
        {
            EXPECT_TRUE(bundles.empty());
            EXPECT_EQ(browser.opened, wxArrayString(1, SuiteProductPageUrl()));
        }
    }
}

// A click that opens nothing keeps the window, which says why under the link; it never closes
// without a word.
TEST_F(MainWindowTest, SuiteLink_ThatOpensNothing_KeepsTheWindowAndSaysWhy)
{
    for (const bool installed : {true, false})
    {
        SCOPED_TRACE(installed ? "the suite does not start" : "no browser starts");
        m_suite.Uninstall();
        if (installed)
            InstallSuite();
        int launches = 0;
        Platform::ScopedBundleOpener bundleOpener(
            [&](const wxString&, const wxArrayString&)
            {
                ++launches;
                return false;
            });
        RecordingBrowser browser;
        browser.answer = false;
        int boxes = 0;
        // A message box would be answered and counted, so the check for zero shows that the
        // problem is told in the window alone.
        ScopedMessageBoxCounter counter(boxes);

        AwarenessFrame* frame = OpenMainWindow();
        NotifierPanel* panel = frame->GetContentPanel()->GetNotifierPanel();
        EXPECT_FALSE(panel->GetLinkProblemText()->IsShown());
        wxHyperlinkEvent click(frame, WindowIds::ID_SUITE_LINK, "ignored");
        panel->GetEventHandler()->ProcessEvent(click);
        PumpEvents(300);

        // An ASSERT, since the panel and its texts belong to the window and are read next.
        ASSERT_EQ(wxGetApp().GetMainWindow(), frame);
        EXPECT_TRUE(frame->IsShown());
        // A suite that fails to start does not fall back on the web page: the installed round
        // counts one launch and no page, the other no launch and one page.
        EXPECT_EQ(launches, installed ? 1 : 0);
        EXPECT_EQ(browser.opened.size(), installed ? 0u : 1u);
        EXPECT_EQ(boxes, 0);
        const wxStaticText* problem = panel->GetLinkProblemText();
        EXPECT_TRUE(problem->IsShownOnScreen());
        // Reads the name assistive tools get, so the message has to reach screen reader users too.
        const wxString said = Platform::GetAccessibleName(problem);
        if (installed)
            EXPECT_EQ(said, "Ondrel Chromaset could not be started. Installing it again may help.");
        else
            EXPECT_EQ(said,
                      "No web browser could be started. The page is at " + SuiteProductPageUrl());
        // Below the link, inside the window.
        EXPECT_GT(problem->GetScreenRect().GetTop(),
                  panel->GetSuiteLink()->GetScreenRect().GetTop());
        EXPECT_TRUE(frame->GetScreenRect().Contains(problem->GetScreenRect()));
        EXPECT_TRUE(RunMainLoopUntilItEnds([&] { frame->Close(); }, 5000));
    }
}

// A bundle that cannot be started, as a half-finished install or update leaves it, is no suite:
// the window offers Download and its click opens the product page.
TEST_F(MainWindowTest, DamagedSuiteBundle_OffersDownload)
{
    m_suite.Uninstall();
    InstallSuite();
    // The bundle folder stays, only its Info.plist goes, so finding the folder is not enough to
    // count as installed.
    ASSERT_TRUE(wxRemoveFile(m_suite.GetPrimary() + "/Contents/Info.plist"));
    RecordingBrowser browser;
    AwarenessFrame* frame = OpenMainWindow();
    NotifierPanel* panel = frame->GetContentPanel()->GetNotifierPanel();
    EXPECT_EQ(panel->GetSuiteLink()->GetLabel(), "Download Ondrel Chromaset.");
    wxHyperlinkEvent click(frame, WindowIds::ID_SUITE_LINK, "ignored");
    EXPECT_TRUE(
        RunMainLoopUntilItEnds([&] { panel->GetEventHandler()->ProcessEvent(click); }, 5000));
    EXPECT_EQ(browser.opened, wxArrayString(1, SuiteProductPageUrl()));
}

// The user's window on another display shares the settings file: a click there shows here once
// this window is activated or refreshed (a plug-in brings it forward), so the box always shows
// what the next start will read.
TEST_F(MainWindowTest, CheckBox_FollowsAChangeMadeByAnotherWindow)
{
    const bool before = NotifierSettings::GetShowInFuture();
    // Starts from a known value, so that the first click in the other row is a real change.
    ASSERT_TRUE(NotifierSettings::SetShowInFuture(true));
    AwarenessFrame* frame = OpenMainWindow();
    ShowInFuturePanel* here = frame->GetContentPanel()->GetShowInFuturePanel();
    const wxCheckBox* box = here->GetCheckBox();
    ASSERT_TRUE(box->IsChecked());

    // The other window, with its own row.
    auto* other = new wxFrame(nullptr, wxID_ANY, "other display");
    auto* there = new ShowInFuturePanel(other, wxGetApp(), wxID_ANY, wxDefaultPosition,
                                        wxDefaultSize, wxTAB_TRAVERSAL, "panel");
    // SetValue changes the box without sending an event, so the event a user's click would cause
    // is built by hand and handed to the box's handler.
    const auto click = [](ShowInFuturePanel* row, bool show)
    {
        auto* rowBox = const_cast<wxCheckBox*>(row->GetCheckBox());
        rowBox->SetValue(show);
        wxCommandEvent event(wxEVT_CHECKBOX, rowBox->GetId());
        event.SetEventObject(rowBox);
        event.SetInt(show);
        rowBox->GetEventHandler()->ProcessEvent(event);
    };

    click(there, false);
    ASSERT_FALSE(NotifierSettings::GetShowInFuture());
    // An activation event sent by hand, so the test does not depend on which window the window
    // manager makes active.
    wxActivateEvent activate(wxEVT_ACTIVATE, true, frame->GetId());
    activate.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(activate);
    EXPECT_FALSE(box->IsChecked()) << "after the window was activated";

    // Sets the box here and the stored value to true again, then the other row stores false, so
    // the two differ once more before the plug-in comes.
    click(here, true);
    click(there, false);
    Connect("4711");
    RecordingDriver::Get().Notify(1000);
    EXPECT_TRUE(WaitFor([&] { return !box->IsChecked(); }, 3000)) << "after a plug-in";

    other->Destroy();
    // Destroy on a frame is carried out at idle time, so events are pumped to let it finish before
    // the test ends.
    PumpEvents(20);
    NotifierSettings::SetShowInFuture(before);
}
