/*
 * Checks the decisions and geometry behind a drawn button face as plain values, without a window
 * or any painting. ChooseFaceLook settles which bitmap is used and whether a face is drawn, and
 * ChooseFaceColours picks the colours for such a face. GradientRows, BevelSidePoints and
 * CornerPoints then give the rows and single pixels of a face of a given size, with colours
 * blended from the edges and the background.
 */
#include "widgets/ButtonFace.h"

#include <gtest/gtest.h>

using namespace Widgets;

namespace
{

FaceBitmaps Have(bool hover, bool pressed, bool toggled, bool disabled)
{
    FaceBitmaps available;
    available.hover = hover;
    available.pressed = pressed;
    available.toggled = toggled;
    available.disabled = disabled;
    return available;
}

// Distinct colours, so that a swapped system colour shows.
SystemFaceColours DistinctSystemColours()
{
    SystemFaceColours system;
    system.activeBorder = wxColour(1, 1, 1);
    system.shadow = wxColour(2, 2, 2);
    system.darkShadow = wxColour(3, 3, 3);
    system.face = wxColour(4, 4, 4);
    system.light = wxColour(5, 5, 5);
    return system;
}

} // namespace

TEST(ChooseFaceLook, PicksBitmapFaceAndLookByState)
{
    const FaceBitmaps none = Have(false, false, false, false);
    const FaceBitmaps all = Have(true, true, true, true);
    // States 0, 1 and 2 are normal, hover and pressed, as the row names tell. Pressed falls back
    // to the hover bitmap and then to the label. Toggled falls back to pressed and then to the
    // label, passing over a hover bitmap. In these rows a face is drawn only with auto-draw on and
    // the label bitmap in use.
    const struct
    {
        const char* what;
        bool enabled, toggled, autoDraw;
        int state;
        FaceBitmaps available;
        FaceBitmap bitmap;
        bool drawFace, pressedLook;
    } cases[] = {
        {"normal plain", true, false, false, 0, all, FaceBitmap::Label, false, false},
        {"normal auto-draw shows no face", true, false, true, 0, none, FaceBitmap::Label, false,
         false},
        {"hover bitmap", true, false, true, 1, all, FaceBitmap::Hover, false, false},
        {"hover without bitmap draws raised face", true, false, true, 1, none, FaceBitmap::Label,
         true, false},
        {"hover without bitmap, plain", true, false, false, 1, none, FaceBitmap::Label, false,
         false},
        {"pressed bitmap", true, false, true, 2, all, FaceBitmap::Pressed, false, true},
        {"pressed falls back to hover", true, false, true, 2, Have(true, false, false, false),
         FaceBitmap::Hover, false, true},
        {"pressed without bitmaps draws pressed face", true, false, true, 2, none,
         FaceBitmap::Label, true, true},
        {"toggled prefers toggled bitmap", true, true, true, 0, all, FaceBitmap::Toggled, false,
         true},
        {"toggled falls back to pressed", true, true, true, 1, Have(true, true, false, false),
         FaceBitmap::Pressed, false, true},
        {"toggled without bitmaps draws face", true, true, true, 0, Have(true, false, false, true),
         FaceBitmap::Label, true, true},
        {"toggled without auto-draw is plain", true, true, false, 0, all, FaceBitmap::Label, false,
         false},
        {"disabled bitmap", false, false, true, 1, all, FaceBitmap::Disabled, false, false},
        {"disabled without bitmap keeps label and face", false, true, true, 2, none,
         FaceBitmap::Label, true, true},
    };
    for (const auto& c : cases)
    {
        const FaceLook look =
            ChooseFaceLook(c.enabled, c.toggled, c.autoDraw, c.state, c.available);
        // The row's name is printed on failure, since the values alone do not identify a case.
        EXPECT_EQ(look.bitmap, c.bitmap) << c.what;
        EXPECT_EQ(look.drawFace, c.drawFace) << c.what;
        EXPECT_EQ(look.pressedLook, c.pressedLook) << c.what;
    }
}

TEST(ChooseFaceColours, RaisedPressedAndToggledSets)
{
    const SystemFaceColours system = DistinctSystemColours();

    const FaceColours raised = ChooseFaceColours(false, false, system);
    EXPECT_EQ(raised.top, *wxWHITE);
    EXPECT_EQ(raised.bottom, system.activeBorder);
    EXPECT_EQ(raised.upperLeftEdge, system.shadow);
    EXPECT_EQ(raised.lowerRightEdge, system.darkShadow);
    // With the first argument false, toggled makes no difference to the bottom colour.
    EXPECT_EQ(ChooseFaceColours(false, true, system).bottom, system.activeBorder);

    const FaceColours pressed = ChooseFaceColours(true, false, system);
    // Equal top and bottom colours make the face flat, with no gradient to see.
    EXPECT_EQ(pressed.top, system.shadow);
    EXPECT_EQ(pressed.bottom, system.shadow);
    EXPECT_EQ(pressed.upperLeftEdge, system.darkShadow);
    EXPECT_EQ(pressed.lowerRightEdge, system.face);

    const FaceColours toggled = ChooseFaceColours(true, true, system);
    EXPECT_EQ(toggled.top, *wxWHITE);
    EXPECT_EQ(toggled.bottom, *wxWHITE);
    EXPECT_EQ(toggled.upperLeftEdge, system.darkShadow);
    EXPECT_EQ(toggled.lowerRightEdge, system.light);
}

TEST(GradientRows, InsetsAndQuadraticColours)
{
    // The first and last pixel rows belong to the edges, so a height of 10 gives rows 1 to 8. The
    // insets shrink from 3 to 1 and grow back, which rounds the corners.
    const std::vector<GradientRow> rows = GradientRows(10, *wxWHITE, wxColour(55, 155, 0));
    ASSERT_EQ(rows.size(), 8u);
    const int insets[] = {3, 2, 1, 1, 1, 1, 2, 3};
    for (size_t i = 0; i < rows.size(); ++i)
    {
        EXPECT_EQ(rows[i].y, static_cast<int>(i) + 1);
        EXPECT_EQ(rows[i].inset, insets[i]) << "row " << rows[i].y;
    }
    // t = (y / h)^2, channels truncated. Row 1, t = 0.01: 252.45 + 0.55 = 253, 254, 252.45.
    EXPECT_EQ(rows[0].colour, wxColour(253, 254, 252));
    // Row 5: t = 0.25 -> 0.75 * 255 + 0.25 * 55 = 205, + 0.25 * 155 = 230, 191.25
    EXPECT_EQ(rows[4].colour, wxColour(205, 230, 191));
    // row 8: t = 0.64 -> 91.8 + 35.2 comes out as 126.999... in floating point, 191, 91.8
    EXPECT_EQ(rows[7].colour, wxColour(126, 191, 91));
}

TEST(GradientRows, SmallHeights)
{
    // A height of 2 consists of the two edge rows alone, and smaller heights, negative ones
    // included, have no row inside either.
    for (const int h : {-1, 0, 1, 2})
        EXPECT_TRUE(GradientRows(h, *wxWHITE, *wxBLACK).empty()) << "h " << h;

    // The rule for the first rows is applied before the one for the last rows.
    const std::vector<GradientRow> three = GradientRows(3, *wxWHITE, *wxBLACK);
    // Row 1 is the first and the last inner row at once.
    ASSERT_EQ(three.size(), 1u);
    EXPECT_EQ(three[0].inset, 3);
    const std::vector<GradientRow> five = GradientRows(5, *wxWHITE, *wxBLACK);
    ASSERT_EQ(five.size(), 3u);
    // Of five rows, 1 to 3 are inside, and the lowest takes the full inset again.
    EXPECT_EQ(five[2].inset, 3);
}

TEST(BevelSidePoints, IndentsAndBlendsTheEdgeColours)
{
    const wxColour ul(0, 0, 0);
    const wxColour lr(200, 100, 40);
    // Rows 1 to 8 have two points each, the left before the right, which makes 16.
    const std::vector<FacePoint> points = BevelSidePoints(20, 10, ul, lr);
    ASSERT_EQ(points.size(), 16u);
    // The upper-left colour is black, so each blend is simply a fraction of the lower-right one:
    // 0.75 of (200, 100, 40) is (150, 75, 30). The columns mirror each other, with left and right
    // adding up to 19.
    const struct
    {
        wxPoint left;
        wxColour leftColour;
        wxPoint right;
        wxColour rightColour;
    } rows[] = {
        {{2, 1}, ul, {17, 1}, wxColour(100, 50, 20)}, // k = 0.5
        {{1, 2}, ul, {18, 2}, wxColour(150, 75, 30)}, // k = 0.75
        {{0, 3}, ul, {19, 3}, lr},
        {{0, 4}, ul, {19, 4}, lr},
        {{0, 5}, ul, {19, 5}, lr},
        {{0, 6}, ul, {19, 6}, lr},
        {{1, 7}, wxColour(50, 25, 10), {18, 7}, lr},  // s = 0.25
        {{2, 8}, wxColour(100, 50, 20), {17, 8}, lr}, // s = 0.5
    };
    for (size_t i = 0; i < 8; ++i)
    {
        EXPECT_EQ(points[2 * i].at, rows[i].left) << "row " << i + 1;
        EXPECT_EQ(points[2 * i].colour, rows[i].leftColour) << "row " << i + 1;
        EXPECT_EQ(points[2 * i + 1].at, rows[i].right) << "row " << i + 1;
        EXPECT_EQ(points[2 * i + 1].colour, rows[i].rightColour) << "row " << i + 1;
    }
    // As with the gradient, a height of 2 leaves no inner row.
    EXPECT_TRUE(BevelSidePoints(20, 2, ul, lr).empty());
}

TEST(CornerPoints, HalfMixesEdgesWithTheBackground)
{
    // The odd channel values make some halves end in .5, so the expected colours also show that
    // fractions are cut off.
    const std::array<FacePoint, 4> corners =
        CornerPoints(20, 10, wxColour(10, 20, 30), wxColour(200, 101, 41), *wxWHITE);
    // Diagonal corners: mix(mix(ul, lr), bg) = mix((105, 60, 35), white) = (180, 157, 145).
    EXPECT_EQ(corners[0].at, wxPoint(18, 1));
    EXPECT_EQ(corners[0].colour, wxColour(180, 157, 145));
    EXPECT_EQ(corners[1].at, wxPoint(1, 8));
    EXPECT_EQ(corners[1].colour, wxColour(180, 157, 145));
    EXPECT_EQ(corners[2].at, wxPoint(1, 1));
    // The upper-left edge colour mixed with white: (10 + 255) / 2 = 132.5 becomes 132, and the
    // other channels give 137 and 142.
    EXPECT_EQ(corners[2].colour, wxColour(132, 137, 142));
    EXPECT_EQ(corners[3].at, wxPoint(18, 8));
    // The same with the lower-right edge colour: (200 + 255) / 2 = 227.5 becomes 227, then 178 and
    // 148 come out even.
    EXPECT_EQ(corners[3].colour, wxColour(227, 178, 148));

    // Still there for a face two pixels high.
    const std::array<FacePoint, 4> flat = CornerPoints(6, 2, *wxBLACK, *wxBLACK, *wxWHITE);
    // The lower corners sit at height - 2, which is 0 here, and the right one at width - 2 = 4.
    // Unlike the side points, the corners do not vanish at this height.
    EXPECT_EQ(flat[1].at, wxPoint(1, 0));
    EXPECT_EQ(flat[3].at, wxPoint(4, 0));
}
