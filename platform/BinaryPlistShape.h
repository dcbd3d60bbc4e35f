// Checks on the bytes of a binary property list made before the library parses it, as
// PlistShape.h does for an XML one: the library recurses once per nesting level, copies an
// object for each reference to it, and cuts or asserts on strings that hold U+0000. Any thread:
// nothing here keeps state.
#pragma once

#include <vector>

namespace Platform
{

// Whether a binary list ("bplist00") has a trailer and offset table that lie inside it, and
// the objects reachable from its top nest at most 64 deep, hold no cycle, expand to at most
// 100,000 objects when every reference is copied, and hold no string with U+0000 or broken
// UTF-16. Each object is visited once, without recursion.
bool BinaryListWithinLimits(const std::vector<char>& bytes);

} // namespace Platform
