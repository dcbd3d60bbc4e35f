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

// Every child lies wholly inside its panel, at no less than the size it asks for.
void ExpectChildrenInside(const wxWindow* panel)
{
    const wxRect inside(wxPoint(0, 0), panel->GetClientSize());
    for (const wxWindow* child : panel->GetChildren())
    {
        SCOPED_TRACE(child->GetLabel());
        EXPECT_TRUE(inside.Contains(child->GetRect()))
            << "clipped at " << child->GetRect().GetBottom();
        EXPECT_GE(child->GetSize().GetHeight(), child->GetBestSize().GetHeight());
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
        ASSERT_NE(_("Close"), "Close");
    }

    const struct
    {
        const char* state;
        bool connected;
        bool suite;
    } states[] = {{"disconnected", false, false},
                  {"connected with the suite", true, true},
                  {"connected without the suite", true, false}};
    for (const auto& s : states)
    {
        SCOPED_TRACE(s.state);
        RecordingDriver::Get().SetConnected(s.connected);
        RecordingDriver::Get().SetInstrumentOption("SerialNumber", "1234567");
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
        ExpectChildrenInside(notifier);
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
