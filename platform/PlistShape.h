// Checks on the bytes of a property list made before the library parses them. The library
// recurses once per nesting level, copies an object for each reference to it, and cuts or
// asserts on strings that hold U+0000, so a list from an untrusted file must be bounded first.
// Any thread: nothing here keeps state.
#pragma once

#include <vector>

namespace Platform
{

// Whether the elements of an XML list nest at most 64 deep, each closed by a tag of its own
// name. Comments, processing instructions and character data are skipped; a document type with
// an internal subset is refused, as no property list needs one. An unfinished tag passes: the
// parser refuses it without going deeper.
bool XmlListWithinLimits(const std::vector<char>& bytes);

// Whether a binary list ("bplist00") has a trailer and offset table that lie inside it, and
// the objects reachable from its top nest at most 64 deep, hold no cycle, expand to at most
// 100,000 objects when every reference is copied, and hold no string with U+0000 or broken
// UTF-16. Each object is visited once, without recursion.
bool BinaryListWithinLimits(const std::vector<char>& bytes);

} // namespace Platform
