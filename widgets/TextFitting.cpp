#include "widgets/TextFitting.h"

#include <wx/filename.h>
#include <wx/window.h>

namespace Helper
{

namespace
{

const wxString kEllipsis = "...";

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
        const wxString candidate = kept + kEllipsis;
        if (Fits(window, candidate, maxWidth))
            return candidate;
    }
    return kEllipsis;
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
        const wxString candidate = left + kEllipsis + right;
        if (Fits(window, candidate, maxWidth))
            return candidate;
    }
    return kEllipsis;
}

wxString ShortenPath(const wxString& path, wxWindow* window, int maxWidth)
{
    if (path.empty() || Fits(window, path, maxWidth))
        return path;

    const wxUniChar separator = wxFileName::GetPathSeparators()[0];
    const size_t split = AfterSeparator(path, separator, path.Freq(separator) / 2);
    const wxString left = path.Left(split);
    wxString right = path.Mid(split);
    if (!right.empty() && right.Last() == separator)
        right.RemoveLast();

    wxString head;
    wxString tail;
    const auto candidateOf = [&] { return head + kEllipsis + tail + separator; };

    // Build up from both ends, the right first, until the candidate reaches the width.
    wxString restLeft = left;
    wxString restRight = right;
    wxString candidate = candidateOf();
    int width = -1; // of the candidate, once measured
    bool fromRight = true;
    while (!restLeft.empty() || !restRight.empty())
    {
        if (fromRight ? restRight.empty() : restLeft.empty())
            fromRight = !fromRight;
        if (fromRight)
        {
            const int at = restRight.Find(separator, true);
            tail = separator + (at == wxNOT_FOUND ? restRight : restRight.Mid(at + 1)) + tail;
            restRight = tail.length() < right.length() ? right.Left(right.length() - tail.length())
                                                       : wxString();
        }
        else
        {
            const int at = restLeft.Find(separator);
            head += (at == wxNOT_FOUND ? restLeft : restLeft.Left(at)) + separator;
            restLeft = head.length() < left.length() ? left.Right(left.length() - head.length())
                                                     : wxString();
        }
        fromRight = !fromRight;
        candidate = candidateOf();
        width = TextWidth(window, candidate);
        if (width >= maxWidth)
            break;
    }
    if (width < 0)
        width = TextWidth(window, candidate);

    // Cut down one character at a time: the tail's leading components first, then the head.
    while (width > maxWidth)
    {
        const size_t tailSeparators = tail.Freq(separator);
        if (tailSeparators > 1 || (tailSeparators == 1 && tail[0] != separator))
            tail.erase(0, 1);
        else if (!head.empty())
            head.RemoveLast();
        else if (!tail.empty())
            tail.erase(0, 1);
        else
            break;
        candidate = candidateOf();
        width = TextWidth(window, candidate);
    }
    return candidate;
}

} // namespace Helper
