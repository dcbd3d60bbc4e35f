#include "widgets/TextWrapping.h"

#include <wx/tokenzr.h>
#include <wx/window.h>

#include <vector>

namespace
{

bool IsWrittenWithoutSpaces(wxUniChar c)
{
    const wxUint32 code = c.GetValue();
    return (code >= 0x3000 && code <= 0x30FF) || (code >= 0x3400 && code <= 0x4DBF) ||
           (code >= 0x4E00 && code <= 0x9FFF) || (code >= 0xF900 && code <= 0xFAFF) ||
           (code >= 0xFF00 && code <= 0xFFEF);
}

// Characters a line must not start with.
bool IsClosing(wxUniChar c)
{
    static const wxString closing =
        wxString::FromUTF8(
            "\xE3\x80\x81\xE3\x80\x82\xEF\xBC\x8C\xEF\xBC\x8E\xEF\xBC\x81\xEF\xBC\x9F\xEF\xBC\x89"
            "\xE3\x80\x8D\xE3\x80\x8F\xE3\x80\x91\xE3\x83\xBC\xE3\x81\x81\xE3\x81\x83\xE3\x81\x85"
            "\xE3\x81\x87\xE3\x81\x89\xE3\x81\xA3\xE3\x82\x83\xE3\x82\x85\xE3\x82\x87\xE3\x83\x83"
            "\xEF\xBC\x9A\xEF\xBC\x9B") +
        ".,;:!?)]}%";
    return closing.Find(c) != wxNOT_FOUND;
}

// Characters a line must not end with.
bool IsOpening(wxUniChar c)
{
    static const wxString opening =
        wxString::FromUTF8("\xEF\xBC\x88\xE3\x80\x8C\xE3\x80\x8E\xE3\x80\x90") + "([{";
    return opening.Find(c) != wxNOT_FOUND;
}

struct Unit
{
    wxString text;
    bool spaceBefore; // a space separated it from the unit before
};

// Splits a paragraph into the pieces a line may break between: words, and single characters of
// the scripts written without spaces, with punctuation kept on the right side of each break.
std::vector<Unit> SplitIntoUnits(const wxString& paragraph)
{
    std::vector<Unit> units;
    bool spaceBefore = false;
    bool glueNext = false; // the last unit ends with an opening bracket
    for (wxString::const_iterator it = paragraph.begin(); it != paragraph.end(); ++it)
    {
        const wxUniChar c = *it;
        if (c == ' ')
        {
            spaceBefore = true;
            glueNext = false;
            continue;
        }
        const bool alone = IsWrittenWithoutSpaces(c) && !IsClosing(c);
        const bool startsUnit = units.empty() || spaceBefore ||
                                (!glueNext && !IsClosing(c) &&
                                 (alone || IsWrittenWithoutSpaces(units.back().text.Last())));
        if (startsUnit)
            units.push_back({wxString(c), spaceBefore});
        else
            units.back().text += c;
        spaceBefore = false;
        glueNext = IsOpening(c);
    }
    return units;
}

// The window's text extent, each text measured once in a row: the greedy fill asks again for
// the line it has just measured, and every measurement lays the text out afresh (most of a new
// sentence's time on the main thread).
class LineMeasure
{
public:
    explicit LineMeasure(const wxWindow* window) : m_window(window) {}

    int Width(const wxString& text)
    {
        for (const Measured& measured : m_last)
        {
            if (measured.valid && measured.text == text)
                return measured.width;
        }
        Measured& slot = m_last[m_next];
        m_next = (m_next + 1) % 2;
        slot.text = text;
        slot.width = m_window->GetTextExtent(text).GetWidth();
        slot.valid = true;
        return slot.width;
    }

private:
    struct Measured
    {
        wxString text;
        int width = 0;
        bool valid = false;
    };

    const wxWindow* m_window;
    // The candidate line and the word on its own: the two the fill may ask for next.
    Measured m_last[2];
    size_t m_next = 0;
};

// The number of leading characters of `text` that fit `width`, at least one.
size_t FittingPrefixLength(LineMeasure& measure, const wxString& text, int width)
{
    size_t length = 1;
    while (length < text.length() && measure.Width(text.Left(length + 1)) <= width)
        ++length;
    return length;
}

} // namespace

namespace Widgets
{

wxString WrapText(const wxWindow* window, const wxString& text, int width)
{
    LineMeasure measure(window);
    wxString wrapped;
    wxStringTokenizer paragraphs(text, "\n", wxTOKEN_RET_EMPTY_ALL);
    bool firstParagraph = true;
    while (paragraphs.HasMoreTokens())
    {
        if (!firstParagraph)
            wrapped += '\n';
        firstParagraph = false;

        wxString line;
        for (const Unit& unit : SplitIntoUnits(paragraphs.GetNextToken()))
        {
            const wxString candidate =
                line.empty() ? unit.text : line + (unit.spaceBefore ? " " : "") + unit.text;
            // A word wider than the whole width (a long serial number) would be clipped on any
            // line: it goes on where the line has room and is broken where the width ends, which
            // keeps the text as short as it can be.
            if (line.empty() || measure.Width(candidate) <= width ||
                measure.Width(unit.text) > width)
            {
                line = candidate;
            }
            else
            {
                wrapped += line + '\n';
                line = unit.text;
            }
            while (line.length() > 1 && measure.Width(line) > width)
            {
                const size_t fits = FittingPrefixLength(measure, line, width);
                wxString piece = line.Left(fits);
                line = line.Mid(fits);
                // A break that falls on the space before the word drops that space.
                piece.Trim(true);
                line.Trim(false);
                wrapped += piece + '\n';
            }
        }
        wrapped += line;
    }
    return wrapped;
}

} // namespace Widgets
