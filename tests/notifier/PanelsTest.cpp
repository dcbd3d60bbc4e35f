/*
 * Puts the notifier's real panels into a live frame and checks what a user would see and do there:
 * labels, places, paints, clicks and keys. The fixture supplies the frame and a scripted host,
 * while the show-in-future setting goes through a real file that the tests write and read back
 * themselves. Input is simulated and the toolkit answers later, so a test waits for the effect
 * before it checks, or pumps events for a fixed time where nothing may happen. The check mark
 * comparison runs in child processes, one for each window scale.
 */
#include "notifier/ContentPanel.h"
#include "notifier/NotifierPanel.h"
#include "notifier/ShowInFuturePanel.h"
#include "notifier/StatusMessage.h"
#include "notifier/WindowIds.h"
#include "suite/SuiteCatalogue.h"
#include "widgets/Fonts.h"
#include "tests/harness/ChildTest.h"
#include "tests/harness/EventCounter.h"
#include "tests/harness/ScreenPixels.h"
#include "tests/harness/WaitFor.h"
#include "tests/notifier/FakeNotifierHost.h"
#include "tests/notifier/NotifierTestSupport.h"
#include "widgets/ImageButton.h"

#include <gtest/gtest.h>

#include <wx/checkbox.h>
#include <wx/ffile.h>
#include <wx/filename.h>
#include <wx/frame.h>
#include <wx/hyperlink.h>
#include <wx/image.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>
#include <wx/uiaction.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <X11/Xlib.h>
#include <gtk/gtk.h>

#include <sys/stat.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The fake host only hands this string back, so the tests install nothing at this path.
const char* const SuitePath = "/opt/Ondrel/Chromaset.app";

// XDG_CONFIG_HOME has to be set for the test run, as the tests delete and rewrite the file at this
// path.
wxString SettingsPath()
{
    wxString config;
    wxGetEnv("XDG_CONFIG_HOME", &config);
    return config + "/ZEL Notifier.conf";
}

// A missing file reads as empty text, so a check for a stored value then fails like one for a
// wrong value.
wxString ReadSettings()
{
    wxString text;
    wxFFile file(SettingsPath(), "r");
    if (file.IsOpened())
        file.ReadAll(&text);
    return text;
}

void WriteSettings(const wxString& text)
{
    // The folder may not exist yet, and opening a file for writing does not create it.
    wxFileName::Mkdir(wxFileName(SettingsPath()).GetPath(), 0700, wxPATH_MKDIR_FULL);
    wxFFile file(SettingsPath(), "w");
    file.Write(text);
}

// Whether another client holds the pointer, as an open menu does: a grab from a connection of
// our own then fails. A tooltip takes no grab.
bool PointerIsGrabbed()
{
    // The X server refuses a grab only when another client holds the pointer, so asking over the
    // toolkit's own connection would not reveal the toolkit's own menu. A grab that succeeds is
    // given back at once, or the test itself would block the pointer.
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    const int result = XGrabPointer(display, DefaultRootWindow(display), False, ButtonPressMask,
                                    GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (result == GrabSuccess)
        XUngrabPointer(display, CurrentTime);
    XCloseDisplay(display);
    return result == AlreadyGrabbed || result == GrabFrozen;
}

} // namespace

// Each test gets a new fixture and so a new host, disconnected and without the suite. The settings
// file outlives the fixture, which is why it is removed both before and after a test.
class PanelsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PrepareAsTheApplicationOnce();
        wxRemoveFile(SettingsPath());
        m_frame = new wxFrame(nullptr, wxID_ANY, "panels test");
        m_frame->SetClientSize(460, 350);
    }

    void TearDown() override
    {
        // A top-level window is deleted only when events are next processed. Pumping here lets
        // that happen while m_host, which the panels refer to, still exists.
        m_frame->Destroy();
        PumpEvents(50);
        wxRemoveFile(SettingsPath());
    }

    // Fills the frame with a content panel and waits until it is on screen, because simulated
    // clicks need real screen coordinates. The frame owns the panel: a test that makes several
    // destroys each one itself, otherwise it goes with the frame. Set up the host first if the
    // panel is to show it from the start.
    ContentPanel* MakeContent()
    {
        auto* content = new ContentPanel(m_frame, m_host, wxID_ANY, wxPoint(0, 0), wxSize(460, 350),
                                         wxTAB_TRAVERSAL, "panel");
        m_frame->Show();
        m_frame->Layout();
        WaitFor([&] { return m_frame->IsShownOnScreen(); });
        return content;
    }

    wxFrame* m_frame = nullptr;
    FakeNotifierHost m_host;
};

TEST_F(PanelsTest, CheckBox_CheckedOnlyWhenTheStoredValueIsExactlyOne)
{
    // A missing file or key counts as ticked, while a key that is present must hold exactly "1":
    // "11" begins with it and still leaves the box clear.
    const struct
    {
        const char* file; // null: no settings file
        bool checked;
    } cases[] = {
        {nullptr, true},
        {"ShowInFuture=1\n", true},
        {"ShowInFuture=0\n", false},
        {"ShowInFuture=yes\n", false},
        {"ShowInFuture=11\n", false},
        {"Other=0\n", true},
        {"", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file ? c.file : "(no file)");
        wxRemoveFile(SettingsPath());
        if (c.file)
            WriteSettings(c.file);
        // The file has to be in place before this, as the box is checked straight after
        // construction with no event in between.
        auto* panel =
            new ShowInFuturePanel(m_frame, m_host, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                  wxTAB_TRAVERSAL | wxBORDER_NONE, "panel");
        EXPECT_EQ(panel->GetCheckBox()->IsChecked(), c.checked);
        panel->Destroy();
    }
}

TEST_F(PanelsTest, CheckBoxClick_WritesTheSettingAtOnce)
{
    ContentPanel* content = MakeContent();
    const wxCheckBox* box = content->GetShowInFuturePanel()->GetCheckBox();
    ASSERT_TRUE(box->IsChecked());

    wxUIActionSimulator sim;
    const wxRect where = box->GetScreenRect();
    // Eight pixels from the left edge and halfway down lies on the box's square, clear of its
    // label.
    sim.MouseMove(where.GetLeft() + 8, where.GetTop() + where.GetHeight() / 2);
    sim.MouseClick();
    ASSERT_TRUE(WaitFor([&] { return !box->IsChecked(); }));
    // Read without another wait: by the time the box shows its new state, the file must already
    // hold it.
    EXPECT_TRUE(ReadSettings().Contains("ShowInFuture=0"));

    // The pointer is still over the box, since a saved choice adds no notice that would move the
    // row.
    sim.MouseClick();
    ASSERT_TRUE(WaitFor([&] { return box->IsChecked(); }));
    EXPECT_TRUE(ReadSettings().Contains("ShowInFuture=1"));
}

TEST_F(PanelsTest, CheckBoxClick_ThatCannotBeSavedPutsTheBoxBackAndSaysWhyOnce)
{
    // Two ways to make saving fail: a file without write permission, and a folder where the file
    // should be. Each has its own notice.
    const struct
    {
        const char* name;
        bool readOnlyFile; // else a folder stands at the file's path
        const char* notice;
    } cases[] = {
        {"read-only file", true, "Your choice was not saved: the settings file is read-only."},
        {"not a file", false, "Your choice was not saved: the settings file cannot be written."},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (c.readOnlyFile)
        {
            WriteSettings("ShowInFuture=1\n");
            ::chmod(SettingsPath().fn_str(), 0444);
        }
        else
        {
            // Needs the path to be free, which the removal at the end of the previous case
            // ensures.
            ASSERT_TRUE(wxFileName::Mkdir(SettingsPath(), 0700, wxPATH_MKDIR_FULL));
        }
        ContentPanel* content = MakeContent();
        ShowInFuturePanel* panel = content->GetShowInFuturePanel();
        const wxCheckBox* box = panel->GetCheckBox();
        const wxStaticText* notice = panel->GetNotSavedText();
        ASSERT_TRUE(box->IsChecked());
        EXPECT_FALSE(notice->IsShown());
        const wxRect rowBefore = panel->GetRect();
        // Counts the clicks that arrived, because a refused click leaves the box ticked as before
        // and its state cannot tell when the click was handled. The event travels up from the box
        // to the content panel. Held by pointer so that the counter can go before the panel it
        // watches.
        auto clicks = std::make_unique<EventCounter>(content, wxEVT_CHECKBOX);

        // The row moves up once the notice is there.
        wxUIActionSimulator sim;
        // The box's place is read anew for each click, as a remembered one would miss the box
        // after the row has moved.
        const auto clickBox = [&]
        {
            const wxRect where = box->GetScreenRect();
            sim.MouseMove(where.GetLeft() + 8, where.GetTop() + where.GetHeight() / 2);
            sim.MouseClick();
        };
        // Repeated refusals must leave the same single notice, neither added to nor toggled away.
        for (int click = 1; click <= 3; ++click)
        {
            SCOPED_TRACE(click);
            clickBox();
            ASSERT_TRUE(WaitFor([&] { return clicks->GetCount() == click; }));
            // Lets the new layout settle, since both the checks and the next click depend on where
            // the controls end up.
            PumpEvents(20);
            EXPECT_TRUE(box->IsChecked());
            EXPECT_TRUE(notice->IsShown());
            wxString said = notice->GetLabel();
            // The notice is wrapped to the panel's width, so its line breaks are undone before
            // comparing.
            said.Replace("\n", " ");
            EXPECT_EQ(said, c.notice);
        }
        if (c.readOnlyFile)
        {
            // The refused clicks must not have altered the stored text either.
            EXPECT_EQ(ReadSettings(), "ShowInFuture=1\n");
        }
        // Laid out in the window: under the check box, inside the panel, the panel grown upwards
        // and still clear of the notifier above it.
        const wxRect noticeRect = notice->GetRect();
        EXPECT_GT(noticeRect.GetTop(), box->GetRect().GetBottom());
        EXPECT_TRUE(wxRect(wxPoint(0, 0), panel->GetClientSize()).Contains(noticeRect));
        EXPECT_EQ(panel->GetRect().GetBottom(), rowBefore.GetBottom());
        EXPECT_LT(panel->GetRect().GetTop(), rowBefore.GetTop());
        EXPECT_LT(content->GetNotifierPanel()->GetRect().GetBottom(), panel->GetRect().GetTop());

        // Once the file can be written again, the next click is saved and the notice goes.
        if (c.readOnlyFile)
            ::chmod(SettingsPath().fn_str(), 0644);
        else
            wxFileName::Rmdir(SettingsPath());
        // The fourth click starts from a ticked box, because the three refused ones were put back,
        // so a saved click clears it and stores 0.
        clickBox();
        ASSERT_TRUE(WaitFor([&] { return clicks->GetCount() == 4; }));
        EXPECT_FALSE(box->IsChecked());
        EXPECT_FALSE(notice->IsShown());
        EXPECT_TRUE(ReadSettings().Contains("ShowInFuture=0"));
        clicks.reset();
        content->Destroy();
        wxRemoveFile(SettingsPath());
    }
}

TEST_F(PanelsTest, SuiteLink_LaunchWithThePathOrDownloadWithTheProductPage)
{
    for (const bool installed : {false, true})
    {
        SCOPED_TRACE(installed ? "installed" : "not installed");
        // An empty path means no suite. It is set before the panel is made, so the link and the
        // text beside it are checked as first built.
        m_host.InstallSuite(installed ? SuitePath : "");
        auto* panel = new NotifierPanel(m_frame, m_host, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                        wxTAB_TRAVERSAL, "FirstPanel");
        const wxHyperlinkCtrl* link = panel->GetSuiteLink();
        EXPECT_EQ(link->GetId(), WindowIds::ID_SUITE_LINK);
        EXPECT_EQ(link->GetLabel(),
                  installed ? "Launch Ondrel Chromaset." : "Download Ondrel Chromaset.");
        // The same link serves both cases: its target is the local path when the suite is
        // installed and the web page when it is not.
        EXPECT_EQ(link->GetURL(), installed ? wxString(SuitePath) : SuiteProductPageUrl());
        EXPECT_EQ(panel->GetCallToActionText()->GetLabel(),
                  installed ? "Start creating custom profiles today."
                            : "Download and start using Ondrel Chromaset today.");
        panel->Destroy();
    }
}

TEST_F(PanelsTest, SuiteLink_ShowsNoContextMenu)
{
    // A context menu can be asked for by mouse or by keyboard, and the two keyboard ways need the
    // link focused first. The pauses let the pointer or the focus arrive before the menu is asked
    // for.
    const struct
    {
        const char* way;
        std::function<void(wxHyperlinkCtrl*)> ask;
    } ways[] = {
        {"right click",
         [](wxHyperlinkCtrl* link)
         {
             wxUIActionSimulator sim;
             sim.MouseMove(link->GetScreenRect().GetPosition() + link->GetSize() / 2);
             PumpEvents(100);
             sim.MouseClick(wxMOUSE_BTN_RIGHT);
         }},
        {"menu key",
         [](wxHyperlinkCtrl* link)
         {
             link->SetFocus();
             PumpEvents(100);
             wxUIActionSimulator().Char(WXK_MENU);
         }},
        {"Shift+F10",
         [](wxHyperlinkCtrl* link)
         {
             link->SetFocus();
             PumpEvents(100);
             wxUIActionSimulator().Char(WXK_F10, wxMOD_SHIFT);
         }},
    };
    for (const bool installed : {false, true})
    {
        m_host.InstallSuite(installed ? SuitePath : "");
        ContentPanel* content = MakeContent();
        // The accessor gives a pointer to const, but taking the focus needs a mutable control.
        auto* link = const_cast<wxHyperlinkCtrl*>(content->GetNotifierPanel()->GetSuiteLink());
        // Simulated keys go to the active window, so without this the keyboard ways could pass
        // without reaching the link.
        ASSERT_TRUE(WaitFor([&] { return m_frame->IsActive(); }, 3000));
        // A grab already held here would make the checks below fail for a reason other than the
        // link.
        ASSERT_FALSE(PointerIsGrabbed());
        for (const auto& way : ways)
        {
            SCOPED_TRACE(std::string(way.way) + (installed ? ", installed" : ""));
            way.ask(link);
            // There is no event to wait for when nothing opens, so a menu is given 400 ms to
            // appear before its absence counts.
            PumpEvents(400);
            EXPECT_FALSE(PointerIsGrabbed()) << "a menu opened";
            // Closes whatever opened, so that the next way starts from no menu.
            wxUIActionSimulator().Char(WXK_ESCAPE);
            PumpEvents(200);
        }
        content->Destroy();
    }
}

TEST_F(PanelsTest, Content_NamesOrderAndPlaces)
{
    ContentPanel* content = MakeContent();
    NotifierPanel* notifier = content->GetNotifierPanel();
    EXPECT_EQ(wxWindow::FindWindowByName("FirstPanel"), notifier);
    EXPECT_EQ(content->GetName(), "panel");
    EXPECT_EQ(content->GetShowInFuturePanel()->GetName(), "panel");
    EXPECT_EQ(content->GetHeaderControl()->GetName(), "zelStaticBitmap");

    // Keyboard order follows the screen: the header, the notifier, the show-in-future row.
    const wxWindowList& children = content->GetChildren();
    ASSERT_EQ(children.size(), 3u);
    EXPECT_EQ(children[0], content->GetHeaderControl());
    EXPECT_EQ(children[1], notifier);
    EXPECT_EQ(children[2], content->GetShowInFuturePanel());

    // The header at the very top across the width, a 10-pixel gap, then a 6-pixel margin.
    EXPECT_EQ(content->GetHeaderControl()->GetRect(), wxRect(0, 0, 460, 90));
    // Down from the top: 90 of header, 10 of gap and 6 of margin put the notifier at y = 106, and
    // the margin on both sides leaves it 448 of the 460 pixels in width.
    EXPECT_EQ(notifier->GetPosition(), wxPoint(6, 90 + 10 + 6));
    EXPECT_EQ(notifier->GetSize().GetWidth(), 460 - 12);
    const wxRect row = content->GetShowInFuturePanel()->GetRect();
    EXPECT_EQ(row.GetLeft(), 12);
    // GetBottom() is the last row inside the rectangle, hence the extra 1: a 12-pixel margin in a
    // height of 350 gives 337.
    EXPECT_EQ(row.GetBottom(), 350 - 12 - 1);

    // These positions are relative to the notifier panel, not to the window.
    EXPECT_EQ(notifier->GetStatusText()->GetPosition().x, 15);
    EXPECT_EQ(notifier->GetSuiteLink()->GetPosition().x, 30);
    EXPECT_LE(notifier->GetStatusText()->GetSize().GetWidth(), 410);
    // 10 points at the desktop's default font size of 10.
    EXPECT_DOUBLE_EQ(notifier->GetStatusText()->GetFont().GetFractionalPointSize(),
                     Helper::DesktopPointSize(10));
    EXPECT_EQ(notifier->GetStatusText()->GetFont().GetFaceName(), "Lucida Grande");
}

TEST_F(PanelsTest, ShowStatus_RepaintsOnlyANewSentence)
{
    NotifierPanel* notifier = MakeContent()->GetNotifierPanel();
    // Paints of the sentence's place: the toolkit may paint the controls a new line count moved
    // in a frame of their own, away from the text, and that is none of the panel's doing.
    auto painted = std::make_shared<std::vector<wxRect>>();
    // Shared ownership of the list lets a paint that comes after the test body, before the frame
    // is gone, still write to living memory. Skip() passes the event on, so the panel is painted
    // as usual.
    notifier->Bind(wxEVT_PAINT,
                   [notifier, painted](wxPaintEvent& event)
                   {
                       painted->push_back(notifier->GetUpdateRegion().GetBox());
                       event.Skip();
                   });
    // Counts the recorded paints whose bounding box touches the sentence, using the place it has
    // at the time of the call, since a new sentence can resize it.
    const auto sentencePaints = [&]
    {
        const wxRect sentence = notifier->GetStatusText()->GetRect();
        int count = 0;
        for (const wxRect& area : *painted)
            count += area.Intersects(sentence) ? 1 : 0;
        return count;
    };
    // A new window's own paints, the window manager's activation among them, can come a good
    // while after it is shown, later still on a busy machine: wait for the activation, then
    // until the paints stop.
    WaitFor([&] { return m_frame->IsActive(); }, 5000);
    size_t seen = 0;
    // Ends after 500 ms without a new paint: 3 paints growing to 5 means another round, 5 staying
    // 5 ends it. Late start-up paints would otherwise be counted against the sentence.
    do
    {
        seen = painted->size();
        PumpEvents(500);
    } while (seen != painted->size());
    painted->clear();

    // The same sentence again, as the three deliveries of one change bring it.
    const wxString shown = notifier->GetStatusText()->GetLabelText();
    for (int i = 0; i < 3; ++i)
        notifier->ShowStatus(ComputeStatusMessage(m_host));
    PumpEvents(100);
    EXPECT_EQ(0, sentencePaints());
    EXPECT_EQ(shown, notifier->GetStatusText()->GetLabelText());

    // A new sentence is painted once, however long the paint takes to come.
    painted->clear();
    m_host.Connect("4711");
    // Only the first of these calls brings a changed sentence. The other two repeat it and must
    // not add a paint.
    for (int i = 0; i < 3; ++i)
        notifier->ShowStatus(ComputeStatusMessage(m_host));
    EXPECT_TRUE(WaitFor([&] { return sentencePaints() > 0; }, 5000));
    // Leaves time for a surplus second paint, which the wait above would not notice as it stops at
    // the first.
    PumpEvents(100);
    EXPECT_EQ(1, sentencePaints());
    EXPECT_NE(shown, notifier->GetStatusText()->GetLabelText());
    EXPECT_NE(wxNOT_FOUND, notifier->GetStatusText()->GetLabelText().Find("4711"));
}

TEST_F(PanelsTest, Content_EveryTextIsVisibleInsideTheWindow)
{
    // Connected before the panel is made, so that the sentence measured is the one with a
    // nine-digit serial number in it.
    m_host.Connect("123456789");
    ContentPanel* content = MakeContent();
    const wxRect inside(wxPoint(0, 0), content->GetClientSize());
    for (wxWindow* panel : {static_cast<wxWindow*>(content->GetNotifierPanel()),
                            static_cast<wxWindow*>(content->GetShowInFuturePanel())})
    {
        for (wxWindow* child : panel->GetChildren())
        {
            SCOPED_TRACE(child->GetLabel());
            // A child's position is relative to its own panel, so the panel's is added to compare
            // it with the content's area.
            const wxRect rect(panel->GetPosition() + child->GetPosition(), child->GetSize());
            EXPECT_TRUE(inside.Contains(rect));
            // A control smaller than its best size would cut its text off even while lying inside
            // the window.
            EXPECT_GE(child->GetSize().GetWidth(), child->GetBestSize().GetWidth());
            EXPECT_GE(child->GetSize().GetHeight(), child->GetBestSize().GetHeight());
        }
    }
}

namespace
{

// The left square of a check box, where its mark is, as the screen shows it (in the screen's
// pixels, twice the window's at GDK_SCALE=2).
wxImage MarkOnScreen(const wxCheckBox* box)
{
    const wxRect rect = box->GetScreenRect();
    // The square's side is the control's height, which keeps most of the label out of the picture.
    return ScreenPixels(wxRect(rect.x, rect.y, rect.height, rect.height));
}

} // namespace

// Run in a child process at the window scale the parent gives: the show-in-future box's mark
// beside a plain ticked box's, which the theme draws from its own source for that scale.
TEST(CheckMarkTest, DISABLED_BesideTheThemesOwn)
{
    // The disabled prefix keeps this out of ordinary runs, and the parent test below starts it by
    // name.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "marks");
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    FakeNotifierHost host;
    auto* panel = new ShowInFuturePanel(frame, host, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                        wxTAB_TRAVERSAL | wxBORDER_NONE, "panel");
    auto* plain = new wxCheckBox(frame, wxID_ANY, "plain");
    plain->SetValue(true);
    sizer->Add(panel, 0, wxALL, 10);
    sizer->Add(plain, 0, wxLEFT, 20);
    frame->SetSizerAndFit(sizer);
    frame->Show();
    const wxCheckBox* ours = panel->GetCheckBox();
    ASSERT_TRUE(ours->IsChecked());
    ASSERT_TRUE(WaitFor([&] { return frame->IsShownOnScreen(); }, 3000));
    // Painted once each square holds the light background and something darker, its box.
    const auto marked = [](const wxImage& image)
    {
        // Red, green and blue add up to 765 at most, so above 600 is an average over 200 and below
        // 450 an average under 150. No pixel can be both, so an area of one colour, not painted
        // yet, is refused.
        bool light = false, dark = false;
        for (int y = 0; y < image.GetHeight(); ++y)
        {
            for (int x = 0; x < image.GetWidth(); ++x)
            {
                const int sum = image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y);
                light = light || sum > 600;
                dark = dark || sum < 450;
            }
        }
        return light && dark;
    };
    wxImage a, b;
    const bool painted = WaitFor(
        [&]
        {
            // The pictures of the last poll are kept and compared below, so the comparison uses
            // the very pixels that passed this check.
            a = MarkOnScreen(ours);
            b = MarkOnScreen(plain);
            return a.IsOk() && b.IsOk() && marked(a) && marked(b);
        },
        3000);
    ASSERT_TRUE(painted) << "the two boxes did not show";
    // The loop runs over the first picture's size and reads the second at the same places.
    ASSERT_EQ(a.GetSize(), b.GetSize());
    double sum = 0;
    for (int y = 0; y < a.GetHeight(); ++y)
    {
        for (int x = 0; x < a.GetWidth(); ++x)
        {
            sum += std::abs(a.GetRed(x, y) - b.GetRed(x, y)) +
                   std::abs(a.GetGreen(x, y) - b.GetGreen(x, y)) +
                   std::abs(a.GetBlue(x, y) - b.GetBlue(x, y));
        }
    }
    ReportToParent("pixels", std::to_string(a.GetWidth()));
    // The mean difference per colour channel, from 0 to 255. For 20 by 20 pixels there are 1200
    // channel values, so a sum of 600 gives 0.5.
    ReportToParent("difference", std::to_string(sum / (3.0 * a.GetWidth() * a.GetHeight())));
    // The panel refers to the host until it is gone.
    wxWeakRef<wxFrame> gone(frame);
    // Deletion is deferred for a frame, so the weak reference is watched until it turns null.
    // Returning earlier would destroy the local host first.
    frame->Destroy();
    WaitFor([&] { return !gone; }, 2000);
}

TEST(CheckMarkTest, AtTwiceThePixelsAsSharpAsTheThemesOwn)
{
    for (const char* scale : {"1", "2"})
    {
        SCOPED_TRACE(std::string("GDK_SCALE=") + scale);
        // GTK takes GDK_SCALE from the environment when it starts, so each scale needs a process
        // of its own.
        const ChildTestResult child = RunChildTest("CheckMarkTest.DISABLED_BesideTheThemesOwn",
                                                   {std::string("GDK_SCALE=") + scale});
        ASSERT_TRUE(child.passed) << child.output;
        // The marks may differ by less than one step of 255 on average. A child that reported no
        // difference makes at() throw, which fails the test.
        EXPECT_LT(std::stod(child.values.at("difference")), 1.0);
    }
}
