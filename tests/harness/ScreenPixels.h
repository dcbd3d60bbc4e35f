// What the screen shows, read back from the X server, for tests that judge what was painted
// (a colour, a caret, a check mark) rather than what a control says it holds. Main thread only.
#pragma once

#include <wx/gdicmn.h>
#include <wx/image.h>

// The pixels in `rect` (screen coordinates, in the screen's own pixels); an empty image when the
// server gave none.
wxImage ScreenPixels(const wxRect& rect);
