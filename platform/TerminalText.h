// Text from outside the program (a device's strings, a bundle's list) made safe to print on a
// terminal: nothing in it can move the cursor, clear the screen, start an escape sequence or
// forge a line of its own. Plain functions, no toolkit, any thread.
#pragma once

#include <string>

namespace Platform
{

// `text` with every control character written out: C0 controls and DEL as "\xNN", C1 controls
// (U+0080 to U+009F) as "\u00NN", a byte that is not part of well-formed UTF-8 as "\xNN", and
// the backslash itself as "\\", so that an escape in the output always stands for the byte it
// names. Everything else, other languages' letters included, stays as it is.
std::string EscapeControls(const std::string& text);

} // namespace Platform
