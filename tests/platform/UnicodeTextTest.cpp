/*
 * Checks the text decoder and its UTF-8 and UTF-16 helpers against literal byte strings. One table
 * drives both DecodeText and DecodeTextToUtf8, with the expected UTF-8 built from the expected
 * code points through AppendUtf8. AppendUtf8 and the big-endian UTF-16 check then get tests of
 * their own, with refusals at the edges of the valid range.
 */
#include "platform/UnicodeText.h"

#include <gtest/gtest.h>

#include <string>

namespace
{

using Platform::MarkedEncodings;

// One input with its expected outcome; `text` is empty for refused input, since a refusal must
// also clear the output.
struct DecodeCase
{
    const char* what;
    std::string bytes;
    MarkedEncodings accepted;
    bool decodes;
    std::u32string text;
};

} // namespace

// The settings store takes UTF-16 by its mark, the hand-off file UTF-32 as well; both refuse
// rather than guess.
TEST(UnicodeText, DecodesByTheByteOrderMarkAndRefusesWhatIsNotClean)
{
    const auto u16 = MarkedEncodings::Utf16;
    const auto u32 = MarkedEncodings::Utf16And32;
    const std::string nul(1, '\0');
    // Inputs holding NUL bytes are given an explicit length, as a plain literal would end at the
    // first NUL. Literals such as "\xFF\xFE" "a\0" are split because "a" is a hex digit and would
    // be drawn into the escape. The pair D83D DE00 stands for 0x10000 + (0x3D << 10) + 0x200 =
    // U+1F600.
    const DecodeCase cases[] = {
        {"UTF-8 without a mark", "a\xC3\xA9\xF0\x9F\x98\x80", u16, true, U"a\u00E9\U0001F600"},
        {"UTF-8 with its mark", "\xEF\xBB\xBFx", u16, true, U"x"},
        {"empty", "", u16, true, U""},
        {"UTF-16 little-endian",
         std::string("\xFF\xFE"
                     "a\0",
                     4),
         u16, true, U"a"},
        {"UTF-16 big-endian pair", std::string("\xFE\xFF\xD8\x3D\xDE\x00", 6), u16, true,
         U"\U0001F600"},
        {"UTF-32 little-endian",
         std::string("\xFF\xFE\0\0"
                     "a\0\0\0",
                     8),
         u32, true, U"a"},
        {"UTF-32 big-endian", std::string("\0\0\xFE\xFF\0\0\0a", 8), u32, true, U"a"},
        {"UTF-32 where only UTF-16 is taken",
         std::string("\xFF\xFE\0\0"
                     "a\0\0\0",
                     8),
         u16, false, U""},
        {"UTF-8 U+0000", "a" + nul, u32, false, U""},
        {"overlong", "\xC0\xAF", u32, false, U""},
        {"UTF-8 surrogate", "\xED\xA0\x80", u32, false, U""},
        {"above U+10FFFF", "\xF4\x90\x80\x80", u32, false, U""},
        {"cut sequence", "a\xE2\x82", u32, false, U""},
        {"stray continuation", "\x80", u32, false, U""},
        {"UTF-16 odd length",
         std::string("\xFF\xFE"
                     "a\0b",
                     5),
         u32, false, U""},
        {"UTF-16 lone high surrogate", std::string("\xFF\xFE\x3D\xD8", 4), u32, false, U""},
        {"UTF-16 lone low surrogate", std::string("\xFF\xFE\x00\xDE", 4), u32, false, U""},
        {"UTF-16 U+0000", std::string("\xFE\xFF\0\0", 4), u32, false, U""},
        {"UTF-32 not whole units", std::string("\0\0\xFE\xFF\0\0", 6), u32, false, U""},
        {"UTF-32 surrogate", std::string("\0\0\xFE\xFF\0\0\xD8\0", 8), u32, false, U""},
        {"UTF-32 above U+10FFFF", std::string("\0\0\xFE\xFF\0\x11\0\0", 8), u32, false, U""},
    };
    for (const DecodeCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Starts non-empty so that a decoder which leaves its output untouched on refusal fails
        // the comparison.
        std::u32string text = U"left over";
        EXPECT_EQ(c.decodes, Platform::DecodeText(c.bytes, c.accepted, text));
        EXPECT_EQ(c.text, text);

        // The UTF-8 form is the same text, without a mark.
        std::string utf8 = "left over";
        std::string expected;
        for (const char32_t code : c.text)
            Platform::AppendUtf8(code, expected);
        EXPECT_EQ(c.decodes, Platform::DecodeTextToUtf8(c.bytes, c.accepted, utf8));
        EXPECT_EQ(expected, utf8);
    }
}

TEST(UnicodeText, AppendsOnlyScalarValuesOtherThanNul)
{
    std::string out;
    EXPECT_TRUE(Platform::AppendUtf8(U'\u20AC', out));
    EXPECT_TRUE(Platform::AppendUtf8(U'\U0010FFFF', out));
    EXPECT_EQ("\xE2\x82\xAC\xF4\x8F\xBF\xBF", out);
    // NUL, both ends of the surrogate range, and the first value past U+10FFFF.
    for (const char32_t refused :
         {char32_t(0), char32_t(0xD800), char32_t(0xDFFF), char32_t(0x110000)})
    {
        EXPECT_FALSE(Platform::AppendUtf8(refused, out)) << std::hex << refused;
    }
    // Three bytes for U+20AC and four for U+10FFFF; the refused values must have added nothing.
    EXPECT_EQ(7u, out.size());
}

TEST(UnicodeText, ChecksBigEndianUtf16Units)
{
    // The second argument counts 16-bit units, not bytes: these six bytes are three units, a
    // surrogate pair and "A". Passing 1 leaves the high surrogate alone.
    const unsigned char pair[] = {0xD8, 0x3D, 0xDE, 0x00, 0x00, 0x41};
    const unsigned char lone[] = {0x00, 0x41, 0xD8, 0x3D};
    const unsigned char nul[] = {0x00, 0x41, 0x00, 0x00};
    EXPECT_TRUE(Platform::IsCleanUtf16BigEndian(pair, 3));
    EXPECT_FALSE(Platform::IsCleanUtf16BigEndian(lone, 2));
    EXPECT_FALSE(Platform::IsCleanUtf16BigEndian(nul, 2));
    EXPECT_FALSE(Platform::IsCleanUtf16BigEndian(pair, 1)) << "a pair cut in two";
}
