#include "platform/BundleInfo.h"

#include "platform/PlistShape.h"
#include "platform/Processes.h"

#include <plist/plist.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace Platform
{

namespace
{

// An Info.plist holds a few kilobytes; anything near this is not one.
constexpr size_t kMaxListBytes = 1024 * 1024;

struct PlistFree
{
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

// Reads a regular file of at most kMaxListBytes without following it into a FIFO or device.
bool ReadListFile(const wxString& path, std::vector<char>& bytes)
{
    const wxCharBuffer name = path.fn_str();
    if (!name.data() || name.length() == 0)
        return false;
    // Non-blocking, so that opening a FIFO put in the list's place returns at once.
    const int fd = ::open(name.data(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0 &&
              static_cast<std::uint64_t>(info.st_size) <= kMaxListBytes;
    if (ok)
    {
        // Room for what fstat saw and one byte more; a file that grew since gets room up to one
        // byte beyond the limit, which then shows it is too big.
        bytes.resize(static_cast<size_t>(info.st_size) + 1);
        size_t total = 0;
        for (;;)
        {
            if (total == bytes.size())
            {
                if (bytes.size() > kMaxListBytes)
                    break;
                bytes.resize(kMaxListBytes + 1);
            }
            const ssize_t got = ::read(fd, bytes.data() + total, bytes.size() - total);
            if (got < 0 && errno == EINTR)
                continue;
            if (got <= 0)
            {
                ok = got == 0;
                break;
            }
            total += static_cast<size_t>(got);
        }
        ok = ok && total > 0 && total <= kMaxListBytes;
        bytes.resize(total);
    }
    ::close(fd);
    return ok;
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
