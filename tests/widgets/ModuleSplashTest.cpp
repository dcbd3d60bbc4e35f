#include "tests/harness/WaitFor.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/ModuleSplash.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/display.h>
#include <wx/uiaction.h>
#include <wx/weakref.h>

namespace
{

// Where a drawing left anything but the white it started from.
wxRect InkOf(const wxBitmap& bitmap)
{
    const wxImage image = bitmap.ConvertToImage();
    int left = image.GetWidth(), top = image.GetHeight(), right = -1, bottom = -1;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            if (image.GetRed(x, y) < 200 || image.GetGreen(x, y) < 200 || image.GetBlue(x, y) < 200)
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

wxRect DrawnInk(const wxArrayString& lines, const wxBitmap& picture = wxBitmap())
{
    wxBitmap target(440, 120);
    {
        wxMemoryDC dc(target);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        ModuleSplash::Draw(dc, picture, lines);
    }
    return InkOf(target);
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

    // A splash from a list the caller discards at once.
    ModuleSplash* Open()
    {
        wxArrayString lines = Lines({"", "", "ZEL Meridan", "Version 9"});
        auto* splash = new ModuleSplash(wxID_ANY, lines);
        lines.Clear();
        m_splash = splash;
        WaitFor([&] { return splash->IsShownOnScreen() && splash->IsActive(); }, 2000);
        return splash;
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
    // A corner of the screen where no window of the test lies.
    const wxRect screen = wxDisplay(splash).GetGeometry();
    wxUIActionSimulator sim;
    sim.MouseMove(screen.GetRight() - 2, screen.GetBottom() - 2);
    sim.MouseClick();
    EXPECT_TRUE(ClosesWithin(2000));
    EXPECT_TRUE(WaitFor([&] { return m_frame->IsActive(); }, 2000));
}

TEST_F(ModuleSplashTest, Closes_OnAKeyThatTypesOrEscapeOrReturnButNotOnAModifierAlone)
{
    const struct
    {
        int key;
        bool closes;
    } cases[] = {
        {WXK_SHIFT, false}, {WXK_CONTROL, false},     {WXK_ALT, false},   {'q', true},
        {'7', true},        {WXK_NUMPAD_ENTER, true}, {WXK_ESCAPE, true}, {WXK_RETURN, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        ModuleSplash* splash = Open();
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
    const wxRect box = splash->GetScreenRect();
    wxUIActionSimulator sim;
    sim.MouseMove(box.GetLeft() + 200, box.GetTop() + 50);
    sim.MouseClick();
    EXPECT_TRUE(ClosesWithin(2000));
}
