/*
 * Builds fonts through MakeFont and the desktop-scaled helpers and reads face, size and weight
 * back from the finished wxFont. With two arguments the size comes first and the weight second,
 * while the desktop form scales the size by the system's GUI font.
 */
#include "widgets/Fonts.h"

#include <gtest/gtest.h>

#include <wx/settings.h>

using Helper::MakeFont;

TEST(MakeFont, AsksForLucidaGrandeUprightAndPlain)
{
    const wxFont font = MakeFont(14, wxFONTWEIGHT_BOLD);
    ASSERT_TRUE(font.IsOk());
    EXPECT_EQ(font.GetFaceName(), "Lucida Grande");
    EXPECT_EQ(font.GetPointSize(), 14);
    EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(font.GetStyle(), wxFONTSTYLE_NORMAL);
    EXPECT_FALSE(font.GetUnderlined());
}

TEST(MakeFont, TakesTheOlderWeightNumbers)
{
    // The older numbers do not rise with boldness: 90 is normal, 91 light and 92 bold, so their
    // order says nothing about the weight.
    EXPECT_EQ(MakeFont(11, 92).GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(MakeFont(11, 90).GetWeight(), wxFONTWEIGHT_NORMAL);
    EXPECT_EQ(MakeFont(11, 91).GetWeight(), wxFONTWEIGHT_LIGHT);
}

TEST(MakeFont, MinusOneInEitherArgumentGivesTwelvePointNormal)
{
    // A single -1 discards the other argument too: (14, -1) gives 12 points, not 14, and (-1, 92)
    // loses its bold.
    for (const wxFont& font : {MakeFont(-1, 92), MakeFont(14, -1), MakeFont(-1, -1)})
    {
        EXPECT_EQ(font.GetPointSize(), 12);
        EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_NORMAL);
        EXPECT_EQ(font.GetFaceName(), "Lucida Grande");
    }
}

TEST(MakeFont, WeightOnlyFormIsTenPoints)
{
    // A lone argument is read as the weight, so 92 means bold and not 92 points.
    const wxFont bold = MakeFont(92);
    EXPECT_EQ(bold.GetPointSize(), 10);
    EXPECT_EQ(bold.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(bold.GetFaceName(), "Lucida Grande");
    EXPECT_EQ(MakeFont(wxFONTWEIGHT_NORMAL).GetWeight(), wxFONTWEIGHT_NORMAL);
}

// The desktop's default font is what the toolkit's default GUI font says; a size given for its
// default of 10 points grows and shrinks with it.
TEST(MakeFont, DesktopFontFollowsTheDesktopsDefaultSize)
{
    const double desktop =
        wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFractionalPointSize();
    ASSERT_GT(desktop, 0);
    EXPECT_DOUBLE_EQ(Helper::DesktopPointSize(10), desktop);
    EXPECT_DOUBLE_EQ(Helper::DesktopPointSize(12), 1.2 * desktop);
    const wxFont font = Helper::MakeDesktopFont(12, wxFONTWEIGHT_BOLD);
    // The fractional size is compared because the product need not be whole: a desktop size of 11
    // gives 13.2.
    EXPECT_DOUBLE_EQ(font.GetFractionalPointSize(), 1.2 * desktop);
    EXPECT_EQ(font.GetWeight(), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(font.GetFaceName(), "Lucida Grande");
}
