/*
 * Turns the raw bytes of a text into UTF-8 without NUL, or refuses them. DecodeText picks the path
 * by the first bytes: after a UTF-16 mark, Utf16ToUtf8 joins units into code points and AppendUtf8
 * encodes each one; otherwise the text is taken over, minus a UTF-8 mark, and must pass
 * IsCleanUtf8. Nothing is repaired or replaced: a single bad sequence fails the whole input.
 */
#include "settings/Utf8Text.h"

namespace
{

const char* const Utf8Mark = "\xEF\xBB\xBF";

// UTF-16 after its byte-order mark, to UTF-8. Fails on an odd length, a lone surrogate or NUL.
bool Utf16ToUtf8(const std::string& bytes, size_t start, bool bigEndian, std::string* out)
{
    if ((bytes.size() - start) % 2 != 0)
        return false;
    out->reserve(bytes.size());
    const auto unit = [&](size_t i)
    {
        const auto first = static_cast<unsigned char>(bytes[i]);
        const auto second = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? char32_t(first << 8 | second) : char32_t(second << 8 | first);
    };
    for (size_t i = start; i < bytes.size(); i += 2)
    {
        char32_t code = unit(i);
        if (code >= 0xDC00 && code <= 0xDFFF)
            return false;
        if (code >= 0xD800 && code <= 0xDBFF)
        {
            if (i + 2 >= bytes.size())
                return false;
            const char32_t low = unit(i + 2);
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The low half is
            // then skipped in addition to the loop's own step.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        if (code == 0)
            return false;
        Helper::AppendUtf8(out, code);
    }
    return true;
}

} // namespace

namespace Helper
{

// Encodes without checking, so the caller must pass a valid code point. U+20AC takes three bytes:
// E2 82 AC.
void AppendUtf8(std::string* out, char32_t code)
{
    if (code < 0x80)
    {
        *out += static_cast<char>(code);
    }
    else if (code < 0x800)
    {
        *out += static_cast<char>(0xC0 | (code >> 6));
        *out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        *out += static_cast<char>(0xE0 | (code >> 12));
        *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        *out += static_cast<char>(0xF0 | (code >> 18));
        *out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        *out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        *out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

bool IsCleanUtf8(const std::string& text)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const unsigned char* const end = p + text.size();
    while (p < end)
    {
        const unsigned char c = *p;
        if (c == 0)
            return false;
        if (c < 0x80)
        {
            ++p;
            continue;
        }
        size_t length = 0;
        char32_t code = 0;
        // C0 and C1 fall through to the refusal because they could only start an overlong form, as
        // do 80 to BF, which only continue a character.
        if (c >= 0xC2 && c <= 0xDF)
        {
            length = 2;
            code = c & 0x1F;
        }
        else if (c >= 0xE0 && c <= 0xEF)
        {
            length = 3;
            code = c & 0x0F;
        }
        else if (c >= 0xF0 && c <= 0xF4)
        {
            length = 4;
            code = c & 0x07;
        }
        else
        {
            return false;
        }
        // Has to come before the loop, which would otherwise read past the end when a sequence is
        // cut short.
        if (static_cast<size_t>(end - p) < length)
            return false;
        for (size_t i = 1; i < length; ++i)
        {
            if ((p[i] & 0xC0) != 0x80)
                return false;
            code = code << 6 | (p[i] & 0x3F);
        }
        // Well-formed bit patterns can still be invalid: E0 80 80 gives 0, which needs just one
        // byte, and ED A0 80 gives the surrogate D800.
        const char32_t smallest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (code < smallest || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            return false;
        p += length;
    }
    return true;
}

bool DecodeText(const std::string& bytes, std::string* utf8)
{
    // The output is cleared before the input is read, so utf8 must not point to bytes itself.
    utf8->clear();
    if (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0)
        return Utf16ToUtf8(bytes, 2, bytes[0] == '\xFE', utf8);
    const size_t start = bytes.compare(0, 3, Utf8Mark) == 0 ? 3 : 0;
    utf8->assign(bytes, start, std::string::npos);
    if (IsCleanUtf8(*utf8))
        return true;
    utf8->clear();
    return false;
}

} // namespace Helper
