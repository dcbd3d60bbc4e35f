// What a screen reader is told about the main window and the About box, read from the same
// accessibility objects it reads.
#include "app/AboutBox.h"
#include "app/AwarenessApp.h"
#include "app/AwarenessFrame.h"
#include "notifier/ContentPanel.h"
#include "notifier/NotifierPanel.h"
#include "notifier/ShowInFuturePanel.h"
#include "platform/Accessibility.h"
#include "suite/SuiteCatalogue.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/TemporarySuite.h"
#include "tests/fakes/RecordingDriver.h"
#include "tests/harness/ScreenPixels.h"
#include "tests/harness/WaitFor.h"
#include "tests/platform/TestSupport.h"
#include "widgets/ImageButton.h"
#include "widgets/ModuleSplash.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/button.h>
#include <wx/hyperlink.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>
#include <wx/window.h>

#include <algorithm>

namespace
{

// Wraps on every line, and breaks inside.
const char* const LongSerial = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxy";

const NotifierPanel* NotifierOf(const AwarenessFrame* frame)
{
    return frame->GetContentPanel()->GetNotifierPanel();
}

bool SamePixels(const wxImage& a, const wxImage& b)
{
    return a.IsOk() && b.IsOk() && a.GetSize() == b.GetSize() &&
           std::equal(a.GetData(), a.GetData() + 3 * a.GetWidth() * a.GetHeight(), b.GetData());
}

} // namespace

class AccessibilityTest : public MainWindowFixture
{
protected:
    static void Connect(const char* serial)
    {
        RecordingDriver::Get().SetConnected(true);
        RecordingDriver::Get().SetInstrumentOption("SerialNumber", serial);
    }

    TemporarySuite m_suite;
};

TEST_F(AccessibilityTest, LinkIsALinkNamedByItsTextAndDescribedByTheCallToAction)
{
    for (const bool installed : {true, false})
    {
        SCOPED_TRACE(installed ? "installed" : "not installed");
        m_suite.Uninstall();
        if (installed)
        {
            ASSERT_TRUE(m_suite.Install(m_suite.GetPrimary()));
        }
        CloseMainWindow();
        AwarenessFrame* frame = OpenMainWindow();
        ASSERT_TRUE(frame);
        const wxHyperlinkCtrl* link = NotifierOf(frame)->GetSuiteLink();
        EXPECT_EQ(Platform::GetAccessibleRoleName(link), "link");
        EXPECT_EQ(Platform::GetAccessibleName(link),
                  installed ? "Launch Ondrel Chromaset." : "Download Ondrel Chromaset.");
        EXPECT_EQ(Platform::GetAccessibleDescription(link),
                  installed ? "Start creating custom profiles today."
                            : "Download and start using Ondrel Chromaset today.");
    }
}

TEST_F(AccessibilityTest, NamesHaveNoLineBreaks_FrameIsNotResizable_HeaderIsANamedImage)
{
    Connect(LongSerial);
    AwarenessFrame* frame = OpenMainWindow();
    ASSERT_TRUE(frame);
    const NotifierPanel* notifier = NotifierOf(frame);
    // The two that wrap in English.
    const wxStaticText* texts[] = {notifier->GetIntroductionText(), notifier->GetStatusText()};
    for (const wxStaticText* text : texts)
    {
        wxString unwrapped = text->GetLabel();
        SCOPED_TRACE(unwrapped);
        // Only a text that wraps shows the fault.
        ASSERT_TRUE(unwrapped.Contains("\n"));
        const wxString name = Platform::GetAccessibleName(text);
        EXPECT_FALSE(name.Contains("\n"));
        // The wrapping drops the space where it breaks a line, and breaks the serial inside.
        wxString spaced = name;
        spaced.Replace(" ", "");
        unwrapped.Replace("\n", "");
        unwrapped.Replace(" ", "");
        EXPECT_EQ(spaced, unwrapped);
    }
    EXPECT_TRUE(Platform::GetAccessibleName(notifier->GetStatusText()).Contains(LongSerial));

    EXPECT_FALSE(Platform::IsAccessibleResizable(frame));
    const ImageButton* header = frame->GetContentPanel()->GetHeaderControl();
    EXPECT_EQ(Platform::GetAccessibleRoleName(header), "image");
    EXPECT_EQ(Platform::GetAccessibleName(header), "ZEL Meridan");
}

// The status sentence takes the focus when it is new as the window comes forward, so that a
// screen reader speaks it; a refresh that finds the same sentence leaves the focus alone.
TEST_F(AccessibilityTest, NewStatusTakesTheFocusWhenTheWindowComesForward)
{
    AwarenessFrame* frame = OpenMainWindow();
    ASSERT_TRUE(frame);
    const wxStaticText* status = NotifierOf(frame)->GetStatusText();
    EXPECT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == status; }, 3000));

    wxButton* close =
        const_cast<wxButton*>(frame->GetContentPanel()->GetShowInFuturePanel()->GetCloseButton());
    close->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == close; }, 3000));
    frame->RefreshStatus();
    PumpEvents(200);
    EXPECT_EQ(wxWindow::FindFocus(), close) << "an unchanged status took the focus";

    Connect("4711");
    RecordingDriver::Get().Notify(1000);
    EXPECT_TRUE(WaitFor([&] { return ShownStatus(NotifierOf(frame)).Contains("(4711)"); }));
    EXPECT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == status; }, 3000));
    EXPECT_TRUE(Platform::GetAccessibleName(status).Contains("(4711)"));
}

// The focused status sentence looks as it does without the focus: no caret (which would hide the
// first character, the Spanish "\xC2\xBF"), no selection.
TEST_F(AccessibilityTest, FocusedStatusLooksAsItDoesUnfocused)
{
    AwarenessFrame* frame = OpenMainWindow();
    ASSERT_TRUE(frame);
    const wxStaticText* status = NotifierOf(frame)->GetStatusText();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == status; }, 3000));
    wxButton* close =
        const_cast<wxButton*>(frame->GetContentPanel()->GetShowInFuturePanel()->GetCloseButton());
    close->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == close; }, 3000));
    // A little room around the text, where a caret before its first character would go.
    const wxRect rect = status->GetScreenRect().Inflate(2, 0);
    // The look without the focus, once the window has painted the change of focus.
    wxImage unfocused = ScreenPixels(rect);
    ASSERT_TRUE(WaitFor(
        [&]
        {
            const wxImage again = ScreenPixels(rect);
            const bool same = SamePixels(again, unfocused);
            unfocused = again;
            return same;
        },
        3000));

    const_cast<wxStaticText*>(status)->SetFocus();
    ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == status; }, 3000));
    EXPECT_FALSE(WaitFor([&] { return !SamePixels(ScreenPixels(rect), unfocused); }, 1500))
        << "the focus shows in the status sentence";
}

// A screen reader's user follows the link with its accessible action, not with a click.
TEST_F(AccessibilityTest, LinkActionOpensTheProductPageAndEndsTheProgram)
{
    m_suite.Uninstall();
    RecordingBrowser browser;
    AwarenessFrame* frame = OpenMainWindow();
    ASSERT_TRUE(frame);
    auto* link = const_cast<wxHyperlinkCtrl*>(NotifierOf(frame)->GetSuiteLink());
    bool acted = false;
    EXPECT_TRUE(
        RunMainLoopUntilItEnds([&] { acted = Platform::DoAccessibleDefaultAction(link); }, 5000));
    EXPECT_TRUE(acted);
    EXPECT_EQ(browser.opened, wxArrayString(1, SuiteProductPageUrl()));
    EXPECT_EQ(wxGetApp().GetMainWindow(), nullptr);
}

TEST_F(AccessibilityTest, AboutBoxIsADialogWhoseFocusedChildReadsItsLines)
{
    AwarenessFrame* frame = OpenMainWindow();
    ASSERT_TRUE(frame);
    wxCommandEvent about(wxEVT_MENU, wxID_ABOUT);
    frame->GetEventHandler()->ProcessEvent(about);
    ModuleSplash* splash = FindSplash();
    ASSERT_TRUE(splash);
    ASSERT_TRUE(WaitFor([&] { return splash->IsShownOnScreen() && splash->IsActive(); }, 3000));

    EXPECT_EQ(Platform::GetAccessibleRoleName(splash), "dialog");
    EXPECT_EQ(Platform::GetAccessibleName(splash), "About ZEL Meridan");
    const wxWindow* focused = wxWindow::FindFocus();
    ASSERT_TRUE(focused);
    EXPECT_EQ(wxGetTopLevelParent(const_cast<wxWindow*>(focused)), splash);
    EXPECT_EQ(Platform::GetAccessibleRoleName(focused), "label");
    EXPECT_EQ(Platform::GetAccessibleName(focused),
              "ZEL Meridan Version " + GetBundleVersion(ZEL_BUILT_BUNDLE) +
                  " Copyright 2026 Morvane Inc. All rights reserved.");
    splash->Close(true);
    EXPECT_TRUE(WaitFor([] { return FindSplash() == nullptr; }, 3000));
}
