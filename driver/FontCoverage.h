// Whether the fonts that the desktop's text rendering falls back on can draw a character, asked
// of fontconfig, which is loaded only when first asked (the driver links nothing for it, and a
// serial of ASCII letters and digits never asks). Any thread.
#pragma once

#include <cstdint>

namespace FontCoverage
{

// True when some installed font has a glyph for `cp`, and also when fontconfig cannot be loaded
// or asked: without it nothing can be told, and the character is not refused for that.
bool CanDraw(uint32_t cp);

} // namespace FontCoverage
