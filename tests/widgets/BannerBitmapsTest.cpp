/*
 * Checks bitmap composition, text rendering, font fitting and the finished banner by looking at
 * sizes and single pixels. Expected text sizes are measured separately through a memory DC, so the
 * tests do not depend on exact font metrics. Text bitmaps are judged by their alpha channel, which
 * holds the glyph shapes, while composed bitmaps are judged by colour. The banner test then brings
 * icon, text and background together in one window's font and colour.
 */
#include "widgets/BannerBitmaps.h"

#include "tests/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <wx/dcmemory.h>
#include <wx/window.h>

#include <cstdlib>

using namespace Widgets;

namespace
{

wxFont TestFont(int points = 12)
{
    return wxFont(wxFontInfo(points).Family(wxFONTFAMILY_SWISS));
}

// A memory DC needs a valid bitmap selected before it can measure. One pixel is enough, as nothing
// is drawn.
wxSize ExtentOf(const wxString& text, const wxFont& font)
{
    wxBitmap probe(1, 1);
    wxMemoryDC dc(probe);
    dc.SetFont(font);
    return dc.GetTextExtent(text);
}

wxArrayString Lines(std::initializer_list<const char*> lines)
{
    wxArrayString result;
    for (const char* line : lines)
        result.Add(line);
    return result;
}

// The lowest row that has any glyph coverage, or -1.
int LowestInkedRow(const wxImage& image)
{
    // Going upwards from the bottom, the first covered pixel settles the result. The image must
    // have an alpha channel for GetAlpha to be usable.
    for (int y = image.GetHeight() - 1; y >= 0; --y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetAlpha(x, y) > 0)
                return y;
    return -1;
}

} // namespace

TEST(ComposeBitmaps, OverlayAtNegativePositionIsClipped)
{
    // At (-2, -1) the 4 x 4 overlay spans columns -2 to 1 and rows -1 to 2, which leaves columns 0
    // and 1 and rows 0 to 2 visible.
    const wxBitmap composed = ComposeBitmaps(wxBitmap(SolidImage(6, 6, *wxWHITE)),
                                             wxBitmap(SolidImage(4, 4, *wxRED)), wxPoint(-2, -1));
    ASSERT_TRUE(composed.IsOk());
    ASSERT_EQ(composed.GetSize(), wxSize(6, 6));
    const wxImage pixels = composed.ConvertToImage();
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(PixelOf(pixels, x, y), x < 2 && y < 3 ? *wxRED : *wxWHITE) << x << "," << y;
}

TEST(ComposeBitmaps, OverlayOutsideOrInvalidGivesACopyOfTheBackground)
{
    // Every pixel gets its own colour, so a shifted copy would show.
    wxImage back = PatternImage(5, 4, [](int x, int y) { return wxColour(x * 40, y * 60, 5); });
    const wxBitmap background(back);
    const wxBitmap overlay(SolidImage(3, 3, *wxRED));
    // The positions lie just outside: x = 5 is the background's width, x = -3 the overlay's width
    // to the left, and y = 4 the background's height. The last case has an invalid overlay
    // instead.
    for (const wxBitmap& composed : {ComposeBitmaps(background, overlay, wxPoint(5, 0)),
                                     ComposeBitmaps(background, overlay, wxPoint(-3, 1)),
                                     ComposeBitmaps(background, overlay, wxPoint(0, 4)),
                                     ComposeBitmaps(background, wxBitmap())})
    {
        ASSERT_TRUE(composed.IsOk());
        // IsSameAs is true for bitmaps that share their data, so this demands a copy of its own.
        EXPECT_FALSE(composed.IsSameAs(background));
        ASSERT_EQ(composed.GetSize(), wxSize(5, 4));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                EXPECT_EQ(PixelOf(composed, x, y), PixelOf(back, x, y));
    }
    // The two inputs are not treated alike: an invalid overlay is ignored, but without a
    // background there is no result.
    EXPECT_FALSE(ComposeBitmaps(wxBitmap(), overlay).IsOk());
}

TEST(ComposeBitmaps, DefaultPositionIsTheTopLeftCorner)
{
    // Half-transparent white over opaque black: 255 * 128/255 + 0.5 = 128.
    const wxImage pixels = ComposeBitmaps(wxBitmap(SolidImage(3, 3, *wxBLACK)),
                                          wxBitmap(SolidImage(2, 2, *wxWHITE, 128)))
                               .ConvertToImage();
    EXPECT_EQ(PixelOf(pixels, 0, 0), wxColour(128, 128, 128));
    EXPECT_EQ(PixelOf(pixels, 1, 1), wxColour(128, 128, 128));
    // The 2 x 2 overlay ends at column and row 1, so this pixel keeps the background's black.
    EXPECT_EQ(PixelOf(pixels, 2, 2), *wxBLACK);
    EXPECT_EQ(pixels.GetAlpha(0, 0), 255);
}

TEST(ComposeBitmaps, FullyTransparentOverlayLeavesTheBackground)
{
    // The overlay is as large as the background and red with alpha 0, so any use of its colour
    // without its alpha would show everywhere.
    wxImage back = PatternImage(8, 8, [](int x, int y) { return wxColour(x * 30, y * 30, 200); });
    const wxImage pixels =
        ComposeBitmaps(wxBitmap(back), wxBitmap(SolidImage(8, 8, *wxRED, 0))).ConvertToImage();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
        {
            EXPECT_EQ(PixelOf(pixels, x, y), PixelOf(back, x, y));
            EXPECT_EQ(pixels.GetAlpha(x, y), 255);
        }
}

TEST(RenderTextLines, LightAndDarkColoursGiveTheSameCoverage)
{
    const wxArrayString lines = Lines({"Hello", "World"});
    const wxImage light =
        RenderTextLines(wxDefaultSize, wxDefaultPosition, TestFont(), lines, *wxWHITE, 0, 0)
            .ConvertToImage();
    const wxImage dark =
        RenderTextLines(wxDefaultSize, wxDefaultPosition, TestFont(), lines, *wxBLACK, 0, 0)
            .ConvertToImage();
    ASSERT_TRUE(light.HasAlpha());
    ASSERT_TRUE(dark.HasAlpha());
    ASSERT_EQ(light.GetSize(), dark.GetSize());

    int strongest = 0;
    int different = 0;
    for (int y = 0; y < light.GetHeight(); ++y)
        for (int x = 0; x < light.GetWidth(); ++x)
        {
            strongest = std::max(strongest, static_cast<int>(light.GetAlpha(x, y)));
            // A difference of one step is let through as rounding.
            if (std::abs(light.GetAlpha(x, y) - dark.GetAlpha(x, y)) > 1)
                ++different;
            // The colour is the text colour even where alpha is 0, so the shape of the glyphs is
            // in the alpha channel alone.
            EXPECT_EQ(PixelOf(light, x, y), *wxWHITE);
            EXPECT_EQ(PixelOf(dark, x, y), *wxBLACK);
        }
    // Two blank images would also agree, so some pixel must be nearly opaque.
    EXPECT_GT(strongest, 200);
    EXPECT_EQ(different, 0);
    EXPECT_EQ(light.GetAlpha(0, 0), 0);
}

TEST(RenderTextLines, DefaultWidthIsTheLongestLineAndHeightTheSumOfLines)
{
    const wxFont font = TestFont();
    const wxBitmap text = RenderTextLines(wxDefaultSize, wxDefaultPosition, font,
                                          Lines({"short", "a much longer line"}), *wxBLACK, 0, 3);
    const wxSize longest = ExtentOf("a much longer line", font);
    EXPECT_EQ(text.GetWidth(), longest.x);
    // The spacing of 3 is added after each line, the last one included.
    EXPECT_EQ(text.GetHeight(), ExtentOf("short", font).y + 3 + longest.y + 3);
}

TEST(FitTextLines, ShrinksOnlyWhatDoesNotFit)
{
    const wxArrayString lines = Lines({"Calibrate the instrument"});
    // The text must stay two pixels narrower than the given width. If it is 150 wide at 12 points,
    // a width of 152 keeps the font, while 151 shrinks it until the text is at most 149 wide.
    const int natural = ExtentOf(lines[0], TestFont(12)).x;

    EXPECT_EQ(FitTextLines(TestFont(12), lines, natural + 2, 0).font.GetPointSize(), 12);
    // wxDefaultCoord stands for no limit at all.
    EXPECT_EQ(FitTextLines(TestFont(12), lines, wxDefaultCoord, 0).font.GetPointSize(), 12);
    const FittedText tight = FitTextLines(TestFont(12), lines, natural + 1, 0);
    EXPECT_LT(tight.font.GetPointSize(), 12);
    EXPECT_LE(tight.size.x, natural - 1);
    // Nothing fits into 5 pixels, so shrinking stops at 7 points. A font that starts below that is
    // left as it is, not enlarged.
    EXPECT_EQ(FitTextLines(TestFont(12), lines, 5, 0).font.GetPointSize(), 7);
    EXPECT_EQ(FitTextLines(TestFont(5), lines, 5, 0).font.GetPointSize(), 5);
}

TEST(RenderText, AnEmptyMiddleLineKeepsItsHeight)
{
    const wxFont font = TestFont();
    const int lineHeight = ExtentOf("i", font).y;
    const wxImage twoLines =
        RenderText(wxDefaultSize, wxDefaultPosition, font, "A\nB", *wxBLACK, 0, 0).ConvertToImage();
    const wxImage gap = RenderText(wxDefaultSize, wxDefaultPosition, font, "A\n\nB", *wxBLACK, 0, 0)
                            .ConvertToImage();
    EXPECT_EQ(gap.GetHeight(), twoLines.GetHeight() + lineHeight);
    // The height alone would also grow if the empty line came last. That the lowest ink moves down
    // by one line shows that the gap lies above the B.
    EXPECT_EQ(LowestInkedRow(gap), LowestInkedRow(twoLines) + lineHeight);
}

TEST(RenderText, TrailingLineFeedAddsNoLineAndEmptyTextDrawsNothing)
{
    const wxFont font = TestFont();
    EXPECT_EQ(RenderText(wxDefaultSize, wxDefaultPosition, font, "A\n", *wxBLACK, 0, 0).GetHeight(),
              ExtentOf("A", font).y);
    // With neither a size nor text there is nothing to derive a size from, so the bitmap is
    // invalid. A given size yields a blank bitmap instead, as checked next.
    EXPECT_FALSE(RenderText(wxDefaultSize, wxDefaultPosition, font, "", *wxBLACK, 0, 0).IsOk());

    const wxImage blank =
        RenderText(wxSize(10, 8), wxDefaultPosition, font, "", *wxBLACK, 0, 0).ConvertToImage();
    ASSERT_EQ(blank.GetSize(), wxSize(10, 8));
    EXPECT_EQ(LowestInkedRow(blank), -1);
}

TEST(RenderText, HorizontalAlignmentPlacesEachLineWhateverTheVerticalFlags)
{
    const wxFont font = TestFont();
    const wxString text = "wide line here\nnarrow";
    // The height is exactly two lines, while 300 pixels are meant to leave free width for the
    // alignment to act on.
    const wxSize size(300, 2 * ExtentOf("narrow", font).y);
    const auto render = [&](int flags) {
        return RenderText(size, wxDefaultPosition, font, text, *wxBLACK, flags, 0).ConvertToImage();
    };
    const auto same = [](const wxImage& a, const wxImage& b)
    {
        // Only coverage is compared. The sizes are checked first, so std::equal does not read past
        // the shorter buffer.
        return a.GetSize() == b.GetSize() &&
               std::equal(a.GetAlpha(), a.GetAlpha() + a.GetWidth() * a.GetHeight(), b.GetAlpha());
    };

    // The block exactly fills the height, so the vertical flags do not move it.
    const wxImage centred = render(wxALIGN_CENTRE_HORIZONTAL | wxALIGN_CENTRE_VERTICAL);
    EXPECT_TRUE(same(render(wxALIGN_CENTRE_HORIZONTAL), centred));
    EXPECT_TRUE(same(render(wxALIGN_CENTRE_HORIZONTAL | wxALIGN_BOTTOM), centred));
    const wxImage right = render(wxALIGN_RIGHT);
    EXPECT_TRUE(same(render(wxALIGN_RIGHT | wxALIGN_BOTTOM), right));
    EXPECT_TRUE(same(render(wxALIGN_RIGHT | wxALIGN_CENTRE_VERTICAL), right));
    // These two guard the equalities above, which would also hold if the alignment were ignored
    // altogether.
    EXPECT_FALSE(same(right, centred));
    EXPECT_FALSE(same(render(0), centred));

    // Right-aligned lines end at the right edge; left-aligned ones start at the left.
    const auto inkedColumns = [](const wxImage& image, int& first, int& last)
    {
        // The start values lie outside the image, so the first inked pixel replaces both. Without
        // ink, first stays greater than last.
        first = image.GetWidth();
        last = -1;
        for (int y = 0; y < image.GetHeight(); ++y)
            for (int x = 0; x < image.GetWidth(); ++x)
                if (image.GetAlpha(x, y) > 0)
                {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
    };
    int first = 0;
    int last = 0;
    inkedColumns(right, first, last);
    // The ink must end within the last five columns, 295 to 299. The small margins here and below
    // leave room for the blank space beside a glyph.
    EXPECT_GT(last, 300 - 6);
    EXPECT_GT(first, 100);
    inkedColumns(render(0), first, last);
    EXPECT_LT(first, 6);
    EXPECT_LT(last, 200);
}

TEST(RenderText, GivenPositionAnchorsTheBlock)
{
    const wxFont font = TestFont();
    const int lineHeight = ExtentOf("X", font).y;
    // Centred vertically on y = 40 the one line spans 40 - h/2 .. 40 + h/2.
    const wxImage pixels = RenderText(wxSize(100, 80), wxPoint(10, 40), font, "X", *wxBLACK,
                                      wxALIGN_CENTRE_VERTICAL, 0)
                               .ConvertToImage();
    const int lowest = LowestInkedRow(pixels);
    EXPECT_LT(lowest, 40 - lineHeight / 2 + lineHeight);
    EXPECT_GT(lowest, 40);
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 10; ++x)
            EXPECT_EQ(pixels.GetAlpha(x, y), 0) << x << "," << y;
}

class BannerTest : public FrameTest
{
};

TEST_F(BannerTest, IconAtSixTwoAndTextToItsRightInTheWindowsColour)
{
    // The frame owns its child windows and deletes them, so the test must not.
    wxWindow* window = new wxWindow(m_frame, wxID_ANY);
    window->SetFont(TestFont(10));
    window->SetForegroundColour(wxColour(0, 0, 200));
    const wxBitmap banner =
        MakeBannerBitmap(window, wxBitmap(SolidImage(200, 40, wxColour(240, 240, 240))),
                         wxBitmap(SolidImage(10, 10, *wxRED)), "Banner", wxPoint(0, 0));
    ASSERT_EQ(banner.GetSize(), wxSize(200, 40));
    const wxImage pixels = banner.ConvertToImage();

    // The 10 x 10 icon covers columns 6 to 15 and rows 2 to 11. The probes take its first and last
    // pixel, then the neighbour just outside each.
    EXPECT_EQ(PixelOf(pixels, 6, 2), *wxRED);
    EXPECT_EQ(PixelOf(pixels, 15, 11), *wxRED);
    EXPECT_EQ(PixelOf(pixels, 16, 11), wxColour(240, 240, 240));
    EXPECT_EQ(PixelOf(pixels, 5, 2), wxColour(240, 240, 240));

    // Text starts at icon width + 16 = 26 and is blue-ish where drawn.
    int inked = 0;
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 200; ++x)
        {
            const wxColour c = PixelOf(pixels, x, y);
            // What is neither background nor icon must be text.
            if (c == wxColour(240, 240, 240) || (x >= 6 && x < 16 && y >= 2 && y < 12))
                continue;
            EXPECT_GE(x, 26) << x << "," << y;
            // Smoothed edges mix (0, 0, 200) with the grey 240: halfway that is (120, 120, 220),
            // so blue does not fall below red.
            EXPECT_GE(c.Blue(), c.Red());
            ++inked;
        }
    // Without this, a banner with no text at all would pass the loop.
    EXPECT_GT(inked, 20);
}
