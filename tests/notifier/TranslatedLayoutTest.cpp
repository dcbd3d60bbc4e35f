#include "app/AwarenessApp.h"
#include "notifier/ContentPanel.h"
#include "notifier/NotifierPanel.h"
#include "notifier/ShowInFuturePanel.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ScopedLanguage.h"
#include "tests/app/TemporarySuite.h"
#include "tests/fakes/RecordingDriver.h"
#include "tests/harness/WaitFor.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/hyperlink.h>
#include <wx/intl.h>
#include <wx/stattext.h>
#include <wx/tokenzr.h>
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

} // namespace

class TranslatedLayoutTest : public ::testing::TestWithParam<const char*>
{
protected:
    void SetUp() override
    {
        StartedApp();
        CloseMainWindow();
        RecordingDriver::Get().Reset();
    }

    TemporarySuite m_suite;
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
        RecordingDriver::Get().SetConnected(s.connected);
        RecordingDriver::Get().SetInstrumentOption("SerialNumber", s.serial);
        m_suite.Uninstall();
        if (s.suite)
        {
            ASSERT_TRUE(m_suite.Install(m_suite.GetPrimary()));
        }

        auto* frame = new wxFrame(nullptr, wxID_ANY, "layout test");
        frame->SetClientSize(460, 350);
        auto* content = new ContentPanel(frame, wxID_ANY, wxPoint(0, 0), wxSize(460, 350),
                                         wxTAB_TRAVERSAL, "panel");
        frame->Show();
        frame->Layout();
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

INSTANTIATE_TEST_SUITE_P(Languages, TranslatedLayoutTest,
                         ::testing::Values("en", "fr", "de", "es", "ja", "zh_CN"));
