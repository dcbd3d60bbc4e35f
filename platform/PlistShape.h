// Checks on the bytes of an XML property list made before the library parses it (a binary
// one's are in BinaryPlistShape.h). The library recurses once per nesting level, copies an object
// for each reference to it, and cuts or asserts on strings that hold U+0000, so a list from an
// untrusted file must be bounded first. Any thread: nothing here keeps state.
#pragma once

#include <vector>

namespace Platform
{

// Elements (XML) or objects (binary) nested in one another, at most. The parser recurses once
// per level, so this bounds its stack; real lists nest fewer than ten.
constexpr int PlistMaxDepth = 64;

// Whether the elements of an XML list nest at most 64 deep, each closed by a tag of its own
// name. Comments, processing instructions and character data are skipped; a document type with
// an internal subset is refused, as no property list needs one. An unfinished tag passes: the
// parser refuses it without going deeper.
bool XmlListWithinLimits(const std::vector<char>& bytes);

} // namespace Platform
