#include "widgets/TextFitting.h"

#include <wx/filename.h>
#include <wx/window.h>

namespace Helper
{

namespace
{

const wxString Ellipsis = "...";

int TextWidth(wxWindow* window, const wxString& text)
{
    return window->GetTextExtent(text).GetWidth();
}

bool Fits(wxWindow* window, const wxString& text, int maxWidth)
{
    return TextWidth(window, text) <= maxWidth;
}

// ShortenEnd, telling whether the text had to be cut.
wxString CutEnd(const wxString& text, wxWindow* window, int maxWidth, bool& cut)
{
    cut = false;
    if (text.empty() || Fits(window, text, maxWidth))
        return text;
    cut = true;
    wxString kept = text;
    while (!kept.empty())
    {
        kept.RemoveLast();
        const wxString candidate = kept + Ellipsis;
        if (Fits(window, candidate, maxWidth))
            return candidate;
    }
    return Ellipsis;
}

// Index just after the `count`-th separator from the start, 0 when `count` is 0.
size_t AfterSeparator(const wxString& path, wxUniChar separator, size_t count)
{
    size_t seen = 0;
    for (size_t i = 0; i < path.length() && seen < count; ++i)
    {
        if (path[i] == separator && ++seen == count)
            return i + 1;
    }
    return 0;
}

// The two ends kept of a shortened path.
struct PathEnds
{
    wxString head;
    wxString tail;
    wxUniChar separator;

    wxString Text() const { return head + Ellipsis + tail + separator; }
};

// Takes whole components into `ends`, alternately from the end of `right` and the start of
// `left` (the right first), until the text reaches `maxWidth` or nothing is left; returns the
// text's width.
int TakeComponents(PathEnds& ends, const wxString& left, const wxString& right, wxWindow* window,
                   int maxWidth)
{
    const wxUniChar separator = ends.separator;
    wxString restLeft = left;
    wxString restRight = right;
    bool fromRight = true;
    int width = -1; // of the text, once measured
    while (!restLeft.empty() || !restRight.empty())
    {
        if (fromRight ? restRight.empty() : restLeft.empty())
            fromRight = !fromRight;
        if (fromRight)
        {
            const int at = restRight.Find(separator, true);
            ends.tail =
                separator + (at == wxNOT_FOUND ? restRight : restRight.Mid(at + 1)) + ends.tail;
            restRight = ends.tail.length() < right.length()
                            ? right.Left(right.length() - ends.tail.length())
                            : wxString();
        }
        else
        {
            const int at = restLeft.Find(separator);
            ends.head += (at == wxNOT_FOUND ? restLeft : restLeft.Left(at)) + separator;
            restLeft = ends.head.length() < left.length()
                           ? left.Right(left.length() - ends.head.length())
                           : wxString();
        }
        fromRight = !fromRight;
        width = TextWidth(window, ends.Text());
        if (width >= maxWidth)
            break;
    }
    return width < 0 ? TextWidth(window, ends.Text()) : width;
}

// Cuts `ends` down one character at a time until its text of `width` fits: the tail's leading
// components first, then the head; the text when nothing is left to cut.
wxString CutToWidth(PathEnds& ends, int width, wxWindow* window, int maxWidth)
{
    wxString& head = ends.head;
    wxString& tail = ends.tail;
    while (width > maxWidth)
    {
        const size_t tailSeparators = tail.Freq(ends.separator);
        if (tailSeparators > 1 || (tailSeparators == 1 && tail[0] != ends.separator))
            tail.erase(0, 1);
        else if (!head.empty())
            head.RemoveLast();
        else if (!tail.empty())
            tail.erase(0, 1);
        else
            break;
        width = TextWidth(window, ends.Text());
    }
    return ends.Text();
}

} // namespace

wxString ShortenEnd(const wxString& text, wxWindow* window, int maxWidth)
{
    bool cut = false;
    return CutEnd(text, window, maxWidth, cut);
}

wxString ShortenEndWithToolTip(const wxString& text, wxWindow* window, int maxWidth)
{
    bool cut = false;
    const wxString result = CutEnd(text, window, maxWidth, cut);
    window->SetToolTip(cut ? text : wxString());
    return result;
}

wxString ShortenMiddle(const wxString& text, wxWindow* window, int maxWidth)
{
    if (text.empty() || Fits(window, text, maxWidth))
        return text;

    const size_t half = text.length() / 2;
    wxString left = text.Left(half);
    wxString right = text.Mid(half);
    for (size_t pass = 1; !left.empty() || !right.empty(); ++pass)
    {
        // Odd passes cut the right part, even passes the left; a side that is used up leaves
        // the cutting to the other.
        const bool fromRight = left.empty() || (pass % 2 == 1 && !right.empty());
        if (fromRight)
            right.erase(0, 1);
        else
            left.RemoveLast();
        const wxString candidate = left + Ellipsis + right;
        if (Fits(window, candidate, maxWidth))
            return candidate;
    }
    return Ellipsis;
}

wxString ShortenPath(const wxString& path, wxWindow* window, int maxWidth)
{
    if (path.empty() || Fits(window, path, maxWidth))
        return path;

    PathEnds ends;
    ends.separator = wxFileName::GetPathSeparators()[0];
    const size_t split = AfterSeparator(path, ends.separator, path.Freq(ends.separator) / 2);
    const wxString left = path.Left(split);
    wxString right = path.Mid(split);
    if (!right.empty() && right.Last() == ends.separator)
        right.RemoveLast();

    const int width = TakeComponents(ends, left, right, window, maxWidth);
    return CutToWidth(ends, width, window, maxWidth);
}

} // namespace Helper
