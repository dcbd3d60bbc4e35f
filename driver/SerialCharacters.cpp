#include "driver/SerialCharacters.h"

#include <algorithm>
#include <iterator>

namespace
{

struct Range
{
    uint32_t first;
    uint32_t last;
};

// Format characters, the line and paragraph separators, and the default-ignorable code points
// (those a renderer draws as nothing when it has no glyph for them).
const Range Invisible[] = {
    {0x00AD, 0x00AD},   {0x034F, 0x034F},   {0x0600, 0x0605},   {0x061C, 0x061C},
    {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},
    {0x115F, 0x1160},   {0x17B4, 0x17B5},   {0x180B, 0x180F},   {0x200B, 0x200F},
    {0x2028, 0x202E},   {0x2060, 0x206F},   {0x3164, 0x3164},   {0xFE00, 0xFE0F},
    {0xFEFF, 0xFEFF},   {0xFFA0, 0xFFA0},   {0xFFF0, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A},
    {0xE0000, 0xE0FFF}};

// The space separators, and the braille pattern without dots, which fonts draw as a blank.
const Range Spaces[] = {{0x0020, 0x0020}, {0x00A0, 0x00A0}, {0x1680, 0x1680}, {0x2000, 0x200A},
                        {0x202F, 0x202F}, {0x205F, 0x205F}, {0x2800, 0x2800}, {0x3000, 0x3000}};

const Range NoGlyph[] = {
#include "driver/UnassignedTable.inc"
};

const Range Marks[] = {
#include "driver/MarkTable.inc"
};
static_assert(sizeof ZEL_MARK_TABLE_GLIB == sizeof ZEL_UNASSIGNED_TABLE_GLIB,
              "both tables come from one GLib");

template <size_t N> bool In(const Range (&ranges)[N], uint32_t cp)
{
    // The first range that does not end before cp.
    const Range* found = std::lower_bound(std::begin(ranges), std::end(ranges), cp,
                                          [](const Range& r, uint32_t c) { return r.last < c; });
    return found != std::end(ranges) && found->first <= cp;
}

} // namespace

namespace SerialCharacters
{

Kind Classify(uint32_t cp)
{
    if (cp < 0x20 || (cp >= 0x7F && cp < 0xA0))
        return Kind::Control;
    if (In(Spaces, cp))
        return Kind::Space;
    if (In(Invisible, cp))
        return Kind::Invisible;
    if (In(NoGlyph, cp))
        return Kind::NoGlyph;
    if (In(Marks, cp))
        return Kind::Mark;
    return Kind::Shown;
}

const char* TableSource()
{
    return ZEL_UNASSIGNED_TABLE_GLIB;
}

} // namespace SerialCharacters
