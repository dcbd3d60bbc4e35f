// Building banner pictures: alpha compositing one bitmap over another, rendering lines of text as
// a bitmap whose alpha carries the anti-aliased glyph coverage, and a banner of background, icon
// and text. Failures give an invalid bitmap or, for compositing, a copy of the background; no
// exception is thrown. Main thread only: measuring and drawing need device contexts.
// The program itself makes no banner; these belong to the widget library's interface.
#pragma once

#include <wx/arrstr.h>
#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/font.h>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxWindow;

namespace Widgets
{

// The background with the overlay blended over it, the overlay's top-left corner at `position`
// (wxDefaultPosition meaning (0, 0)), clipped to the background. When the overlay covers nothing
// or either bitmap cannot be read, a copy of the background; invalid if the background is.
wxBitmap ComposeBitmaps(const wxBitmap& background, const wxBitmap& overlay,
                        const wxPoint& position = wxDefaultPosition);

// The font actually used for a text block and the block's size in it.
struct FittedText
{
    wxFont font;
    wxSize size; // widest line; sum of line heights plus spacing per line
};

// Shrinks `font` one point at a time, down to 7 points (or its own size if smaller), until the
// widest line is at most width - 2; a width of -1 takes the text at the font's own size.
FittedText FitTextLines(const wxFont& font, const wxArrayString& lines, int width, int spacing);

// A bitmap of `size` (-1 for the text's own width or height) whose every pixel has `colour` and
// whose alpha is the glyph coverage of `lines` drawn from `position`. `flags` aligns the block
// when a coordinate is -1 and places each line: wxALIGN_CENTRE_HORIZONTAL (0x100),
// wxALIGN_RIGHT (0x200), wxALIGN_BOTTOM (0x400), wxALIGN_CENTRE_VERTICAL (0x800). The text
// is shrunk to fit the width (see FitTextLines). Invalid when the size comes out empty.
wxBitmap RenderTextLines(const wxSize& size, const wxPoint& position, const wxFont& font,
                         const wxArrayString& lines, const wxColour& colour, int flags,
                         int spacing);

// RenderTextLines with `text` split at line feeds; a trailing line feed adds no empty line.
wxBitmap RenderText(const wxSize& size, const wxPoint& position, const wxFont& font,
                    const wxString& text, const wxColour& colour, int flags, int spacing);

// The background with `icon` at (6, 2) and `text` in the window's font and foreground colour,
// starting 16 pixels right of the icon (offset by `origin`) and centred vertically on the
// background's middle (offset by origin.y).
wxBitmap MakeBannerBitmap(wxWindow* window, const wxBitmap& background, const wxBitmap& icon,
                          const wxString& text, const wxPoint& origin);

} // namespace Widgets
