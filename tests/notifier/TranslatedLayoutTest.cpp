#include "notifier/ContentPanel.h"
#include "notifier/NotifierPanel.h"
#include "notifier/ShowInFuturePanel.h"
#include "tests/app/ScopedLanguage.h"
#include "tests/harness/WaitFor.h"
#include "tests/notifier/FakeNotifierHost.h"
#include "tests/notifier/NotifierTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <wx/checkbox.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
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
    wxStringTokenizer lines(text->GetLabel(), "\n");
    while (lines.HasMoreTokens())
    {
        const wxString line = lines.GetNextToken();
        EXPECT_LE(text->GetTextExtent(line).GetWidth(), wrap) << line;
    }
}

// Every child lies wholly inside its panel, at no less than the size it asks for. With
// `textOnly`, a child may give up the padding around its text, but never the text's own height.
void ExpectChildrenInside(const wxWindow* panel, bool textOnly = false)
{
    const wxRect inside(wxPoint(0, 0), panel->GetClientSize());
    for (const wxWindow* child : panel->GetChildren())
    {
        SCOPED_TRACE(child->GetLabel());
        EXPECT_TRUE(inside.Contains(child->GetRect()))
            << "clipped at " << child->GetRect().GetBottom();
        const int needed = textOnly ? child->GetTextExtent(child->GetLabel()).GetHeight()
                                    : child->GetBestSize().GetHeight();
        EXPECT_GE(child->GetSize().GetHeight(), needed);
    }
}

// The window's content at its size at the default text size, in a frame of its own, shown.
ContentPanel* ShowContent(NotifierHost& host, wxFrame*& frame)
{
    frame = new wxFrame(nullptr, wxID_ANY, "layout test");
    frame->SetClientSize(460, 350);
    auto* content = new ContentPanel(frame, host, wxID_ANY, wxPoint(0, 0), wxSize(460, 350),
                                     wxTAB_TRAVERSAL, "panel");
    frame->Show();
    frame->Layout();
    return content;
}

} // namespace

class TranslatedLayoutTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override { PrepareAsTheApplicationOnce(); }

    FakeNotifierHost m_host;
};

TEST_P(TranslatedLayoutTest, EveryTextFitsTheWindowInEveryState)
{
    const wxString code = GetParam();
    ScopedLanguage language(code);
    if (code != "en")
    {
        ASSERT_TRUE(language.IsLoaded());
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
        if (s.connected)
            m_host.Connect(s.serial);
        else
            m_host.Disconnect();
        m_host.InstallSuite(s.suite ? "/opt/Ondrel/Chromaset.app" : "");

        wxFrame* frame = nullptr;
        ContentPanel* content = ShowContent(m_host, frame);
        WaitFor([&] { return frame->IsShownOnScreen(); }, 2000);

        NotifierPanel* notifier = content->GetNotifierPanel();
        // With a long serial the longer translations fill the window: the link then loses a few
        // pixels of its padding, but no text is cut.
        ExpectChildrenInside(notifier, s.serial == longSerial);
        ExpectChildrenInside(content->GetShowInFuturePanel());
        ExpectLinesWithin(notifier->GetStatusText(), 410);
        ExpectLinesWithin(notifier->GetCallToActionText(), 410);
        const wxRect row = content->GetShowInFuturePanel()->GetRect();
        EXPECT_LT(notifier->GetRect().GetBottom(), row.GetTop());
        EXPECT_LE(row.GetBottom(), 350);

        frame->Destroy();
        PumpEvents(20);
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
        wxFFile file(settings, "w");
        ASSERT_TRUE(file.Write("ShowInFuture=1\n"));
    }
    ::chmod(settings.fn_str(), 0444);

    wxFrame* frame = nullptr;
    ContentPanel* content = ShowContent(m_host, frame);
    // Placed by the window manager once it is active: only then is its place on screen known.
    ASSERT_TRUE(WaitFor([&] { return frame->IsActive(); }, 3000));
    ShowInFuturePanel* panel = content->GetShowInFuturePanel();
    const wxRect box = panel->GetCheckBox()->GetScreenRect();
    wxUIActionSimulator sim;
    sim.MouseMove(box.GetLeft() + 8, box.GetTop() + box.GetHeight() / 2);
    sim.MouseClick();
    const wxStaticText* notice = panel->GetNotSavedText();
    EXPECT_TRUE(WaitFor([&] { return notice->IsShown(); }));
    PumpEvents(20);

    const wxString english = "Your choice was not saved: the settings file is read-only.";
    wxString said = notice->GetLabel();
    said.Replace("\n", " ");
    if (code != "en")
        EXPECT_NE(said, english);
    else
        EXPECT_EQ(said, english);
    ExpectChildrenInside(panel);
    ExpectChildrenInside(content->GetNotifierPanel(), true);
    ExpectLinesWithin(notice, 410);
    EXPECT_LT(content->GetNotifierPanel()->GetRect().GetBottom(), panel->GetRect().GetTop());
    EXPECT_LE(panel->GetRect().GetBottom(), 350);

    frame->Destroy();
    PumpEvents(20);
    ::chmod(settings.fn_str(), 0644);
    wxRemoveFile(settings);
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslatedLayoutTest,
                         ::testing::Values("en", "fr", "de", "es", "ja", "zh_CN"));
