/*
 * Feeds EscapeControls a table of strings and checks that readable text passes unchanged, while
 * control characters and malformed UTF-8 come out as visible escapes.
 */
#include "platform/TerminalText.h"

#include <gtest/gtest.h>

#include <string>

TEST(TerminalText, EscapesControlsAndBrokenBytesAndKeepsText)
{
    // Some literals are split after \x9B, because a hex escape would take the following 2 as
    // another digit.
    const struct
    {
        const char* what;
        // Not a C string, so that the U+0000 case keeps its 3 bytes.
        std::string text;
        std::string shown;
    } cases[] = {
        {"plain", "U7734 (1d6b:0104)", "U7734 (1d6b:0104)"},
        {"letters of other languages", "S\xC3\xA9rie \xE6\x97\xA5\xF0\x9F\x98\x80",
         "S\xC3\xA9rie \xE6\x97\xA5\xF0\x9F\x98\x80"},
        {"a colour sequence", "\x1b[31mred", "\\x1B[31mred"},
        {"a forged line", "x\r\nzel-meridan-agent: fake", "x\\x0D\\x0Azel-meridan-agent: fake"},
        {"tab, bell, DEL", "a\tb\a\x7f", "a\\x09b\\x07\\x7F"},
        {"U+0000", std::string("a\0b", 3), "a\\x00b"},
        {"C1 CSI as UTF-8",
         "\xC2\x9B"
         "2J",
         "\\u009B2J"},
        {"next line U+0085", "\xC2\x85", "\\u0085"},
        {"a lone 8-bit CSI byte",
         "\x9B"
         "2J",
         "\\x9B2J"},
        {"a cut sequence", "\xE6\x97", "\\xE6\\x97"},
        {"an overlong slash", "\xC0\xAF", "\\xC0\\xAF"},
        {"a surrogate", "\xED\xA0\x80", "\\xED\\xA0\\x80"},
        {"a backslash stands for itself", "\\x1B", "\\\\x1B"},
        {"empty", "", ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Doubling a typed backslash keeps it distinct from an escape made here.
        EXPECT_EQ(Platform::EscapeControls(c.text), c.shown);
    }
}
