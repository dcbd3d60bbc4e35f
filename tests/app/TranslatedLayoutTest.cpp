/*
 * Opens the real window in six languages and measures whether its texts fit. Each test loads the
 * language before the window is built, prepares the driver and suite or the settings file, waits
 * for Settled, then hands the frame to ExpectFits. Measuring any earlier would compare sizes from
 * a layout still under way.
 */
#include "app/AwarenessApp.h"
#include "app/AwarenessFrame.h"
#include "notifier/ContentPanel.h"
#include "notifier/NotifierPanel.h"
#include "notifier/ShowInFuturePanel.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ScopedLanguage.h"
#include "tests/app/TemporarySuite.h"
#include "tests/fakes/RecordingDriver.h"
#include "tests/harness/WaitFor.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <wx/checkbox.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/hyperlink.h>
#include <wx/intl.h>
#include <wx/stattext.h>
#include <wx/tokenzr.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

namespace
{

// Every line of a wrapped text within `wrap` pixels.
void ExpectLinesWithin(const wxStaticText* text, int wrap)
{
    // Splits at the line breaks already in the label and measures each piece in the control's own
    // font, so the limit holds whatever font the desktop supplies.
    wxStringTokenizer lines(text->GetLabel(), "\n");
    while (lines.HasMoreTokens())
    {
        const wxString line = lines.GetNextToken();
        EXPECT_LE(text->GetTextExtent(line).GetWidth(), wrap) << line;
    }
}

// Every child lies wholly inside its panel, at no less than the size it asks for.
void ExpectChildrenWhole(const wxWindow* panel)
{
    // Child rectangles are relative to the panel, hence the origin at zero. In a panel 100 high, a
    // child at 80 with height 20 ends at row 99 and is inside; with height 21 it is clipped.
    const wxRect inside(wxPoint(0, 0), panel->GetClientSize());
    for (const wxWindow* child : panel->GetChildren())
    {
        if (!child->IsShown())
            continue;
        SCOPED_TRACE(child->GetLabel());
        EXPECT_TRUE(inside.Contains(child->GetRect()))
            << "clipped at " << child->GetRect().GetBottom();
        EXPECT_GE(child->GetSize().GetHeight(), child->GetBestSize().GetHeight());
        EXPECT_GE(child->GetSize().GetWidth(), child->GetBestSize().GetWidth());
    }
}

// The real window, which sizes itself from its content: whatever the fonts, every text is
// whole, the sentences keep to their wrap width and both rows lie inside the window.
void ExpectFits(const AwarenessFrame* frame)
{
    const ContentPanel* content = frame->GetContentPanel();
    const NotifierPanel* notifier = content->GetNotifierPanel();
    const ShowInFuturePanel* row = content->GetShowInFuturePanel();
    ExpectChildrenWhole(notifier);
    ExpectChildrenWhole(row);
    ExpectLinesWithin(notifier->GetStatusText(), notifier->GetSentenceWrap());
    ExpectLinesWithin(notifier->GetCallToActionText(), notifier->GetSentenceWrap());
    ExpectLinesWithin(row->GetNotSavedText(), 410);
    // GetBottom is the last row of pixels inside, so strictly less lets the panels touch without
    // overlapping: 119 above 120 passes.
    EXPECT_LT(notifier->GetRect().GetBottom(), row->GetRect().GetTop());
    const wxSize client = frame->GetClientSize();
    EXPECT_TRUE(wxRect(wxPoint(0, 0), client).Contains(row->GetRect()))
        << "row ends at " << row->GetRect().GetBottom() << ", window " << client.x << "x"
        << client.y;
    // The content size is a floor: longer texts may enlarge the window, but short ones must not
    // shrink it.
    EXPECT_GE(client.x, AwarenessFrame::GetContentSize().x);
    EXPECT_GE(client.y, AwarenessFrame::GetContentSize().y);
}

// Laid out for what it shows now: the window fits its content.
bool Settled(const AwarenessFrame* frame)
{
    // Both size comparisons are needed: the frame may have its new size before the content panel
    // has been stretched to it.
    return frame->IsShownOnScreen() && frame->GetClientSize() == frame->GetMinClientSize() &&
           frame->GetContentPanel()->GetSize() == frame->GetClientSize();
}

} // namespace

class TranslatedLayoutTest : public MainWindowFixture, public ::testing::WithParamInterface<const char*>
{
protected:
    TemporarySuite m_suite;
};

TEST_P(TranslatedLayoutTest, EveryTextFitsTheWindowInEveryState)
{
    const wxString code = GetParam();
    // Declared before the window opens, because labels are translated as they are created, and
    // destroyed after the window is closed.
    ScopedLanguage language(code);
    if (code != "en")
    {
        ASSERT_TRUE(language.IsLoaded());
        // A found catalogue could still lack a text, so one known label must really change.
        ASSERT_NE(_("&Close"), "&Close");
    }

    // The long serial is one word wider than the wrap width.
    const char* const longSerial = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxy";
    const struct
    {
        const char* state;
        bool connected;
        bool suite;
        const char* serial;
    } states[] = {{"disconnected", false, false, "1234567"},
                  {"connected with the suite", true, true, "1234567"},
                  {"connected without the suite", true, false, "1234567"},
                  {"long serial with the suite", true, true, longSerial},
                  {"long serial without the suite", true, false, longSerial}};
    for (const auto& s : states)
    {
        SCOPED_TRACE(s.state);
        RecordingDriver::Get().SetConnected(s.connected);
        RecordingDriver::Get().SetInstrumentOption("SerialNumber", s.serial);
        // The previous state may have left a suite behind, and the states without one need it gone
        // before the window looks for it.
        m_suite.Uninstall();
        if (s.suite)
        {
            ASSERT_TRUE(m_suite.Install(m_suite.GetPrimary()));
        }

        // Only looked at: no need to wait until it takes input.
        StartedApp().ShowMainWindow();
        const AwarenessFrame* frame = StartedApp().GetMainWindow();
        ASSERT_TRUE(frame);
        ASSERT_TRUE(WaitFor([&] { return Settled(frame); }, 3000));
        ExpectFits(frame);
        // Closing here makes the next state build a new window rather than reuse this layout.
        CloseMainWindow();
    }
}

TEST_P(TranslatedLayoutTest, NoticeOfAClickNotSavedIsTranslatedAndFits)
{
    const wxString code = GetParam();
    ScopedLanguage language(code);
    if (code != "en")
    {
        ASSERT_TRUE(language.IsLoaded());
    }
    wxString config;
    ASSERT_TRUE(wxGetEnv("XDG_CONFIG_HOME", &config));
    const wxString settings = config + "/ZEL Notifier.conf";
    ASSERT_TRUE(wxFileName::Mkdir(config, 0700, wxPATH_MKDIR_FULL));
    {
        // The inner scope closes the file, so its content is written out before the mode changes
        // to read-only.
        wxFFile file(settings, "w");
        ASSERT_TRUE(file.Write("ShowInFuture=1\n"));
    }
    ::chmod(settings.fn_str(), 0444);

    AwarenessFrame* frame = OpenMainWindow();
    ASSERT_TRUE(frame);
    ASSERT_TRUE(WaitFor([&] { return Settled(frame); }, 3000));
    ShowInFuturePanel* panel = frame->GetContentPanel()->GetShowInFuturePanel();
    const wxRect box = panel->GetCheckBox()->GetScreenRect();
    wxUIActionSimulator sim;
    // Aims at the box at the left of the control: with left 100, top 200 and height 20 the click
    // lands at 108, 210.
    sim.MouseMove(box.GetLeft() + 8, box.GetTop() + box.GetHeight() / 2);
    sim.MouseClick();
    const wxStaticText* notice = panel->GetNotSavedText();
    EXPECT_TRUE(WaitFor([&] { return notice->IsShown(); }));
    // The notice lays the window out again, to fit it.
    EXPECT_TRUE(WaitFor(
        [&]
        {
            return Settled(frame) &&
                   wxRect(wxPoint(0, 0), panel->GetClientSize()).Contains(notice->GetRect());
        }));

    const wxString english = "Your choice was not saved: the settings file is read-only.";
    // The label was wrapped to fit, so its line breaks become spaces again before the comparison
    // with the one-line sentence.
    wxString said = notice->GetLabel();
    said.Replace("\n", " ");
    if (code != "en")
        EXPECT_NE(said, english);
    else
        EXPECT_EQ(said, english);
    ExpectFits(frame);

    CloseMainWindow();
    ::chmod(settings.fn_str(), 0644);
    wxRemoveFile(settings);
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslatedLayoutTest,
                         ::testing::Values("en", "fr", "de", "es", "ja", "zh_CN"));
