// Making a text fit a width in pixels by cutting it and inserting "...". Widths are measured with
// the given window's GetTextExtent, so its current font decides. No function changes its text
// argument; every one ends when nothing is left to cut. Main thread only.
// The program itself shortens no text; these belong to the widget library's interface.
#pragma once

#include <wx/string.h>

class wxWindow;

namespace Helper
{

// The text, or its longest prefix that fits with "..." after it ("..." alone when none does).
wxString ShortenEnd(const wxString& text, wxWindow* window, int maxWidth);

// As ShortenEnd; the window's tooltip becomes the full text when it had to be cut and is
// cleared otherwise.
wxString ShortenEndWithToolTip(const wxString& text, wxWindow* window, int maxWidth);

// The text, or its two ends joined by "...", losing characters alternately from the start of
// the right half and the end of the left half ("..." alone when none fits).
wxString ShortenMiddle(const wxString& text, wxWindow* window, int maxWidth);

// The path, or leading and trailing components joined by "..."; a shortened path always ends
// with the separator. When even the shortest candidate is too wide, it is returned anyway.
wxString ShortenPath(const wxString& path, wxWindow* window, int maxWidth);

} // namespace Helper
