#include "platform/BundleInfo.h"

#include "platform/BinaryPlistShape.h"
#include "platform/PlistShape.h"
#include "platform/Processes.h"
#include "platform/RegularFile.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{

namespace
{

// An Info.plist holds a few kilobytes; anything near this is not one.
constexpr size_t MaxListBytes = 1024 * 1024;

struct PlistFree
{
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// Reads a regular file of at most MaxListBytes without following it into a FIFO or device.
bool ReadListFile(const wxString& path, std::vector<char>& bytes)
{
    const wxCharBuffer name = path.fn_str();
    std::string content;
    if (!name.data() || name.length() == 0 ||
        ReadRegularFile(AT_FDCWD, name.data(), 0, MaxListBytes, content) != FileRead::Read ||
        content.empty())
        return false;
    bytes.assign(content.begin(), content.end());
    return true;
}

bool IsBinaryList(const std::vector<char>& bytes)
{
    return bytes.size() >= 8 && std::memcmp(bytes.data(), "bplist00", 8) == 0;
}

} // namespace

bool ReadBundleString(const wxString& bundlePath, const wxString& key, wxString& value)
{
    std::vector<char> bytes;
    if (!ReadListFile(bundlePath + "/Contents/Info.plist", bytes))
        return false;

    // The parser recurses without a bound: its input is checked first.
    plist_t parsed = nullptr;
    const auto length = static_cast<std::uint32_t>(bytes.size());
    if (IsBinaryList(bytes))
    {
        if (!BinaryListWithinLimits(bytes))
            return false;
        plist_from_bin(bytes.data(), length, &parsed);
    }
    else
    {
        if (!XmlListWithinLimits(bytes))
            return false;
        plist_from_xml(bytes.data(), length, &parsed);
    }
    const PlistPtr root(parsed);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return false;

    const plist_t item = plist_dict_get_item(root.get(), key.utf8_str());
    if (!item || plist_get_node_type(item) != PLIST_STRING)
        return false;

    // The string is taken with its length: the library asserts on copying one that holds U+0000,
    // and no name or version may hold it anyway.
    std::uint64_t size = 0;
    const char* text = plist_get_string_ptr(item, &size);
    if (!text || std::memchr(text, '\0', static_cast<size_t>(size)))
        return false;
    const wxString decoded = wxString::FromUTF8(text, static_cast<size_t>(size));
    if (decoded.empty() && size != 0)
        return false;
    value = decoded;
    return true;
}

wxString RemoveLastPathComponents(const wxString& path, int count)
{
    wxString result = path;
    for (int i = 0; i < count; ++i)
        result = result.BeforeLast('/');
    return result;
}

wxString GetMainBundlePath()
{
    const wxString executable = GetExecutablePath();
    if (executable.empty())
        return wxString();
    return RemoveLastPathComponents(executable, 3);
}

} // namespace Platform
