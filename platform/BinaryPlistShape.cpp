#include "platform/BinaryPlistShape.h"

#include "platform/PlistShape.h"
#include "platform/UnicodeText.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Platform
{

namespace
{

// Objects the parser would make: it copies an object once for each reference to it, so a small
// file of shared references could otherwise expand beyond any memory.
constexpr std::uint64_t MaxBinaryNodes = 100000;

// The fields of a binary list's trailer that say where its objects are.
struct BinaryLayout
{
    const unsigned char* data = nullptr;
    std::uint64_t size = 0;
    unsigned offsetSize = 0;
    unsigned refSize = 0;
    std::uint64_t objectCount = 0;
    std::uint64_t topObject = 0;
    std::uint64_t tableOffset = 0;
};

std::uint64_t ReadBigEndian(const unsigned char* at, unsigned size)
{
    std::uint64_t value = 0;
    for (unsigned i = 0; i < size; ++i)
        value = (value << 8) | at[i];
    return value;
}

bool ReadLayout(const std::vector<char>& bytes, BinaryLayout& layout)
{
    const std::uint64_t headerSize = 8;
    const std::uint64_t trailerSize = 32;
    if (bytes.size() < headerSize + trailerSize)
        return false;
    layout.data = reinterpret_cast<const unsigned char*>(bytes.data());
    layout.size = bytes.size();
    const unsigned char* trailer = layout.data + layout.size - trailerSize;
    layout.offsetSize = trailer[6];
    layout.refSize = trailer[7];
    layout.objectCount = ReadBigEndian(trailer + 8, 8);
    layout.topObject = ReadBigEndian(trailer + 16, 8);
    layout.tableOffset = ReadBigEndian(trailer + 24, 8);
    const std::uint64_t tableEnd = layout.size - trailerSize;
    return layout.offsetSize >= 1 && layout.offsetSize <= 8 && layout.refSize >= 1 &&
           layout.refSize <= 8 && layout.objectCount >= 1 &&
           layout.topObject < layout.objectCount && layout.tableOffset >= headerSize &&
           layout.tableOffset <= tableEnd &&
           layout.objectCount <= (tableEnd - layout.tableOffset) / layout.offsetSize;
}

// Whether the `count` UTF-16 code units at `at` lie inside the object area, pair every
// surrogate and hold no U+0000: the library turns a lone surrogate into a string that says
// nothing of the damage, and asserts on U+0000.
bool Utf16WithinFile(const BinaryLayout& layout, std::uint64_t at, std::uint64_t count)
{
    return count <= (layout.tableOffset - at) / 2 &&
           IsCleanUtf16BigEndian(layout.data + at, static_cast<size_t>(count));
}

// The references held by object `index` when it is a container (array, set or dictionary, whose
// keys count too), all checked to lie inside the file and name an object; false for a malformed
// container, for a string that holds U+0000 (the library cuts an ASCII one there) and for broken
// UTF-16. Other objects hold none.
bool ReadReferences(const BinaryLayout& layout, std::uint64_t index,
                    std::vector<std::uint64_t>& references)
{
    references.clear();
    const std::uint64_t offset = ReadBigEndian(
        layout.data + layout.tableOffset + index * layout.offsetSize, layout.offsetSize);
    if (offset < 8 || offset >= layout.tableOffset)
        return false;
    std::uint64_t at = offset;
    const unsigned marker = layout.data[at++];
    const unsigned type = marker >> 4;
    if (type != 0x5 && type != 0x6 && type != 0xA && type != 0xC && type != 0xD)
        return true;
    std::uint64_t count = marker & 0xF;
    if (count == 0xF)
    {
        if (at >= layout.tableOffset || (layout.data[at] >> 4) != 0x1)
            return false;
        const unsigned size = 1u << (layout.data[at] & 0xF);
        ++at;
        if (size > 8 || size > layout.tableOffset - at)
            return false;
        count = ReadBigEndian(layout.data + at, size);
        at += size;
    }
    if (type == 0x5)
        return count <= layout.tableOffset - at &&
               !std::memchr(layout.data + at, '\0', static_cast<size_t>(count));
    if (type == 0x6)
        return Utf16WithinFile(layout, at, count);
    if (type == 0xD)
    {
        if (count > UINT64_MAX / 2)
            return false;
        count *= 2;
    }
    if (count > (layout.tableOffset - at) / layout.refSize)
        return false;
    references.reserve(static_cast<size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i)
    {
        const std::uint64_t reference = ReadBigEndian(layout.data + at, layout.refSize);
        if (reference >= layout.objectCount)
            return false;
        references.push_back(reference);
        at += layout.refSize;
    }
    return true;
}

// Walks the objects reachable from a binary list's top, depth first and without recursion,
// visiting each once: a reference to an object still open is a cycle, one to a finished object
// adds what that object expands to.
class ObjectWalk
{
public:
    explicit ObjectWalk(const BinaryLayout& layout)
        : m_layout(layout), m_state(static_cast<size_t>(layout.objectCount), Unseen),
          m_expanded(static_cast<size_t>(layout.objectCount), 0)
    {
    }

    // False as soon as an object is malformed or a limit is passed.
    bool Run()
    {
        if (!Enter(m_layout.topObject))
            return false;
        while (!m_stack.empty())
        {
            Frame& frame = m_stack.back();
            const bool ok = frame.next == frame.references.size()
                                ? Leave()
                                : Visit(frame.references[frame.next++]);
            if (!ok)
                return false;
        }
        return true;
    }

private:
    enum : unsigned char
    {
        Unseen,
        Open,
        Done
    };

    struct Frame
    {
        std::uint64_t index;
        std::vector<std::uint64_t> references;
        size_t next;
        // Objects the parser makes for this one, itself and its copied content included.
        std::uint64_t expanded;
    };

    bool Enter(std::uint64_t index)
    {
        if (m_stack.size() >= static_cast<size_t>(PlistMaxDepth))
            return false;
        Frame frame{index, {}, 0, 1};
        if (!ReadReferences(m_layout, index, frame.references))
            return false;
        m_state[static_cast<size_t>(index)] = Open;
        m_stack.push_back(std::move(frame));
        return true;
    }

    // Finishes the innermost object and counts what it expands to in its parent.
    bool Leave()
    {
        const Frame& frame = m_stack.back();
        m_state[static_cast<size_t>(frame.index)] = Done;
        m_expanded[static_cast<size_t>(frame.index)] = frame.expanded;
        const std::uint64_t total = frame.expanded;
        m_stack.pop_back();
        return m_stack.empty() || Count(total);
    }

    bool Visit(std::uint64_t child)
    {
        switch (m_state[static_cast<size_t>(child)])
        {
        case Open:
            return false;
        case Done:
            return Count(m_expanded[static_cast<size_t>(child)]);
        default:
            return Enter(child);
        }
    }

    bool Count(std::uint64_t objects)
    {
        m_stack.back().expanded += objects;
        return m_stack.back().expanded <= MaxBinaryNodes;
    }

    const BinaryLayout& m_layout;
    std::vector<unsigned char> m_state;
    std::vector<std::uint64_t> m_expanded;
    std::vector<Frame> m_stack;
};

} // namespace

bool BinaryListWithinLimits(const std::vector<char>& bytes)
{
    BinaryLayout layout;
    return ReadLayout(bytes, layout) && ObjectWalk(layout).Run();
}

} // namespace Platform
