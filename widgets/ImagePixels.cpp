/*
 * Works directly on the byte arrays of wxImage: packed red, green and blue triples, with alpha in
 * a separate array of one byte per pixel. Each function checks for valid data before touching a
 * pixel. ComposeImages and LuminanceToAlpha change the image they are given, while FadeImage and
 * ExtendRight return their result.
 */
#include "widgets/ImagePixels.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Widgets
{

int FadeWeight(float factor)
{
    // Has to come first: NaN fails both range tests below, and converting it to int is undefined.
    if (std::isnan(factor))
        return 256;
    if (factor < 0.0f)
        return 0;
    if (factor > 1.0f)
        return 256;
    // Rounds to the nearest step: 0.3 gives 77.3, so 77, and 1 gives 256.5, so 256.
    return static_cast<int>(factor * 256.0f + 0.5f);
}

wxImage FadeImage(const wxImage& source, const wxColour& colour, float factor)
{
    if (!source.IsOk() || !source.GetData())
        return wxImage();

    const int width = source.GetWidth();
    const int height = source.GetHeight();
    wxImage faded(width, height, true);
    if (!faded.IsOk() || !faded.GetData())
        return wxImage();

    const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (source.HasAlpha())
    {
        // The new image has no alpha array until this call, so the copy needs it first.
        faded.InitAlpha();
        std::memcpy(faded.GetAlpha(), source.GetAlpha(), pixels);
    }

    const int weight = FadeWeight(factor);
    // The two weights add up to 256, so the shifted sum stays within 0 to 255, and weight 256
    // reproduces the source exactly.
    const int rest = 256 - weight;
    const int channel[3] = {colour.Red(), colour.Green(), colour.Blue()};
    const unsigned char* in = source.GetData();
    unsigned char* out = faded.GetData();
    for (size_t i = 0; i < pixels * 3; ++i)
        out[i] = static_cast<unsigned char>((in[i] * weight + channel[i % 3] * rest) >> 8);
    return faded;
}

// The overlay is taken by value because it may be given an alpha channel below; the caller's image
// does not get one.
bool ComposeImages(wxImage& background, wxImage overlay, int x, int y)
{
    if (!background.IsOk() || !overlay.IsOk() || !background.GetData() || !overlay.GetData())
        return false;

    // Clips to the background. A 10 pixel wide overlay at x = -3 covers columns 0 to 6, and
    // sourceX below skips its first 3 columns.
    const int startX = std::max(x, 0);
    const int startY = std::max(y, 0);
    const int right = std::min(background.GetWidth(), overlay.GetWidth() + x);
    const int bottom = std::min(background.GetHeight(), overlay.GetHeight() + y);
    // Checked before any alpha channel is added, so a miss leaves the background as it was.
    if (startX >= right || startY >= bottom)
        return false;

    if (!background.HasAlpha())
        background.InitAlpha();
    if (!overlay.HasAlpha())
        overlay.InitAlpha();
    if (!background.GetAlpha() || !overlay.GetAlpha())
        return false;

    const int sourceX = std::max(-x, 0);
    const int sourceY = std::max(-y, 0);
    const int coveredWidth = right - startX;
    const int coveredHeight = bottom - startY;
    const size_t backgroundStride = static_cast<size_t>(background.GetWidth());
    const size_t overlayStride = static_cast<size_t>(overlay.GetWidth());
    unsigned char* backData = background.GetData();
    unsigned char* backAlpha = background.GetAlpha();
    const unsigned char* overData = overlay.GetData();
    const unsigned char* overAlpha = overlay.GetAlpha();

    for (int row = 0; row < coveredHeight; ++row)
    {
        for (int column = 0; column < coveredWidth; ++column)
        {
            const size_t b = (startY + row) * backgroundStride + (startX + column);
            const size_t o = (sourceY + row) * overlayStride + (sourceX + column);
            const double a = overAlpha[o] / 255.0;
            const double bAlpha = backAlpha[b] / 255.0;
            // Coverage of the overlay plus what it lets through of the background. Over an opaque
            // background this is 1 and the colours mix plainly: overlay alpha 51 (a = 0.2) with
            // 200 over 100 gives 120.
            const double out = bAlpha * (1.0 - a) + a;
            for (int c = 0; c < 3; ++c)
            {
                unsigned char& value = backData[b * 3 + c];
                // Stored colours are not multiplied by alpha, so the sum is divided by the
                // combined coverage. Where both pixels are fully transparent that is 0, and the
                // colour is set to black instead.
                if (out > 0.0)
                {
                    const double blended = (value * bAlpha * (1.0 - a) + overData[o * 3 + c] * a);
                    value = static_cast<unsigned char>(blended / out + 0.5);
                }
                else
                {
                    value = 0;
                }
            }
            backAlpha[b] = out > 0.0 ? static_cast<unsigned char>(out * 255.0 + 0.5) : 0;
        }
    }
    return true;
}

bool IsLightTextColour(const wxColour& colour)
{
    // Green weighs most: pure green scores 150.45 and is light, while pure red scores 76.5 and is
    // dark.
    return 0.3 * colour.Red() + 0.59 * colour.Green() + 0.11 * colour.Blue() >= 127.5;
}

void LuminanceToAlpha(wxImage& image, const wxColour& colour, bool whiteOnBlack)
{
    if (!image.IsOk() || !image.GetData())
        return;
    if (!image.HasAlpha())
        image.InitAlpha();
    unsigned char* data = image.GetData();
    unsigned char* alpha = image.GetAlpha();
    if (!alpha)
        return;

    const size_t pixels =
        static_cast<size_t>(image.GetWidth()) * static_cast<size_t>(image.GetHeight());
    for (size_t i = 0; i < pixels; ++i)
    {
        unsigned char* rgb = data + i * 3;
        // Read before the colour is overwritten below. The weights add up to 1, so white gives 255
        // and the value fits a byte.
        const int luminance = static_cast<int>(0.3 * rgb[0] + 0.59 * rgb[1] + 0.11 * rgb[2] + 0.5);
        // The paper must end up transparent: for black on white, a white pixel gives 0 and a black
        // one 255.
        alpha[i] = static_cast<unsigned char>(whiteOnBlack ? luminance : 255 - luminance);
        rgb[0] = colour.Red();
        rgb[1] = colour.Green();
        rgb[2] = colour.Blue();
    }
}

wxImage ExtendRight(const wxImage& source, int width)
{
    if (!source.IsOk() || !source.GetData() || width <= source.GetWidth())
        return source;
    const int from = source.GetWidth();
    const int height = source.GetHeight();
    // The added columns start out black, and the loop then fills each of them: widening 5 to 8
    // copies column 4 into columns 5 to 7.
    wxImage wide = source.Size(wxSize(width, height), wxPoint(0, 0), 0, 0, 0);
    for (int y = 0; y < height; ++y)
    {
        for (int x = from; x < width; ++x)
        {
            wide.SetRGB(x, y, source.GetRed(from - 1, y), source.GetGreen(from - 1, y),
                        source.GetBlue(from - 1, y));
            if (wide.HasAlpha() && source.HasAlpha())
                wide.SetAlpha(x, y, source.GetAlpha(from - 1, y));
        }
    }
    return wide;
}

} // namespace Widgets
