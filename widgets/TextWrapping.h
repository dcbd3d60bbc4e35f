// Wrapping a text to a pixel width for a static text, as the toolkit's own Wrap() does, but also
// for scripts written without spaces: Japanese and Chinese lines may break between any two
// characters, except before closing and after opening punctuation. Main thread only: it measures
// with the window's font.
#pragma once

#include <wx/string.h>

class wxWindow;

namespace Widgets
{

// `text` with line feeds inserted so that no line is wider than `width` pixels, as measured by
// `window`'s text extent. Existing line feeds are kept; a single word wider than `width` goes on
// where the line before it ends and is broken wherever the width ends (a lone character wider
// than `width` stays on its own line). The spaces at which lines break are dropped.
wxString WrapText(const wxWindow* window, const wxString& text, int width);

} // namespace Widgets
