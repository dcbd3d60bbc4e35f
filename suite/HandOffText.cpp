/*
 * Splits decoded text into lines with a parallel list of ending types, and encodes lines back,
 * with LineEnding giving the bytes that AppendLine adds.
 */
#include "suite/HandOffText.h"

#include "platform/UnicodeText.h"

namespace HandOffText
{

bool AppendLine(const wxString& line, const char* ending, std::string& out)
{
    for (const wxUniChar c : line)
    {
        const char32_t code = c.GetValue();
        // A break inside the line would read back as two lines.
        if (code == '\n' || code == '\r' || !Platform::AppendUtf8(code, out))
            return false;
    }
    out += ending;
    return true;
}

const char* LineEnding(wxTextFileType type)
{
    switch (type)
    {
    case wxTextFileType_None:
        return "";
    case wxTextFileType_Dos:
        return "\r\n";
    case wxTextFileType_Mac:
        return "\r";
    default:
        return "\n";
    }
}

void SplitLines(const std::u32string& text, std::vector<wxString>& lines,
                std::vector<wxTextFileType>& types)
{
    wxString line;
    size_t i = 0;
    while (i < text.size())
    {
        const char32_t c = text[i++];
        if (c != '\n' && c != '\r')
        {
            line += wxUniChar(static_cast<wxUint32>(c));
            continue;
        }
        wxTextFileType type = c == '\n' ? wxTextFileType_Unix : wxTextFileType_Mac;
        // CR LF is taken as one ending, so "a\r\nb" gives "a" (Dos) and "b" (None), with no empty
        // line between.
        if (c == '\r' && i < text.size() && text[i] == '\n')
        {
            ++i;
            type = wxTextFileType_Dos;
        }
        lines.push_back(line);
        types.push_back(type);
        line.clear();
    }
    // "a\n" leaves nothing here and gives one line; "\n\n" gives two empty ones.
    if (!line.empty())
    {
        lines.push_back(line);
        types.push_back(wxTextFileType_None);
    }
}

} // namespace HandOffText
