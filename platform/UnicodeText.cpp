/*
 * Turns bytes into code points along one chain: the byte-order mark picks a UTF-8, UTF-16 or
 * UTF-32 walker, which validates each code point and passes it to a callback. The callback decides
 * the product: a UTF-32 string, a UTF-8 string, or nothing where only validity is asked. A walker
 * stops at the first fault, when the callback has already taken what came before it, so the
 * decoders clear their output on failure.
 */
#include "platform/UnicodeText.h"

#include <cstdint>
#include <cstring>

namespace Platform
{

namespace
{

// The literal adds a terminating zero, so comparisons give the length 3 themselves.
const char Utf8Mark[] = "\xEF\xBB\xBF";

// Reads code units of one width and byte order from a byte range.
struct Units
{
    // Borrowed, not owned; `count` is in units of `width` bytes, not in bytes.
    const unsigned char* data;
    size_t count;
    unsigned width;
    bool bigEndian;

    char32_t At(size_t index) const
    {
        const unsigned char* unit = data + index * width;
        std::uint32_t value = 0;
        // Takes the most significant byte first in either order: the little-endian pair 41 00 is
        // read at index 1, then 0, giving 0x0041.
        for (unsigned i = 0; i < width; ++i)
            value = value << 8 | unit[bigEndian ? i : width - 1 - i];
        return value;
    }
};

// Calls `take` with each code point of UTF-16 `units`; false at a lone surrogate or U+0000.
template <typename Take> bool ForEachUtf16(const Units& units, Take take)
{
    for (size_t i = 0; i < units.count; ++i)
    {
        char32_t code = units.At(i);
        // A low surrogate met here has no high one before it, since a proper pair uses up both
        // units below.
        if (code >= 0xDC00 && code <= 0xDFFF)
            return false;
        if (code >= 0xD800 && code <= 0xDBFF)
        {
            // Steps on to the partner; a high surrogate in the last unit has none.
            if (++i == units.count)
                return false;
            const char32_t low = units.At(i);
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
        }
        if (code == 0)
            return false;
        take(code);
    }
    return true;
}

template <typename Take> bool ForEachUtf32(const Units& units, Take take)
{
    for (size_t i = 0; i < units.count; ++i)
    {
        const char32_t code = units.At(i);
        if (code == 0 || !IsScalarValue(code))
            return false;
        take(code);
    }
    return true;
}

// The length of the UTF-8 sequence that `lead` starts, with the bits it contributes and the
// smallest code point that length may carry; 0 for a byte no sequence starts with.
size_t SequenceLength(unsigned char lead, char32_t& bits, char32_t& least)
{
    if (lead < 0x80)
    {
        bits = lead;
        least = 0;
        return 1;
    }
    // C0 and C1 could start only overlong forms, so the range begins at C2; likewise F5 and above
    // could start only values past U+10FFFF.
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        bits = lead & 0x1F;
        least = 0x80;
        return 2;
    }
    if (lead >= 0xE0 && lead <= 0xEF)
    {
        bits = lead & 0x0F;
        least = 0x800;
        return 3;
    }
    if (lead >= 0xF0 && lead <= 0xF4)
    {
        bits = lead & 0x07;
        least = 0x10000;
        return 4;
    }
    return 0;
}

template <typename Take> bool ForEachUtf8(const unsigned char* data, size_t size, Take take)
{
    size_t i = 0;
    while (i < size)
    {
        char32_t code = 0;
        char32_t least = 0;
        const size_t length = SequenceLength(data[i], code, least);
        // `i` is below `size` here, so the subtraction cannot wrap, and the loop below stays
        // inside the data.
        if (length == 0 || length > size - i)
            return false;
        for (size_t k = 1; k < length; ++k)
        {
            if ((data[i + k] & 0xC0) != 0x80)
                return false;
            code = code << 6 | (data[i + k] & 0x3F);
        }
        // The lead byte does not settle these: E0 9F BF gives 0x7FF, below 0x800; ED A0 80 gives
        // the surrogate 0xD800; F4 90 80 80 gives 0x110000.
        if (code == 0 || code < least || !IsScalarValue(code))
            return false;
        take(code);
        i += length;
    }
    return true;
}

template <typename Take>
bool ForEachCodePoint(const std::string& bytes, MarkedEncodings accepted, Take take)
{
    const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
    const size_t size = bytes.size();
    const auto starts = [&](const char* mark, size_t length)
    { return size >= length && std::memcmp(data, mark, length) == 0; };
    // A UTF-32 mark in little-endian order begins like UTF-16's: it is tried first.
    if (accepted == MarkedEncodings::Utf16And32 &&
        (starts("\xFF\xFE\0\0", 4) || starts("\0\0\xFE\xFF", 4)))
    {
        // The mark is itself one of the size / 4 units, hence the minus one: 12 bytes leave two
        // units. It has matched four bytes, so the count cannot go below zero. A first byte of 0
        // means the big-endian mark.
        return size % 4 == 0 && ForEachUtf32({data + 4, size / 4 - 1, 4, data[0] == 0}, take);
    }
    // When only UTF-16 is accepted, FF FE 00 00 comes here as a little-endian mark followed by
    // U+0000, and is refused for that.
    if (starts("\xFF\xFE", 2) || starts("\xFE\xFF", 2))
        return size % 2 == 0 && ForEachUtf16({data + 2, size / 2 - 1, 2, data[0] == 0xFE}, take);
    // Without any mark the bytes are taken as UTF-8; empty input succeeds as empty text.
    const size_t mark = starts(Utf8Mark, 3) ? 3 : 0;
    return ForEachUtf8(data + mark, size - mark, take);
}

} // namespace

bool IsScalarValue(char32_t code)
{
    return code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF);
}

bool AppendUtf8(char32_t code, std::string& out)
{
    if (code == 0 || !IsScalarValue(code))
        return false;
    // The first byte tells the length and the others carry six bits each: U+20AC takes the
    // three-byte branch and becomes E2 82 AC.
    if (code < 0x80)
    {
        out += static_cast<char>(code);
    }
    else if (code < 0x800)
    {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else if (code < 0x10000)
    {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    else
    {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
    return true;
}

bool DecodeText(const std::string& bytes, MarkedEncodings accepted, std::u32string& text)
{
    text.clear();
    if (ForEachCodePoint(bytes, accepted, [&](char32_t code) { text += code; }))
        return true;
    text.clear();
    return false;
}

bool DecodeTextToUtf8(const std::string& bytes, MarkedEncodings accepted, std::string& utf8)
{
    utf8.clear();
    // Enough for UTF-8 input; UTF-16 can outgrow it, as a two-byte unit may need three bytes.
    utf8.reserve(bytes.size());
    // The result of AppendUtf8 can be ignored, because the walkers have already refused the code
    // points it refuses.
    if (ForEachCodePoint(bytes, accepted, [&](char32_t code) { AppendUtf8(code, utf8); }))
        return true;
    utf8.clear();
    return false;
}

bool IsCleanUtf8(const std::string& text)
{
    return ForEachUtf8(reinterpret_cast<const unsigned char*>(text.data()), text.size(),
                       [](char32_t) {});
}

bool IsCleanUtf16BigEndian(const unsigned char* units, size_t count)
{
    // Units are assembled byte by byte, so `units` needs no alignment.
    return ForEachUtf16({units, count, 2, true}, [](char32_t) {});
}

} // namespace Platform
