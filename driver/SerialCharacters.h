// What a serial number may be made of: characters that show themselves. Refused are control
// characters, characters that change how the text around them is shown without showing
// themselves (format characters, variation selectors, Hangul fillers and every other
// default-ignorable code point, the line and paragraph separators), and private-use and
// unassigned code points, which fonts draw as empty boxes if at all. A serial holding one could
// pose as another ("47\u034F11" looks like "4711"). Combining marks are told apart: they show
// only on a character before them. Pure functions, any thread.
#pragma once

#include <cstdint>

namespace SerialCharacters
{

enum class Kind
{
    Shown,
    // A blank, or a character drawn as one (the empty braille pattern U+2800): a serial of these
    // alone shows nothing.
    Space,
    // A combining mark (non-spacing, spacing or enclosing): shown on the character before it.
    Mark,
    Control,
    Invisible,
    // Private use or unassigned in the Unicode version of the table.
    NoGlyph
};

// `cp` must be a Unicode scalar value (no surrogate, at most 0x10FFFF).
Kind Classify(uint32_t cp);

// The version of GLib whose Unicode tables gave the private-use, unassigned and mark ranges,
// "2.74".
const char* TableSource();

} // namespace SerialCharacters
