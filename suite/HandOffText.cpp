#include "suite/HandOffText.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace HandOffText
{

namespace
{

bool IsScalarValue(std::uint32_t c)
{
    return c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF);
}

// Appends `c` in UTF-8; false for what no line can carry faithfully.
bool AppendUtf8(std::uint32_t c, std::string& out)
{
    if (c == 0 || c == '\n' || c == '\r' || !IsScalarValue(c))
        return false;
    if (c < 0x80)
        out += static_cast<char>(c);
    else if (c < 0x800)
    {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else if (c < 0x10000)
    {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
    return true;
}

} // namespace

bool Decode(const std::string& bytes, std::u32string& text)
{
    text.clear();
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    const auto starts = [&](const char* mark, size_t length)
    { return size >= length && std::memcmp(data, mark, length) == 0; };

    if (starts("\xFF\xFE\0\0", 4) || starts("\0\0\xFE\xFF", 4))
    {
        const bool little = data[0] == 0xFF;
        if (size % 4 != 0)
            return false;
        for (size_t i = 4; i < size; i += 4)
        {
            const std::uint32_t c =
                little ? (std::uint32_t{data[i + 3]} << 24 | std::uint32_t{data[i + 2]} << 16 |
                          std::uint32_t{data[i + 1]} << 8 | data[i])
                       : (std::uint32_t{data[i]} << 24 | std::uint32_t{data[i + 1]} << 16 |
                          std::uint32_t{data[i + 2]} << 8 | data[i + 3]);
            if (c == 0 || !IsScalarValue(c))
                return false;
            text += static_cast<char32_t>(c);
        }
        return true;
    }
    if (starts("\xFF\xFE", 2) || starts("\xFE\xFF", 2))
    {
        const bool little = data[0] == 0xFF;
        if (size % 2 != 0)
            return false;
        const auto unit = [&](size_t i)
        {
            return little ? static_cast<std::uint32_t>(data[i + 1] << 8 | data[i])
                          : static_cast<std::uint32_t>(data[i] << 8 | data[i + 1]);
        };
        for (size_t i = 2; i < size; i += 2)
        {
            std::uint32_t c = unit(i);
            if (c >= 0xDC00 && c <= 0xDFFF)
                return false;
            if (c >= 0xD800 && c <= 0xDBFF)
            {
                i += 2;
                if (i >= size)
                    return false;
                const std::uint32_t low = unit(i);
                if (low < 0xDC00 || low > 0xDFFF)
                    return false;
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            }
            if (c == 0)
                return false;
            text += static_cast<char32_t>(c);
        }
        return true;
    }

    // UTF-8, strictly: no overlong forms, no surrogates, nothing above U+10FFFF.
    size_t i = starts("\xEF\xBB\xBF", 3) ? 3 : 0;
    while (i < size)
    {
        const unsigned char lead = data[i];
        std::uint32_t c;
        size_t length;
        std::uint32_t least;
        if (lead < 0x80)
        {
            c = lead;
            length = 1;
            least = 0;
        }
        else if (lead >= 0xC2 && lead <= 0xDF)
        {
            c = lead & 0x1F;
            length = 2;
            least = 0x80;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            c = lead & 0x0F;
            length = 3;
            least = 0x800;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            c = lead & 0x07;
            length = 4;
            least = 0x10000;
        }
        else
            return false;
        if (length > size - i)
            return false;
        for (size_t k = 1; k < length; ++k)
        {
            const unsigned char next = data[i + k];
            if ((next & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (next & 0x3F);
        }
        if (c == 0 || c < least || !IsScalarValue(c))
            return false;
        text += static_cast<char32_t>(c);
        i += length;
    }
    return true;
}

bool AppendLine(const wxString& line, const char* ending, std::string& out)
{
    for (wxString::const_iterator it = line.begin(); it != line.end(); ++it)
    {
        if (!AppendUtf8(static_cast<std::uint32_t>((*it).GetValue()), out))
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
        if (c == '\r' && i < text.size() && text[i] == '\n')
        {
            ++i;
            type = wxTextFileType_Dos;
        }
        lines.push_back(line);
        types.push_back(type);
        line.clear();
    }
    if (!line.empty())
    {
        lines.push_back(line);
        types.push_back(wxTextFileType_None);
    }
}

} // namespace HandOffText
