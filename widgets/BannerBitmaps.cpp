/*
 * Makes banners by rendering text to a bitmap with alpha and blending layers over a background.
 * MakeBannerBitmap sends its text through RenderText, which splits it into lines, to
 * RenderTextLines, which first has FitTextLines choose the font size. ComposeBitmaps then puts the
 * icon and the text on the background. The functions share no state, and an invalid bitmap passed
 * from one step to the next stands for a layer that is left out.
 */
#include "widgets/BannerBitmaps.h"

#include "widgets/ImagePixels.h"

#include <wx/brush.h>
#include <wx/dcmemory.h>
#include <wx/defs.h>
#include <wx/image.h>
#include <wx/window.h>

#include <algorithm>

namespace Widgets
{

namespace
{

// An empty line still takes the height of a line of text.
wxSize MeasureLine(wxDC& dc, const wxString& line)
{
    if (line.empty())
        return wxSize(0, dc.GetTextExtent("i").GetHeight());
    return dc.GetTextExtent(line);
}

int LineX(int anchor, int lineWidth, int flags)
{
    // Each line is placed by the horizontal alignment bits alone, whatever the vertical ones.
    if (flags & wxALIGN_CENTRE_HORIZONTAL)
        return anchor - lineWidth / 2;
    if (flags & wxALIGN_RIGHT)
        return anchor - lineWidth;
    return anchor;
}

int AnchorX(int x, int width, int flags)
{
    if (x != wxDefaultCoord)
        return x;
    if (flags & wxALIGN_CENTRE_HORIZONTAL)
        return width / 2;
    if (flags & wxALIGN_RIGHT)
        return width;
    return 0;
}

// Unlike AnchorX, this gives the top of the whole block, so the block's height is already taken
// off. A block 16 high centred in a height of 40 starts at 12; centred on a given y of 30 it
// starts at 22.
int AnchorY(int y, int height, int textHeight, int flags)
{
    if (y == wxDefaultCoord)
    {
        if (flags & wxALIGN_CENTRE_VERTICAL)
            return height / 2 - textHeight / 2;
        if (flags & wxALIGN_BOTTOM)
            return height - textHeight;
        return 0;
    }
    if (flags & wxALIGN_CENTRE_VERTICAL)
        return y - textHeight / 2;
    if (flags & wxALIGN_BOTTOM)
        return y - textHeight;
    return y;
}

} // namespace

wxBitmap ComposeBitmaps(const wxBitmap& background, const wxBitmap& overlay,
                        const wxPoint& position)
{
    if (!background.IsOk())
        return wxBitmap();

    wxBitmap result;
    if (overlay.IsOk())
    {
        const bool atDefault = position == wxDefaultPosition;
        wxImage composed = background.ConvertToImage();
        if (ComposeImages(composed, overlay.ConvertToImage(), atDefault ? 0 : position.x,
                          atDefault ? 0 : position.y))
            result = wxBitmap(composed);
    }
    // Reached with no result when the overlay is invalid, when ComposeImages reports failure or
    // when the new bitmap is not valid. GetSubBitmap over the full area makes a separate bitmap
    // instead of another reference to the background's data.
    if (!result.IsOk())
        result = background.GetSubBitmap(wxRect(wxPoint(0, 0), background.GetSize()));
    return result;
}

FittedText FitTextLines(const wxFont& font, const wxArrayString& lines, int width, int spacing)
{
    wxBitmap probe(1, 1);
    wxMemoryDC dc(probe);
    FittedText fitted{font.IsOk() ? font : *wxNORMAL_FONT, wxSize(0, 0)};
    int pointSize = fitted.font.GetPointSize();
    for (;;)
    {
        fitted.font.SetPointSize(pointSize);
        // Lowered before the test below, so pointSize is already the next size to try. Starting at
        // 9, the loop measures 9, 8 and 7; after 7 it holds 6 and the loop stops with the font
        // still at 7. A font of 5 points is measured once and kept.
        --pointSize;
        dc.SetFont(fitted.font);
        fitted.size = wxSize(0, 0);
        for (const wxString& line : lines)
        {
            const wxSize extent = MeasureLine(dc, line);
            fitted.size.x = std::max(fitted.size.x, extent.x);
            fitted.size.y += extent.y + spacing;
        }
        if (width == wxDefaultCoord || fitted.size.x <= width - 2 || pointSize <= 6)
            break;
    }
    dc.SelectObject(wxNullBitmap);
    return fitted;
}

wxBitmap RenderTextLines(const wxSize& size, const wxPoint& position, const wxFont& font,
                         const wxArrayString& lines, const wxColour& colour, int flags, int spacing)
{
    const bool whiteOnBlack = IsLightTextColour(colour);
    const FittedText fitted = FitTextLines(font, lines, size.x, spacing);
    const int width = size.x == wxDefaultCoord ? fitted.size.x : size.x;
    const int height = size.y == wxDefaultCoord ? fitted.size.y : size.y;
    // Without lines the fitted size is 0 by 0, so a default width or height ends here. With an
    // explicit size, an empty text goes on and gives a bitmap without glyphs.
    if (width <= 0 || height <= 0)
        return wxBitmap();

    wxBitmap bitmap(width, height);
    if (!bitmap.IsOk())
        return bitmap;
    {
        wxMemoryDC dc(bitmap);
        // The text is drawn in pure black and white so that brightness alone tells how much of a
        // pixel a glyph covers. The requested colour comes in only with LuminanceToAlpha, which
        // must be told the same polarity as used here.
        dc.SetBackground(wxBrush(whiteOnBlack ? *wxBLACK : *wxWHITE));
        dc.Clear();
        if (!lines.empty())
        {
            dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
            dc.SetTextForeground(whiteOnBlack ? *wxWHITE : *wxBLACK);
            dc.SetFont(fitted.font);
            const int anchorX = AnchorX(position.x, width, flags);
            int y = AnchorY(position.y, height, fitted.size.y, flags);
            for (const wxString& line : lines)
            {
                const wxSize extent = MeasureLine(dc, line);
                if (!line.empty())
                    dc.DrawText(line, LineX(anchorX, extent.x, flags), y);
                y += extent.y + spacing;
            }
        }
        // The bitmap has to leave the device context before its pixels are read below.
        dc.SelectObject(wxNullBitmap);
    }

    wxImage image = bitmap.ConvertToImage();
    if (!image.IsOk())
        return wxBitmap();
    LuminanceToAlpha(image, colour, whiteOnBlack);
    return wxBitmap(image);
}

wxBitmap RenderText(const wxSize& size, const wxPoint& position, const wxFont& font,
                    const wxString& text, const wxColour& colour, int flags, int spacing)
{
    wxArrayString lines;
    wxString rest = text;
    // AfterFirst gives an empty string when no line feed is left, which ends the loop. "a\n\nb"
    // becomes "a", "" and "b", while "a\n" becomes "a" alone.
    while (!rest.empty())
    {
        lines.Add(rest.BeforeFirst('\n'));
        rest = rest.AfterFirst('\n');
    }
    return RenderTextLines(size, position, font, lines, colour, flags, spacing);
}

wxBitmap MakeBannerBitmap(wxWindow* window, const wxBitmap& background, const wxBitmap& icon,
                          const wxString& text, const wxPoint& origin)
{
    if (!background.IsOk())
        return wxBitmap();
    const int iconWidth = icon.IsOk() ? icon.GetWidth() : 0;
    // The text bitmap is as large as the background, so it can be laid over it at (0, 0) with the
    // offset already inside. With an icon 32 wide, a background 60 high and a zero origin, the
    // text starts at x 48 and is centred on y 30.
    const wxBitmap textBitmap = RenderText(
        background.GetSize(),
        wxPoint(iconWidth + origin.x + 16, background.GetHeight() / 2 + origin.y),
        window->GetFont(), text, window->GetForegroundColour(), wxALIGN_CENTRE_VERTICAL, 0);
    return ComposeBitmaps(ComposeBitmaps(background, icon, wxPoint(6, 2)), textBitmap,
                          wxDefaultPosition);
}

} // namespace Widgets
