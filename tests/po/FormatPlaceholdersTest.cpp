/*
 * Pins down how format texts are read, first by exact results from a table, then by comparing
 * pairs of texts as a catalogue check would.
 */
#include "tests/po/FormatPlaceholders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The catalogue checks are only as good as this reading of format texts.
TEST(FormatPlaceholders, ReadsConversionsInArgumentOrder)
{
    using Kinds = std::vector<std::string>;
    // In "%d of %ld, %-5.2f%%" the flag, width and precision vanish, the "l" stays, and the
    // closing "%%" adds nothing.
    const struct
    {
        const char* text;
        Kinds expected;
    } cases[] = {
        {"Your ZEL Meridan (%s) can", {"s"}},
        {"no placeholder", {}},
        {"100%% done", {}},
        {"%d of %ld, %-5.2f%%", {"d", "ld", "f"}},
        {"%2$s before %1$d", {"d", "s"}},
        {"%y is no conversion", {"?y is no conversion"}},
        {"ends in %", {"?"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatPlaceholders(c.text), c.expected) << c.text;
}

TEST(FormatPlaceholders, DifferInKindAndCount)
{
    EXPECT_NE(FormatPlaceholders("(%s)"), FormatPlaceholders("(%d)"));
    EXPECT_NE(FormatPlaceholders("(%s)"), FormatPlaceholders("(%s) %s"));
    EXPECT_NE(FormatPlaceholders("(%s)"), FormatPlaceholders("(s)"));
    // Reordered numbered arguments compare equal, as translations may change word order.
    EXPECT_EQ(FormatPlaceholders("%1$s, %2$d"), FormatPlaceholders("%2$d: %1$s"));
}
