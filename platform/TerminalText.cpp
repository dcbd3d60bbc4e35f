/*
 * Walks the text once, decoding one UTF-8 sequence at a time: a printable one is copied as its
 * original bytes, the rest are written as backslash escapes. A sequence length of 0 from the
 * decoder marks a broken byte, which is escaped alone.
 */
#include "platform/TerminalText.h"

#include <cstdint>
#include <cstdio>

namespace Platform
{

namespace
{

// The length of the well-formed UTF-8 sequence at `i` and its code point; 0 when there is none
// (a stray continuation byte, a cut, overlong or surrogate form, a value above U+10FFFF).
size_t SequenceAt(const std::string& text, size_t i, std::uint32_t& code)
{
    const auto lead = static_cast<unsigned char>(text[i]);
    size_t length = 0;
    std::uint32_t smallest = 0;
    if (lead < 0x80)
    {
        code = lead;
        return 1;
    }
    if ((lead & 0xE0) == 0xC0)
    {
        length = 2;
        code = lead & 0x1Fu;
        smallest = 0x80;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        length = 3;
        code = lead & 0x0Fu;
        smallest = 0x800;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        length = 4;
        code = lead & 0x07u;
        smallest = 0x10000;
    }
    else
    {
        return 0;
    }
    // Written as a subtraction because `i` is below the size, so nothing can wrap; a sequence cut
    // off by the end of the text counts as broken.
    if (text.size() - i < length)
        return 0;
    for (size_t k = 1; k < length; ++k)
    {
        const auto next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        code = code << 6 | (next & 0x3Fu);
    }
    // The bits alone do not prove the form: C0 AF decodes to 0x2F, below the 0x80 a two-byte form
    // must reach, and is refused as overlong.
    if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

void AppendEscape(std::string& out, const char* format, unsigned value)
{
    char escaped[8];
    std::snprintf(escaped, sizeof escaped, format, value);
    out += escaped;
}

} // namespace

std::string EscapeControls(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();)
    {
        std::uint32_t code = 0;
        const size_t length = SequenceAt(text, i, code);
        if (length == 0)
        {
            // Only one byte is used up: in E2 41 the first becomes \xE2 and the 41 is still read
            // as "A".
            AppendEscape(out, "\\x%02X", static_cast<unsigned char>(text[i]));
            ++i;
            continue;
        }
        if (code == '\\')
            out += "\\\\";
        else if (code < 0x20 || code == 0x7F)
            AppendEscape(out, "\\x%02X", code);
        else if (code >= 0x80 && code <= 0x9F)
            AppendEscape(out, "\\u%04X", code);
        else
            out.append(text, i, length);
        i += length;
    }
    return out;
}

} // namespace Platform
