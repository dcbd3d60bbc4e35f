/*
 * Checks the pixel routines behind the button on small images with values worked out by hand.
 * Fading turns a factor into a weight from 0 to 256 and mixes each channel in integers. Composing
 * blends an overlay into the background image it is given, with clipping and alpha. The remaining
 * tests cover turning luminance into alpha, judging text colours and widening an image by its last
 * column. Pixels often differ by position, so that a wrong offset shows and not just a wrong
 * colour.
 */
#include "widgets/ImagePixels.h"

#include "tests/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using Widgets::ComposeImages;
using Widgets::FadeImage;
using Widgets::FadeWeight;

TEST(FadeWeight, ClampsBelowZeroAndAboveOneAndRoundsBetween)
{
    // The weight is the factor times 256, rounded: 0.7 gives 179.2 and so 179, and 0.999 gives
    // 255.7 and so 256. With 256 as full weight the shift by 8 returns the source exactly.
    const struct
    {
        float factor;
        int weight;
    } cases[] = {{-1.0f, 0},  {-0.001f, 0},  {0.0f, 0},   {0.25f, 64}, {0.5f, 128},
                 {0.7f, 179}, {0.999f, 256}, {1.0f, 256}, {2.0f, 256}};
    for (const auto& c : cases)
        EXPECT_EQ(FadeWeight(c.factor), c.weight) << "factor " << c.factor;
}

TEST(FadeWeight, NotANumberLeavesTheSource)
{
    // NaN compares false with everything, and converting it to an integer is undefined in C++, so
    // it needs an answer of its own: full weight, which keeps the source.
    EXPECT_EQ(FadeWeight(std::numeric_limits<float>::quiet_NaN()), 256);
}

TEST(FadeImage, HalfOfWhiteOverBlackGives127)
{
    const wxImage faded = FadeImage(SolidImage(3, 2, *wxWHITE), *wxBLACK, 0.5f);
    ASSERT_TRUE(faded.IsOk());
    // Fading an image without alpha must not add an alpha channel.
    EXPECT_FALSE(faded.HasAlpha());
    // (255 * 128) >> 8 is 127.5 cut down to 127; rounding would give 128.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(PixelOf(faded, x, y), wxColour(127, 127, 127));
}

TEST(FadeImage, WeightsEachChannelAndTruncates)
{
    // weight 64: (200*64 + 0*192) >> 8 = 50, (100*64 + 50*192) >> 8 = 62, (0 + 255*192) >> 8 = 191
    const wxImage faded =
        FadeImage(SolidImage(1, 1, wxColour(200, 100, 0)), wxColour(0, 50, 255), 0.25f);
    EXPECT_EQ(PixelOf(faded, 0, 0), wxColour(50, 62, 191));
}

// An image whose every pixel and alpha value differ, so that a misplaced copy shows.
static wxImage VariedImage()
{
    // The pixels are left uncleared, as the loops set all of them. The values stay within a byte:
    // red up to 180, green up to 200 and alpha up to 164.
    wxImage image(4, 3, false);
    image.InitAlpha();
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
        {
            image.SetRGB(x, y, x * 60, y * 100, 255 - x * 20 - y);
            image.SetAlpha(x, y, static_cast<unsigned char>(x * 50 + y * 7));
        }
    return image;
}

TEST(FadeImage, FactorAboveOneOrNaNKeepsPixelsAndAlpha)
{
    const wxImage source = VariedImage();
    // Both factors give weight 256, where (c * 256 + 0) >> 8 is c again and the fade colour drops
    // out.
    for (const float factor : {2.0f, std::numeric_limits<float>::quiet_NaN()})
    {
        const wxImage faded = FadeImage(source, wxColour(9, 8, 7), factor);
        ASSERT_TRUE(faded.HasAlpha());
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
            {
                EXPECT_EQ(PixelOf(faded, x, y), PixelOf(source, x, y));
                EXPECT_EQ(faded.GetAlpha(x, y), source.GetAlpha(x, y));
            }
    }
}

TEST(FadeImage, FactorBelowZeroTakesTheColourAndKeepsAlpha)
{
    const wxImage source = VariedImage();
    // Weight 0 leaves nothing of the source's colours, but its transparency still holds: alpha is
    // carried over, not faded.
    const wxImage faded = FadeImage(source, wxColour(9, 8, 7), -1.0f);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
        {
            EXPECT_EQ(PixelOf(faded, x, y), wxColour(9, 8, 7));
            EXPECT_EQ(faded.GetAlpha(x, y), source.GetAlpha(x, y));
        }
}

TEST(FadeImage, InvalidSourceGivesInvalidImage)
{
    EXPECT_FALSE(FadeImage(wxImage(), *wxBLACK, 0.5f).IsOk());
}

TEST(ComposeImages, BlendsByHandWorkedValues)
{
    const struct
    {
        wxColour back;
        int backAlpha;
        wxColour over;
        int overAlpha;
        wxColour result;
        int resultAlpha;
    } cases[] = {
        // a = 64/255, b = 128/255, out = b(1-a) + a = 0.62696:
        // R = 200 b(1-a) / out + 0.5 = 120; G = (100 b(1-a) + 255 a) / out + 0.5 = 162;
        // B = (50 b(1-a) + 100 a) / out + 0.5 = 70; alpha = out * 255 + 0.5 = 160.
        {wxColour(200, 100, 50), 128, wxColour(0, 255, 100), 64, wxColour(120, 162, 70), 160},
        // Half white over opaque black: 255 * 128/255 + 0.5 = 128.
        {*wxBLACK, 255, *wxWHITE, 128, wxColour(128, 128, 128), 255},
        // Opaque over anything: the overlay.
        {wxColour(255, 0, 0), 255, wxColour(0, 0, 255), 255, wxColour(0, 0, 255), 255},
        // Over a fully transparent pixel the overlay's own colour and alpha remain.
        {wxColour(10, 20, 30), 0, wxColour(90, 80, 70), 100, wxColour(90, 80, 70), 100},
        // Nothing over nothing: cleared.
        {wxColour(10, 20, 30), 0, wxColour(90, 80, 70), 0, *wxBLACK, 0},
    };
    for (const auto& c : cases)
    {
        wxImage back = SolidImage(1, 1, c.back, c.backAlpha);
        // The background is changed in place, and true means that the two images overlapped.
        ASSERT_TRUE(ComposeImages(back, SolidImage(1, 1, c.over, c.overAlpha), 0, 0));
        EXPECT_EQ(PixelOf(back, 0, 0), c.result) << c.back.GetAsString().utf8_str().data();
        EXPECT_EQ(back.GetAlpha(0, 0), c.resultAlpha);
    }
}

TEST(ComposeImages, OverlayWithoutAlphaCountsAsOpaque)
{
    wxImage back = SolidImage(2, 2, *wxWHITE);
    ASSERT_TRUE(ComposeImages(back, SolidImage(1, 1, wxColour(1, 2, 3)), 1, 1));
    // The background had no alpha before. Composing adds it, with 255 for the pixels the overlay
    // does not reach.
    ASSERT_TRUE(back.HasAlpha());
    EXPECT_EQ(PixelOf(back, 1, 1), wxColour(1, 2, 3));
    EXPECT_EQ(PixelOf(back, 0, 0), *wxWHITE);
    EXPECT_EQ(back.GetAlpha(0, 0), 255);
}

TEST(ComposeImages, NegativePositionIsClippedAtTheTopLeft)
{
    // A 4 x 4 overlay whose pixel (x, y) is (x, y, 77), placed at (-2, -1) on a 6 x 6 white
    // background: only its columns 2..3 and rows 1..3 land, on background (0..1, 0..2).
    wxImage overlay = PatternImage(4, 4, [](int x, int y) { return wxColour(x, y, 77); });
    wxImage back = SolidImage(6, 6, *wxWHITE, 255);
    ASSERT_TRUE(ComposeImages(back, overlay, -2, -1));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
        {
            // The overlay is shifted by (2, 1), so background (0, 0) gets its pixel (2, 1) and
            // background (1, 2) its last one, (3, 3).
            const bool covered = x < 2 && y < 3;
            EXPECT_EQ(PixelOf(back, x, y), covered ? wxColour(x + 2, y + 1, 77) : *wxWHITE)
                << x << "," << y;
        }
}

TEST(ComposeImages, OverlayEntirelyOutsideChangesNothing)
{
    const wxImage original = SolidImage(5, 4, wxColour(10, 20, 30));
    // The first four positions just miss the 5 x 4 background on one side each: a 3 x 2 overlay at
    // x = -3 covers columns -3 to -1, and at y = -2 rows -2 and -1.
    const wxPoint outside[] = {{5, 0}, {0, 4}, {-3, 0}, {0, -2}, {100, 100}};
    for (const wxPoint& at : outside)
    {
        // Copy duplicates the pixels, whereas plain assignment would share them between the two
        // images.
        wxImage back = original.Copy();
        EXPECT_FALSE(ComposeImages(back, SolidImage(3, 2, *wxRED), at.x, at.y));
        // Without an overlap the background does not even gain an alpha channel.
        EXPECT_FALSE(back.HasAlpha());
        EXPECT_EQ(PixelOf(back, 4, 3), wxColour(10, 20, 30));
    }
}

TEST(ComposeImages, FullyTransparentOverlayKeepsPixelsAndAlpha)
{
    wxImage back(16, 16, false);
    back.InitAlpha();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            back.SetRGB(x, y, x * 17, y * 16, (x * y) % 256);
            // Alpha runs from 1 to 255 and leaves out 0, because nothing over nothing is cleared
            // to black and such a pixel would not keep its colour.
            back.SetAlpha(x, y, static_cast<unsigned char>(1 + (y * 16 + x) % 255));
        }
    const wxImage original = back.Copy();
    // The result is still true: what counts is that the areas overlap, not that a pixel changes.
    ASSERT_TRUE(ComposeImages(back, SolidImage(16, 16, *wxRED, 0), 0, 0));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            EXPECT_EQ(PixelOf(back, x, y), PixelOf(original, x, y));
            EXPECT_EQ(back.GetAlpha(x, y), original.GetAlpha(x, y));
        }
}

TEST(LuminanceToAlpha, TakesLuminanceOrItsInverseAndTheRequestedColour)
{
    // L = 0.3 * 100 + 0.59 * 150 + 0.11 * 200 + 0.5 = 141, truncated.
    const struct
    {
        wxColour grey;
        // True takes the luminance itself as alpha, false takes 255 minus it: 255 - 141 = 114.
        bool whiteOnBlack;
        int alpha;
    } cases[] = {{wxColour(100, 150, 200), true, 141},
                 {wxColour(100, 150, 200), false, 114},
                 {*wxWHITE, true, 255},
                 {*wxWHITE, false, 0},
                 {*wxBLACK, true, 0},
                 {*wxBLACK, false, 255}};
    for (const auto& c : cases)
    {
        wxImage image = SolidImage(2, 1, c.grey);
        Widgets::LuminanceToAlpha(image, wxColour(1, 2, 3), c.whiteOnBlack);
        ASSERT_TRUE(image.HasAlpha());
        // The second pixel is read, which shows that the work goes on past the first one.
        EXPECT_EQ(image.GetAlpha(1, 0), c.alpha);
        // The old colour survives only as alpha; each pixel gets the requested colour.
        EXPECT_EQ(PixelOf(image, 1, 0), wxColour(1, 2, 3));
    }
}

TEST(IsLightTextColour, SplitsAtHalfLuminance)
{
    EXPECT_TRUE(Widgets::IsLightTextColour(*wxWHITE));
    // A grey's luminance is its own value, so 128 and 127 lie right on either side of the split.
    EXPECT_TRUE(Widgets::IsLightTextColour(wxColour(128, 128, 128)));
    EXPECT_FALSE(Widgets::IsLightTextColour(wxColour(127, 127, 127)));
    EXPECT_FALSE(Widgets::IsLightTextColour(*wxBLACK));
    EXPECT_FALSE(Widgets::IsLightTextColour(wxColour(0, 0, 255))); // 28.05
}

TEST(ExtendRight, RepeatsTheLastColumnWithItsAlphaAndKeepsTheRest)
{
    wxImage source(3, 2);
    // Called without data, SetAlpha only adds the channel; the loops below fill it.
    source.SetAlpha();
    for (int y = 0; y < 2; ++y)
    {
        for (int x = 0; x < 3; ++x)
        {
            source.SetRGB(x, y, 10 * x, 20 * y, 7);
            source.SetAlpha(x, y, 100 + x + 10 * y);
        }
    }
    const wxImage wide = Widgets::ExtendRight(source, 5);
    ASSERT_EQ(wide.GetSize(), wxSize(5, 2));
    ASSERT_TRUE(wide.HasAlpha());
    for (int y = 0; y < 2; ++y)
    {
        for (int x = 0; x < 5; ++x)
        {
            // Columns 0 to 2 come from the same place in the source, and columns 3 and 4 both
            // repeat column 2.
            const int from = x < 3 ? x : 2;
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            EXPECT_EQ(wide.GetRed(x, y), source.GetRed(from, y));
            EXPECT_EQ(wide.GetGreen(x, y), source.GetGreen(from, y));
            EXPECT_EQ(wide.GetAlpha(x, y), source.GetAlpha(from, y));
        }
    }
}

TEST(ExtendRight, NarrowerWidthOrInvalidSourceGivesTheSource)
{
    const wxImage source(4, 1);
    EXPECT_EQ(Widgets::ExtendRight(source, 4).GetSize(), wxSize(4, 1));
    // A smaller width does not crop: the source keeps its 4 columns.
    EXPECT_EQ(Widgets::ExtendRight(source, 2).GetSize(), wxSize(4, 1));
    EXPECT_FALSE(Widgets::ExtendRight(wxImage(), 10).IsOk());
}
