// Pixel arithmetic over image data, kept apart from any window so that every value can be checked
// exactly: fading towards a colour, alpha compositing, and turning rendered text into coverage.
// None of these needs a display; all run on the main thread like the rest of the imaging code.
#pragma once

#include <wx/colour.h>
#include <wx/image.h>

namespace Widgets
{

// The 0..256 weight of the source in a fade: 0 below 0, 256 above 1, otherwise
// factor * 256 + 0.5 truncated. NaN has no meaningful weight and leaves the source as it is (256),
// like a fade that fails.
int FadeWeight(float factor);

// A new image of the source's size where each colour channel is
// (source * weight + colour * (256 - weight)) >> 8, with the source's alpha copied unchanged.
// Returns an invalid image when the source is invalid or has no pixel data.
wxImage FadeImage(const wxImage& source, const wxColour& colour, float factor);

// Blends `overlay` over `background` in place, the overlay's top-left corner at (x, y), clipped to
// the background. Both images get a fully opaque alpha channel first if they have none. Returns
// false and leaves the background untouched when nothing is covered or pixel data is missing.
bool ComposeImages(wxImage& background, wxImage overlay, int x, int y);

// True when text in this colour is rendered white on black (0.3 R + 0.59 G + 0.11 B >= 127.5),
// false when black on white.
bool IsLightTextColour(const wxColour& colour);

// Turns a grey rendering of text into glyph coverage: alpha becomes the luminance
// (0.3 R + 0.59 G + 0.11 B + 0.5, truncated) for white-on-black, 255 minus it for black-on-white,
// and every pixel takes `colour`. Adds an alpha channel when the image has none.
void LuminanceToAlpha(wxImage& image, const wxColour& colour, bool whiteOnBlack);

// The source widened to `width`, its last column repeated to the right, alpha included; the
// source itself when it is at least that wide or has no pixel data.
wxImage ExtendRight(const wxImage& source, int width);

} // namespace Widgets
