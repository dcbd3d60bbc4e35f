/*
 * Checks ModuleSplash in three ways. The drawing tests paint lines into a bitmap and measure the
 * inked rectangle. The fixture tests open a real splash over an active frame, drive it with
 * simulated input or with events sent straight to the frame, and watch a weak reference to see it
 * go. The look tests run the DISABLED_ tests in child processes, since GTK reads its theme and
 * scale variables as it starts; the children report measurements and the parent judges them.
 */
#include "tests/harness/ChildTest.h"
#include "tests/harness/WaitFor.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "resources/CommonImages.h"
#include "widgets/ModuleSplash.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <cmath>
#include <string>
#include <vector>

#include <gtk/gtk.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

// Where a drawing left anything darker than `threshold` in any channel on the white it started
// from.
wxRect InkOf(const wxBitmap& bitmap, int threshold = 200)
{
    const wxImage image = bitmap.ConvertToImage();
    // Starts as an inverted box: the first hit replaces all four edges, and a right edge still at
    // -1 after the scan means nothing was inked.
    int left = image.GetWidth(), top = image.GetHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            if (image.GetRed(x, y) < threshold || image.GetGreen(x, y) < threshold ||
                image.GetBlue(x, y) < threshold)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    // wxRect takes both corners as inside, so ink in columns 5 to 9 gives a width of 5.
    return right < 0 ? wxRect() : wxRect(wxPoint(left, top), wxPoint(right, bottom));
}

// The bitmap has the splash's width of 440 but 20 rows more than its height of 100, so ink running
// past the bottom of the box still shows.
wxBitmap Drawn(const wxArrayString& lines, double pointSize, const wxBitmap& picture = wxBitmap())
{
    wxBitmap target(440, 120);
    {
        // The inner scope ends the DC first, because a bitmap should not be read while it is still
        // selected into a memory DC.
        wxMemoryDC dc(target);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        ModuleSplash::Draw(dc, picture, lines, pointSize);
    }
    return target;
}

wxRect DrawnInk(const wxArrayString& lines, const wxBitmap& picture = wxBitmap())
{
    return InkOf(Drawn(lines, ModuleSplash::FitPointSize(lines), picture));
}

// Every pair of neighbouring lines, each drawn alone where the box draws it, whose inked rows
// have no clear row between them: "line i" for line i and the one below it.
std::vector<std::string> TouchingLines(const wxArrayString& lines, double pointSize)
{
    std::vector<wxRect> ink;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        // Blank strings hold the other places, so line i keeps the position and the weight that
        // its index gives it.
        wxArrayString alone(lines.size(), wxString());
        for (size_t k = 0; k < lines.size(); ++k)
            alone[k] = k == i ? lines[k] : wxString();
        // At 255 a pixel counts as ink if it is off pure white at all, so faint antialiased edges
        // take part in the check.
        ink.push_back(InkOf(Drawn(alone, pointSize), 255));
    }
    std::vector<std::string> touching;
    // Written as i + 1 < size because the size is unsigned: size - 1 would wrap round for an empty
    // list.
    for (size_t i = 0; i + 1 < lines.size(); ++i)
    {
        // With a bottom row of 44, a next top of 45 touches (45 >= 45), while 46 leaves row 45
        // clear. A pair with a blank line in it is not reported.
        if (!ink[i].IsEmpty() && !ink[i + 1].IsEmpty() &&
            ink[i].GetBottom() + 1 >= ink[i + 1].GetTop())
            touching.push_back("line " + std::to_string(i));
    }
    return touching;
}

// What a window shows, read back from the X server.
wxImage OnScreen(wxWindow* window)
{
    GdkWindow* gdk = gtk_widget_get_window(static_cast<GtkWidget*>(window->GetHandle()));
    const wxSize size = window->GetClientSize();
    // A widget that is not realized has no GdkWindow; that and a failed grab both end in an
    // invalid image, which the polling callers take as not painted yet.
    GdkPixbuf* shot = gdk ? gdk_pixbuf_get_from_window(gdk, 0, 0, size.x, size.y) : nullptr;
    if (!shot)
        return wxImage();
    // Measured on the pixbuf, not the client area: at GDK_SCALE=2 a client area 440 wide gives 880
    // columns.
    const int width = gdk_pixbuf_get_width(shot), height = gdk_pixbuf_get_height(shot);
    const int stride = gdk_pixbuf_get_rowstride(shot), channels = gdk_pixbuf_get_n_channels(shot);
    const guchar* pixels = gdk_pixbuf_get_pixels(shot);
    wxImage image(width, height);
    for (int y = 0; y < height; ++y)
    {
        for (int x = 0; x < width; ++x)
        {
            // Rows may be padded, hence the stride. A fourth channel would be alpha and is passed
            // over.
            const guchar* p = pixels + y * stride + x * channels;
            image.SetRGB(x, y, p[0], p[1], p[2]);
        }
    }
    // The grab hands over a reference, and callers take a new shot at each poll, so without this
    // every poll would leak an image.
    g_object_unref(shot);
    return image;
}

// Relative luminance as WCAG defines it, from 0 for black to 1 for white. The channels are made
// linear before they are weighted.
double Luminance(const wxImage& image, int x, int y)
{
    const auto linear = [](unsigned char channel)
    {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(image.GetRed(x, y)) + 0.7152 * linear(image.GetGreen(x, y)) +
           0.0722 * linear(image.GetBlue(x, y));
}

// The order of the arguments doesn't matter. Equal luminances give 1, and black on white gives
// 1.05 / 0.05 = 21.
double Contrast(double a, double b)
{
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

// What lines add to a splash's picture on screen, against a shot of the same splash without
// them: whether they changed anything, the strongest contrast of a pixel with the picture's pixel
// there, and the rows they inked with a contrast of at least 1.5.
struct TextLook
{
    bool changed = false; // any pixel at all
    double contrast = 1;
    int top = -1;
    int bottom = -1;
};

TextLook LookOfText(const wxImage& shot, const wxImage& picture)
{
    TextLook look;
    // Shots that are missing or differ in size can't be matched pixel by pixel. They count as
    // unchanged, which keeps a polling caller waiting.
    if (!shot.IsOk() || !picture.IsOk() || shot.GetSize() != picture.GetSize())
        return look;
    for (int y = 0; y < shot.GetHeight(); ++y)
    {
        for (int x = 0; x < shot.GetWidth(); ++x)
        {
            const double contrast = Contrast(Luminance(shot, x, y), Luminance(picture, x, y));
            // Compared by channel, since two different colours can share a luminance and so have a
            // contrast of 1.
            look.changed = look.changed || shot.GetRed(x, y) != picture.GetRed(x, y) ||
                           shot.GetGreen(x, y) != picture.GetGreen(x, y) ||
                           shot.GetBlue(x, y) != picture.GetBlue(x, y);
            look.contrast = std::max(look.contrast, contrast);
            if (contrast >= 1.5)
            {
                // Rows run from the top down, so the first hit fixes the top and the latest one is
                // the bottom.
                look.top = look.top < 0 ? y : look.top;
                look.bottom = y;
            }
        }
    }
    return look;
}

// Plain char strings are converted by the current locale, so this suits ASCII only; the translated
// lines go through FromUTF8 instead.
wxArrayString Lines(std::initializer_list<const char*> texts)
{
    wxArrayString lines;
    for (const char* text : texts)
        lines.Add(text);
    return lines;
}

} // namespace

TEST(ModuleSplashDrawTest, LinesUpToTheThirdAreBoldFromTheFourthNormal)
{
    const wxRect third = DrawnInk(Lines({"", "", "Meridan"}));
    const wxRect fourth = DrawnInk(Lines({"", "", "", "Meridan"}));
    ASSERT_FALSE(third.IsEmpty());
    ASSERT_FALSE(fourth.IsEmpty());
    EXPECT_GT(third.GetWidth(), fourth.GetWidth()) << "bold type is wider";
    EXPECT_NEAR(third.GetLeft(), 125, 2);
    EXPECT_NEAR(fourth.GetLeft(), 125, 2);
}

// One more blank line above the same text must move it by exactly one line step. The equal width
// shows that the type size did not change with it.
TEST(ModuleSplashDrawTest, EmptyLinesKeepTheirFifteenPixels)
{
    const wxRect fourth = DrawnInk(Lines({"", "", "", "Version"}));
    const wxRect fifth = DrawnInk(Lines({"", "", "", "", "Version"}));
    EXPECT_EQ(fifth.GetTop() - fourth.GetTop(), 15);
    EXPECT_EQ(fifth.GetWidth(), fourth.GetWidth());
}

TEST(ModuleSplashDrawTest, AboutLines_KeepAClearRowBetweenLinesInEveryLanguage)
{
    const struct
    {
        // Characters outside ASCII are spelled as UTF-8 bytes. A hex escape swallows every hex
        // digit after it, so a text that goes on with a digit or a letter from a to f needs its
        // literal split there.
        const char* language;
        const char* version;
        const char* notice;
    } cases[] = {
        {"en", "Version 1.1.0.01", "All rights reserved."},
        {"fr", "Version 1.1.0.01", "Tous droits r\xC3\xA9serv\xC3\xA9s."},
        {"de", "Version 1.1.0.01", "Alle Rechte vorbehalten."},
        {"es", "Versi\xC3\xB3n 1.1.0.01", "Todos los derechos reservados."},
        {"ja", "\xE3\x83\x90\xE3\x83\xBC\xE3\x82\xB8\xE3\x83\xA7\xE3\x83\xB3 1.1.0.01",
         "All rights reserved."},
        {"zh_CN", "\xE7\x89\x88\xE6\x9C\xAC 1.1.0.01",
         "\xE4\xBF\x9D\xE7\x95\x99\xE6\x89\x80\xE6\x9C\x89\xE6\x9D\x83\xE5\x88\xA9"
         "\xE3\x80\x82"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.language);
        wxArrayString lines = Lines({"", "", "ZEL Meridan"});
        lines.Add(wxString::FromUTF8(c.version));
        lines.Add("Copyright 2026 Morvane Inc.");
        lines.Add(wxString::FromUTF8(c.notice));
        lines.Add("");

        const double size = ModuleSplash::FitPointSize(lines);
        EXPECT_LE(size, 12);
        EXPECT_GE(size, 8) << "too small to read";
        EXPECT_EQ(TouchingLines(lines, size), std::vector<std::string>());
        // The largest size that fits: one point more makes lines touch.
        if (size < 12)
        {
            // A fit of 12 is left out, because there the upper limit may have set the size before
            // any lines began to touch.
            EXPECT_NE(TouchingLines(lines, size + 1), std::vector<std::string>());
        }
    }
}

// A missing picture must not stop the text, and a given one must land at the origin unscaled: 20
// by 10 black pixels ink columns 0 to 19 and rows 0 to 9.
TEST(ModuleSplashDrawTest, PictureAtTheTopLeftAndTextWithoutOne)
{
    EXPECT_FALSE(DrawnInk(Lines({"", "", "text"})).IsEmpty());

    const wxBitmap black(SolidImage(20, 10, *wxBLACK));
    const wxRect ink = DrawnInk(wxArrayString(), black);
    EXPECT_EQ(ink, wxRect(0, 0, 20, 10));
}

// Keeps the splash by weak reference only, because it destroys itself on closing and a plain
// pointer would be left dangling.
class ModuleSplashTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        wxTheApp->SetTopWindow(m_frame);
        WaitFor([&] { return m_frame->IsActive(); }, 2000);
    }

    // A splash from a list the caller discards at once; null when it closed itself while it was
    // coming up (it closes when it loses the focus, as it can to a window manager gone astray).
    ModuleSplash* Open()
    {
        wxArrayString lines = Lines({"", "", "ZEL Meridan", "Version 9"});
        m_splash = new ModuleSplash(wxID_ANY, lines);
        // Emptied while the splash lives, so GetLines can match later only if the splash holds its
        // own copy.
        lines.Clear();
        // Ends on either outcome, so a splash that closed itself doesn't cost the full two
        // seconds. After a timeout the splash is returned even if it never became active, so tests
        // that depend on that check IsActive again.
        WaitFor([&] { return !m_splash || (m_splash->IsShownOnScreen() && m_splash->IsActive()); },
                2000);
        return m_splash.get();
    }

    // The reference turns null when the window is destroyed, so this waits for the deletion and
    // not just for Close. Where a test expects false, it spends the whole time.
    bool ClosesWithin(int ms)
    {
        return WaitFor([&] { return !m_splash; }, ms);
    }

    wxWeakRef<ModuleSplash> m_splash;
};

TEST_F(ModuleSplashTest, Opens_CentredWithTheMouseCaptureAndItsOwnCopyOfTheLines)
{
    ModuleSplash* splash = Open();
    ASSERT_TRUE(splash) << "it closed itself while coming up";
    EXPECT_EQ(splash->GetLines(), Lines({"", "", "ZEL Meridan", "Version 9"}));
    EXPECT_EQ(splash->GetClientSize(), wxSize(440, 100));
    EXPECT_TRUE(splash->HasCapture());
    const wxRect screen = wxDisplay(splash).GetGeometry();
    const wxRect window = splash->GetScreenRect();
    // The centres are compared, with 2 pixels of play for halves lost in integer division.
    EXPECT_NEAR(window.GetLeft() + window.GetWidth() / 2, screen.GetWidth() / 2, 2);
    EXPECT_NEAR(window.GetTop() + window.GetHeight() / 2, screen.GetHeight() / 2, 2);

    wxUIActionSimulator().MouseMove(window.GetLeft() + 30, window.GetTop() + 30);
    EXPECT_FALSE(ClosesWithin(300)) << "moving the mouse closed it";
    splash->Close(true);
}

// The pointer is outside the splash, so the click can reach it only through the mouse capture.
TEST_F(ModuleSplashTest, Closes_OnAClickAnywhereAndGivesTheFocusBack)
{
    ModuleSplash* splash = Open();
    ASSERT_TRUE(splash) << "it closed itself while coming up";
    // A corner of the screen where no window of the test lies.
    const wxRect screen = wxDisplay(splash).GetGeometry();
    wxUIActionSimulator sim;
    sim.MouseMove(screen.GetRight() - 2, screen.GetBottom() - 2);
    sim.MouseClick();
    EXPECT_TRUE(ClosesWithin(2000));
    EXPECT_TRUE(WaitFor([&] { return m_frame->IsActive(); }, 2000));
}

TEST_F(ModuleSplashTest, Closes_OnAnyKeyButAModifierAlone)
{
    const struct
    {
        int key;
        bool closes;
    } cases[] = {
        {WXK_SHIFT, false}, {WXK_CONTROL, false},     {WXK_ALT, false},   {'q', true},
        {'7', true},        {WXK_NUMPAD_ENTER, true}, {WXK_ESCAPE, true}, {WXK_RETURN, true},
        {WXK_LEFT, true},   {WXK_DOWN, true},         {WXK_F1, true},     {WXK_F12, true},
        {WXK_HOME, true},   {WXK_PAGEDOWN, true},     {WXK_DELETE, true}, {WXK_INSERT, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        ModuleSplash* splash = Open();
        ASSERT_TRUE(splash) << "it closed itself while coming up";
        ASSERT_TRUE(splash->IsActive());
        // Simulated keys go to whatever holds the focus. Without this check a key that went
        // elsewhere would look ignored, and the modifier rows would pass for the wrong reason.
        ASSERT_TRUE(wxWindow::FindFocus() && wxGetTopLevelParent(wxWindow::FindFocus()) == splash);
        wxUIActionSimulator sim;
        sim.KeyDown(c.key);
        sim.KeyUp(c.key);
        if (c.closes)
        {
            EXPECT_TRUE(ClosesWithin(2000));
            EXPECT_TRUE(WaitFor([&] { return m_frame->IsActive(); }, 2000));
        }
        else
        {
            EXPECT_FALSE(ClosesWithin(400));
            if (m_splash)
                m_splash->Close(true);
            // The next Open overwrites m_splash, so the old splash has to be gone first or it
            // would linger into the next row with nothing watching it.
            WaitFor([&] { return !m_splash; }, 2000);
        }
    }
}

TEST_F(ModuleSplashTest, Closes_WhenAnotherWindowIsActivated)
{
    ModuleSplash* splash = Open();
    ASSERT_TRUE(splash) << "it closed itself while coming up";
    ASSERT_TRUE(splash->IsActive());
    // It has no parent, so the test must destroy it itself. Taking the activation is all it does
    // to the splash: no key or click is involved.
    auto* other = new wxFrame(nullptr, wxID_ANY, "other");
    other->Show();
    other->Raise();
    other->SetFocus();
    EXPECT_TRUE(ClosesWithin(2000));
    other->Destroy();
}

TEST_F(ModuleSplashTest, Closes_OnAClickOnItself)
{
    ModuleSplash* splash = Open();
    ASSERT_TRUE(splash) << "it closed itself while coming up";
    const wxRect box = splash->GetScreenRect();
    wxUIActionSimulator sim;
    sim.MouseMove(box.GetLeft() + 200, box.GetTop() + 50);
    sim.MouseClick();
    EXPECT_TRUE(ClosesWithin(2000));
}

// Closing only schedules the splash's destruction: a key typed before that happens (Escape, then
// Return at once) belongs to the program again, not to the splash on its way out.
TEST_F(ModuleSplashTest, KeysGoToTheProgramOnlyOnceItIsClosed)
{
    ModuleSplash* splash = Open();
    ASSERT_TRUE(splash) << "it closed itself while coming up";
    int returns = 0;
    m_frame->Bind(wxEVT_KEY_DOWN, [&](wxKeyEvent&) { ++returns; });
    const auto pressReturn = [&]
    {
        // Handled within the call, straight by the frame's handler. No event loop runs between two
        // presses, so the second one meets a splash that is closed but not yet destroyed.
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = WXK_RETURN;
        key.SetEventObject(m_frame);
        m_frame->GetEventHandler()->ProcessEvent(key);
    };
    pressReturn();
    EXPECT_EQ(returns, 0) << "the open splash let Return through";
    ASSERT_TRUE(m_splash) << "Return did not close it";
    pressReturn();
    EXPECT_EQ(returns, 1) << "the closing splash kept Return";
    // The wait runs the event loop, which lets the scheduled destruction go through.
    EXPECT_TRUE(ClosesWithin(2000));
}

// Run in a child process of its own, for the theme and type scale the parent gives it: the About
// box's lines on screen.
TEST(ModuleSplashLookTest, DISABLED_OnScreen)
{
    // Shown is not yet painted: a shot counts once `painted` says it shows what was drawn.
    const auto shotOf = [](const wxArrayString& lines, wxImage& shot,
                           const std::function<bool(const wxImage&)>& painted)
    {
        wxWeakRef<ModuleSplash> splash(new ModuleSplash(wxID_ANY, lines));
        const bool shown = WaitFor(
            [&]
            {
                // Each poll overwrites the caller's image, so on success it holds the very shot
                // that `painted` accepted.
                shot = splash ? OnScreen(splash) : wxImage();
                return !splash || (shot.IsOk() && painted(shot));
            },
            3000);
        // The wait also ends when the splash has closed itself, so whether it is still there has
        // to be checked separately.
        const bool ok = shown && splash;
        if (splash)
            splash->Close(true);
        WaitFor([&] { return !splash; }, 2000);
        return ok;
    };
    const wxImage source = Helper::GetCommonImage("Helper::ModuleSplash").ConvertToImage();
    ASSERT_TRUE(source.IsOk());
    const double scale = ModuleSplash::Scale();
    // The logo's corner and the paper right of it, as the picture has them, whatever the theme
    // paints an empty window with.
    const auto isPicture = [&](const wxImage& shot)
    {
        const auto near = [&](int x, int y)
        {
            // The coordinates are the source picture's: at a scale of 2, (400, 10) is looked up at
            // (800, 20). The clamp keeps the lookup inside the shot.
            const int sx = std::min(shot.GetWidth() - 1, static_cast<int>(x * scale));
            const int sy = std::min(shot.GetHeight() - 1, static_cast<int>(y * scale));
            return std::abs(shot.GetRed(sx, sy) - source.GetRed(x, y)) < 16 &&
                   std::abs(shot.GetGreen(sx, sy) - source.GetGreen(x, y)) < 16 &&
                   std::abs(shot.GetBlue(sx, sy) - source.GetBlue(x, y)) < 16;
        };
        return near(4, 4) && near(400, 10);
    };
    wxImage picture, shot;
    // The bare picture has to come first, because the second shot is accepted only once it differs
    // from this one.
    ASSERT_TRUE(shotOf(wxArrayString(), picture, isPicture)) << "the bare splash did not show";
    ASSERT_TRUE(shotOf(
        Lines({"", "", "ZEL Meridan", "Version 1.1.0.01", "Copyright 2026 Morvane Inc.",
               "All rights reserved.", ""}),
        shot, [&](const wxImage& s) { return isPicture(s) && LookOfText(s, picture).changed; }))
        << "the About lines did not show";
    const TextLook look = LookOfText(shot, picture);
    ReportToParent("contrast", std::to_string(look.contrast));
    // Both end rows count: ink from row 30 to row 89 makes 60.
    ReportToParent("text_height", std::to_string(look.bottom - look.top + 1));
    ReportToParent("box_height", std::to_string(shot.GetHeight()));
}

// Run in a child process at GDK_SCALE=2: how far the bare splash on screen is from the picture's
// source at twice the size, and from the plain source scaled up, over its logo (mean difference
// of a channel).
TEST(ModuleSplashLookTest, DISABLED_PictureAtTwiceThePixels)
{
    wxWeakRef<ModuleSplash> splash(new ModuleSplash(wxID_ANY, wxArrayString()));
    const wxImage sharp = Helper::GetCommonImage("Helper::ModuleSplash@2x").ConvertToImage();
    wxImage soft = Helper::GetCommonImage("Helper::ModuleSplash").ConvertToImage();
    ASSERT_TRUE(sharp.IsOk());
    ASSERT_TRUE(soft.IsOk());
    // Brought to the sharp picture's size so that the shot can be compared with either one pixel
    // by pixel.
    soft.Rescale(sharp.GetWidth(), sharp.GetHeight(), wxIMAGE_QUALITY_BILINEAR);
    const auto difference = [](const wxImage& a, const wxImage& b)
    {
        double sum = 0;
        int count = 0;
        for (int y = 0; y < std::min(a.GetHeight(), b.GetHeight()); ++y)
        {
            for (int x = 0; x < std::min(224, std::min(a.GetWidth(), b.GetWidth())); ++x)
            {
                sum += std::abs(a.GetRed(x, y) - b.GetRed(x, y)) +
                       std::abs(a.GetGreen(x, y) - b.GetGreen(x, y)) +
                       std::abs(a.GetBlue(x, y) - b.GetBlue(x, y));
                count += 3;
            }
        }
        // With no overlap the answer is 255, the most a channel can differ by, instead of a
        // division by zero.
        return count ? sum / count : 255.0;
    };
    wxImage shot;
    // Shown is not yet painted: the shot counts once it is close to one of the two.
    WaitFor(
        [&]
        {
            shot = splash ? OnScreen(splash) : wxImage();
            // Being close to either picture ends the wait, so this settles only that painting is
            // done and leaves the verdict to the parent test.
            return !splash || (shot.GetSize() == sharp.GetSize() &&
                               std::min(difference(shot, sharp), difference(shot, soft)) < 8);
        },
        3000);
    ASSERT_TRUE(splash) << "it closed itself while coming up";
    ReportToParent("shot_width", std::to_string(shot.GetWidth()));
    ReportToParent("from_sharp", std::to_string(difference(shot, sharp)));
    ReportToParent("from_soft", std::to_string(difference(shot, soft)));
    splash->Close(true);
    WaitFor([&] { return !splash; }, 2000);
}

// A GTK settings folder of its own for a child, with the desktop's default font set or not.
class SettingsFolder
{
public:
    explicit SettingsFolder(const char* font)
    {
        char pattern[] = "/tmp/zel-gtk-settings-XXXXXX";
        // mkdtemp fills in the pattern in place and creates the folder. On failure the path stays
        // empty, which the test checks before it starts a child.
        m_path = ::mkdtemp(pattern) ? pattern : "";
        if (font && !m_path.empty())
        {
            ::mkdir((m_path + "/gtk-3.0").c_str(), 0700);
            std::ofstream(m_path + "/gtk-3.0/settings.ini")
                << "[Settings]\ngtk-font-name=" << font << "\n";
        }
    }
    ~SettingsFolder()
    {
        // Removed from the inside out, because rmdir takes only empty folders. Without a font the
        // first two calls find nothing to remove.
        std::remove((m_path + "/gtk-3.0/settings.ini").c_str());
        ::rmdir((m_path + "/gtk-3.0").c_str());
        ::rmdir(m_path.c_str());
    }
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

TEST(ModuleSplashLookTest, ReadsUnderEveryThemeAndGrowsWithTheType)
{
    const struct
    {
        const char* name;
        const char* theme;
        const char* scale;
        const char* font; // the desktop's default font; null: the toolkit's own, 10 points
    } cases[] = {
        {"light", "Adwaita", "1", nullptr},
        {"dark", "Adwaita:dark", "1", nullptr},
        {"contrast", "HighContrast", "1", nullptr},
        {"inverse", "HighContrastInverse", "1", nullptr},
        {"scale 2", "Adwaita:dark", "2", nullptr},
        {"14 points", "Adwaita", "1", "Sans 14"},
    };
    std::map<std::string, ChildTestResult> results;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Lives for one turn of the loop, so the folder is there while the child runs and is gone
        // before the next row.
        const SettingsFolder settings(c.font);
        ASSERT_FALSE(settings.Path().empty());
        ChildTestResult child = RunChildTest("ModuleSplashLookTest.DISABLED_OnScreen",
                                             {std::string("GTK_THEME=") + c.theme,
                                              std::string("GDK_DPI_SCALE=") + c.scale,
                                              "XDG_CONFIG_HOME=" + settings.Path()});
        ASSERT_TRUE(child.passed) << child.output;
        // 7 to 1 is the enhanced contrast level of WCAG.
        EXPECT_GE(std::stod(child.values["contrast"]), 7.0);
        results[c.name] = child;
    }
    // The names must match the rows above: an unknown one would add an empty result, and stod
    // throws on an empty string.
    const auto value = [&](const char* name, const char* key)
    { return std::stod(results[name].values[key]); };
    // The text keeps its proportion to the box, as the main window's does at every text scale
    // and desktop font.
    EXPECT_NEAR(value("scale 2", "box_height"), 2 * value("light", "box_height"), 2);
    // Looser than the box's bound, 1.7 where exact doubling would be 2, since inked height comes
    // in whole rows.
    EXPECT_GT(value("scale 2", "text_height"), 1.7 * value("light", "text_height"));
    // 14 points over the default 10 is 1.4, so a box of 100 pixels would become 140, give or take
    // 2.
    EXPECT_NEAR(value("14 points", "box_height"), 1.4 * value("light", "box_height"), 2);
    EXPECT_GT(value("14 points", "text_height"), 1.25 * value("light", "text_height"));
}

TEST(ModuleSplashLookTest, DrawnFromTheSourceAtTwiceTheSizeAtTwiceThePixels)
{
    const ChildTestResult child =
        RunChildTest("ModuleSplashLookTest.DISABLED_PictureAtTwiceThePixels", {"GDK_SCALE=2"});
    ASSERT_TRUE(child.passed) << child.output;
    // Twice the splash's width of 440. With another width the differences below would not compare
    // like with like.
    ASSERT_EQ(child.values.at("shot_width"), "880") << "the window has not twice the pixels";
    const double sharp = std::stod(child.values.at("from_sharp"));
    const double soft = std::stod(child.values.at("from_soft"));
    EXPECT_LT(sharp, 2.0);
    // Tells the two pictures apart, which the fixed bound alone could not do if they were nearly
    // alike: with 1.5 from the sharp one, the soft one must be more than 3 away.
    EXPECT_LT(sharp, soft / 2) << "the picture on screen is the plain one scaled up";
}
