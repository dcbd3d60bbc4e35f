#include "tests/harness/WaitFor.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/ModuleSplash.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

#include <string>
#include <vector>

namespace
{

// Where a drawing left anything darker than `threshold` in any channel on the white it started
// from.
wxRect InkOf(const wxBitmap& bitmap, int threshold = 200)
{
    const wxImage image = bitmap.ConvertToImage();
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
    return right < 0 ? wxRect() : wxRect(wxPoint(left, top), wxPoint(right, bottom));
}

wxBitmap Drawn(const wxArrayString& lines, int pointSize, const wxBitmap& picture = wxBitmap())
{
    wxBitmap target(440, 120);
    {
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
std::vector<std::string> TouchingLines(const wxArrayString& lines, int pointSize)
{
    std::vector<wxRect> ink;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        wxArrayString alone(lines.size(), wxString());
        for (size_t k = 0; k < lines.size(); ++k)
            alone[k] = k == i ? lines[k] : wxString();
        ink.push_back(InkOf(Drawn(alone, pointSize), 255));
    }
    std::vector<std::string> touching;
    for (size_t i = 0; i + 1 < lines.size(); ++i)
    {
        if (!ink[i].IsEmpty() && !ink[i + 1].IsEmpty() &&
            ink[i].GetBottom() + 1 >= ink[i + 1].GetTop())
            touching.push_back("line " + std::to_string(i));
    }
    return touching;
}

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

        const int size = ModuleSplash::FitPointSize(lines);
        EXPECT_LE(size, 12);
        EXPECT_GE(size, 8) << "too small to read";
        EXPECT_EQ(TouchingLines(lines, size), std::vector<std::string>());
        // The largest size that fits: one point more makes lines touch.
        if (size < 12)
        {
            EXPECT_NE(TouchingLines(lines, size + 1), std::vector<std::string>());
        }
    }
}

TEST(ModuleSplashDrawTest, PictureAtTheTopLeftAndTextWithoutOne)
{
    EXPECT_FALSE(DrawnInk(Lines({"", "", "text"})).IsEmpty());

    const wxBitmap black(SolidImage(20, 10, *wxBLACK));
    const wxRect ink = DrawnInk(wxArrayString(), black);
    EXPECT_EQ(ink, wxRect(0, 0, 20, 10));
}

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
        lines.Clear();
        WaitFor([&] { return !m_splash || (m_splash->IsShownOnScreen() && m_splash->IsActive()); },
                2000);
        return m_splash.get();
    }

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
    EXPECT_NEAR(window.GetLeft() + window.GetWidth() / 2, screen.GetWidth() / 2, 2);
    EXPECT_NEAR(window.GetTop() + window.GetHeight() / 2, screen.GetHeight() / 2, 2);

    wxUIActionSimulator().MouseMove(window.GetLeft() + 30, window.GetTop() + 30);
    EXPECT_FALSE(ClosesWithin(300)) << "moving the mouse closed it";
    splash->Close(true);
}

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
        {WXK_SHIFT, false},  {WXK_CONTROL, false},     {WXK_ALT, false},   {'q', true},
        {'7', true},         {WXK_NUMPAD_ENTER, true}, {WXK_ESCAPE, true}, {WXK_RETURN, true},
        {WXK_LEFT, true},    {WXK_DOWN, true},         {WXK_F1, true},     {WXK_F12, true},
        {WXK_HOME, true},    {WXK_PAGEDOWN, true},     {WXK_DELETE, true}, {WXK_INSERT, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        ModuleSplash* splash = Open();
        ASSERT_TRUE(splash) << "it closed itself while coming up";
        ASSERT_TRUE(splash->IsActive());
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
            WaitFor([&] { return !m_splash; }, 2000);
        }
    }
}

TEST_F(ModuleSplashTest, Closes_WhenAnotherWindowIsActivated)
{
    ModuleSplash* splash = Open();
    ASSERT_TRUE(splash) << "it closed itself while coming up";
    ASSERT_TRUE(splash->IsActive());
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
    EXPECT_TRUE(ClosesWithin(2000));
}
