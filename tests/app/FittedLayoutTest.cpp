// The main window at the text scale and desktop font this process was started with
// (GDK_DPI_SCALE and ZEL_GTK_FONT, set by the test's registration), in every language whose
// catalogue the build holds: everything is whole and inside the window, which stays centred and
// fixed for the user, and the sentences' type follows the desktop's default font.
#include "app/AwarenessApp.h"
#include "app/AwarenessFrame.h"
#include "notifier/WindowIds.h"
#include "notifier/ContentPanel.h"
#include "notifier/NotifierPanel.h"
#include "notifier/ShowInFuturePanel.h"
#include "platform/Opener.h"
#include "tests/app/AppTestSupport.h"
#include "tests/app/ScopedLanguage.h"
#include "tests/app/TemporarySuite.h"
#include "tests/fakes/RecordingDriver.h"
#include "tests/harness/WaitFor.h"
#include "tests/platform/TestSupport.h"

#include <gtest/gtest.h>

#include <gtk/gtk.h>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/hyperlink.h>
#include <wx/intl.h>
#include <wx/stattext.h>
#include <wx/tokenzr.h>
#include <wx/utils.h>

#include <cstring>
#include <iterator>
#include <vector>

namespace
{

// One word wider than any wrap width.
const char* const LongSerial = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxy";

// The desktop's default font size this process was given, in points: 10 without one.
double DesktopPoints()
{
    wxString font;
    if (!wxGetEnv("ZEL_GTK_FONT", &font))
        return 10;
    PangoFontDescription* description = pango_font_description_from_string(font.utf8_str());
    const double points = pango_font_description_get_size(description) / double(PANGO_SCALE);
    pango_font_description_free(description);
    return points;
}

// The type size a screen reader is told for a text ("size" among its default attributes).
wxString AccessiblePointSize(const wxWindow* text)
{
    AtkObject* accessible = gtk_widget_get_accessible(text->GetHandle());
    if (!ATK_IS_TEXT(accessible))
        return wxString();
    const char* const name = atk_text_attribute_get_name(ATK_TEXT_ATTR_SIZE);
    wxString size;
    AtkAttributeSet* attributes = atk_text_get_default_attributes(ATK_TEXT(accessible));
    for (GSList* item = attributes; item; item = item->next)
    {
        const auto* attribute = static_cast<const AtkAttribute*>(item->data);
        if (std::strcmp(attribute->name, name) == 0)
            size = wxString::FromUTF8(attribute->value);
    }
    atk_attribute_set_free(attributes);
    return size;
}

double TextScale()
{
    wxString scale;
    double value = 1;
    if (wxGetEnv("GDK_DPI_SCALE", &scale) && !scale.ToCDouble(&value))
        value = 1;
    return value;
}

bool Settled(const AwarenessFrame* frame, const wxString& serial)
{
    // A serial wider than the line is broken inside, without a space.
    wxString status = frame->GetContentPanel()->GetNotifierPanel()->GetStatusText()->GetLabel();
    status.Replace("\n", "");
    return frame->IsShownOnScreen() && status.Contains(serial) &&
           frame->GetClientSize() == frame->GetMinClientSize() &&
           frame->GetContentPanel()->GetSize() == frame->GetClientSize();
}

void ExpectLinesWithin(const wxStaticText* text, int wrap)
{
    wxStringTokenizer lines(text->GetLabel(), "\n");
    while (lines.HasMoreTokens())
    {
        const wxString line = lines.GetNextToken();
        EXPECT_LE(text->GetTextExtent(line).GetWidth(), wrap) << line;
    }
}

// Each control at no less than the size it asks for, wholly inside the window's client area,
// and the window fixed at a size of at least the default, centred on the screen.
void ExpectWholeAndInside(const AwarenessFrame* frame)
{
    const wxSize client = frame->GetClientSize();
    EXPECT_GE(client.x, AwarenessFrame::GetContentSize().x);
    EXPECT_GE(client.y, AwarenessFrame::GetContentSize().y);
    EXPECT_EQ(frame->GetMinClientSize(), client);
    EXPECT_EQ(frame->GetMaxClientSize(), client);

    const NotifierPanel* notifier = frame->GetContentPanel()->GetNotifierPanel();
    const ShowInFuturePanel* row = frame->GetContentPanel()->GetShowInFuturePanel();
    const wxRect inside(frame->ClientToScreen(wxPoint(0, 0)), client);
    const wxWindow* controls[] = {
        notifier->GetIntroductionText(), notifier->GetStatusText(), notifier->GetCallToActionText(),
        notifier->GetSuiteLink(),        row->GetCheckBox(),        row->GetCloseButton()};
    std::vector<const wxWindow*> shown(std::begin(controls), std::end(controls));
    if (notifier->GetLinkProblemText()->IsShown())
        shown.push_back(notifier->GetLinkProblemText());
    for (const wxWindow* control : shown)
    {
        SCOPED_TRACE(control->GetLabel());
        const wxRect rect = control->GetScreenRect();
        EXPECT_TRUE(inside.Contains(rect))
            << "at " << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height
            << ", window " << inside.x << "," << inside.y << " " << inside.width << "x"
            << inside.height;
        EXPECT_GE(rect.width, control->GetBestSize().x);
        EXPECT_GE(rect.height, control->GetBestSize().y);
    }
    const wxString points = wxString::Format("%g", DesktopPoints());
    for (const wxStaticText* sentence : {notifier->GetIntroductionText(), notifier->GetStatusText(),
                                         notifier->GetCallToActionText()})
    {
        EXPECT_EQ(AccessiblePointSize(sentence), points) << sentence->GetLabel();
    }
    ExpectLinesWithin(notifier->GetIntroductionText(), notifier->GetIntroductionWrap());
    ExpectLinesWithin(notifier->GetStatusText(), notifier->GetSentenceWrap());
    ExpectLinesWithin(notifier->GetCallToActionText(), notifier->GetSentenceWrap());
    ExpectLinesWithin(notifier->GetLinkProblemText(), notifier->GetSentenceWrap());

    const wxRect screen = wxDisplay(frame).GetGeometry();
    const wxRect window = frame->GetScreenRect();
    EXPECT_NEAR(window.GetLeft() + window.GetWidth() / 2, screen.GetWidth() / 2, 30);
    EXPECT_NEAR(window.GetTop() + window.GetHeight() / 2, screen.GetHeight() / 2, 40);
}

} // namespace

class FittedLayoutTest : public MainWindowFixture
{
protected:
    TemporarySuite m_suite;
};

// The window opens with a short serial, then grows around the longest one plugged in while it
// is open.
TEST_F(FittedLayoutTest, EveryControlIsWholeAndInsideInEveryLanguage)
{
    const double scale = TextScale();
    const wxArrayString languages = BuiltCatalogueLanguages();
    ASSERT_GE(languages.size(), 2u) << "no catalogue found in the built bundle";
    for (const wxString& code : languages)
    {
        ScopedLanguage language(code);
        if (code != "en")
        {
            ASSERT_TRUE(language.IsLoaded()) << code;
        }
        for (const bool suite : {true, false})
        {
            SCOPED_TRACE(code + (suite ? ", suite installed" : ", no suite") +
                         wxString::Format(", text scale %g", scale));
            m_suite.Uninstall();
            if (suite)
            {
                ASSERT_TRUE(m_suite.Install(m_suite.GetPrimary()));
            }
            RecordingDriver::Get().SetConnected(true);
            RecordingDriver::Get().SetInstrumentOption("SerialNumber", "1234567");
            // Only looked at, once placed (active): no need to wait until it takes input.
            StartedApp().ShowMainWindow();
            AwarenessFrame* frame = StartedApp().GetMainWindow();
            ASSERT_TRUE(frame);
            ASSERT_TRUE(
                WaitFor([&] { return Settled(frame, "1234567") && frame->IsActive(); }, 3000));
            ExpectWholeAndInside(frame);
            if (scale == 1 && DesktopPoints() == 10)
            {
                EXPECT_EQ(frame->GetClientSize(), AwarenessFrame::GetContentSize());
            }

            RecordingDriver::Get().SetInstrumentOption("SerialNumber", LongSerial);
            RecordingDriver::Get().Notify(1000);
            ASSERT_TRUE(WaitFor([&] { return Settled(frame, LongSerial); }, 3000));
            // The window manager moves the window once it has the new size.
            PumpEvents(100);
            ExpectWholeAndInside(frame);

            // A link that opens nothing says why under it, the window growing to hold it.
            Platform::ScopedBundleOpener failingLaunch([](const wxString&, const wxArrayString&)
                                                       { return false; });
            RecordingBrowser failingBrowser;
            failingBrowser.answer = false;
            NotifierPanel* notifier = frame->GetContentPanel()->GetNotifierPanel();
            wxHyperlinkEvent click(frame, WindowIds::ID_SUITE_LINK, "ignored");
            notifier->GetEventHandler()->ProcessEvent(click);
            ASSERT_TRUE(WaitFor(
                [&] {
                    return notifier->GetLinkProblemText()->IsShownOnScreen() &&
                           Settled(frame, LongSerial);
                },
                3000));
            PumpEvents(100);
            ExpectWholeAndInside(frame);
            CloseMainWindow();
        }
    }
}
