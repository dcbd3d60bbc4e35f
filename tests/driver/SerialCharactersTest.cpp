// The serial check's character classes against GLib's Unicode tables, for every code point: what
// GLib calls unassigned or private use, a format character or a separator, is never shown, and
// what it calls a mark is a mark.
#include "driver/SerialCharacters.h"

#include <gtest/gtest.h>

#include <glib.h>

#include <string>

TEST(SerialCharacters, EveryCodePoint_AgreesWithTheSystemUnicodeTables)
{
    const std::string here =
        std::to_string(glib_major_version) + "." + std::to_string(glib_minor_version);
    if (here != SerialCharacters::TableSource())
        GTEST_SKIP() << "the table comes from GLib " << SerialCharacters::TableSource()
                     << ", this is GLib " << here
                     << ": regenerate it with driver/make-unassigned-table.c";
    using SerialCharacters::Kind;
    int wrong = 0;
    for (uint32_t cp = 0; cp <= 0x10FFFF; ++cp)
    {
        if (cp >= 0xD800 && cp <= 0xDFFF)
            continue;
        const Kind kind = SerialCharacters::Classify(cp);
        bool ok = true;
        switch (g_unichar_type(cp))
        {
        case G_UNICODE_CONTROL:
            ok = kind == Kind::Control;
            break;
        case G_UNICODE_SPACE_SEPARATOR:
            ok = kind == Kind::Space;
            break;
        // Marks that are default-ignorable (variation selectors, the grapheme joiner) are
        // invisible.
        case G_UNICODE_NON_SPACING_MARK:
        case G_UNICODE_SPACING_MARK:
        case G_UNICODE_ENCLOSING_MARK:
            ok = kind == Kind::Mark || kind == Kind::Invisible;
            break;
        case G_UNICODE_FORMAT:
        case G_UNICODE_LINE_SEPARATOR:
        case G_UNICODE_PARAGRAPH_SEPARATOR:
            ok = kind == Kind::Invisible;
            break;
        // Some default-ignorable code points are still unassigned: invisible either way.
        case G_UNICODE_UNASSIGNED:
        case G_UNICODE_PRIVATE_USE:
            ok = kind == Kind::NoGlyph || kind == Kind::Invisible;
            break;
        default:
            // The empty braille pattern is a symbol that fonts draw blank.
            ok = kind == Kind::Shown || kind == Kind::Invisible ||
                 (cp == 0x2800 && kind == Kind::Space);
            break;
        }
        if (!ok && ++wrong <= 20)
            ADD_FAILURE() << "U+" << std::hex << cp << " is of GLib's type " << std::dec
                          << g_unichar_type(cp) << " but classified " << static_cast<int>(kind);
    }
    EXPECT_EQ(wrong, 0);
}
