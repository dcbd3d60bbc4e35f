#include "platform/BundleInfo.h"

#include "platform/Processes.h"

#include <wx/ffile.h>
#include <wx/filefn.h>
#include <wx/log.h>

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace Platform
{

namespace
{

struct PlistFree
{
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

bool ReadWholeFile(const wxString& path, std::vector<char>& bytes)
{
    wxLogNull quiet;
    wxFFile file;
    if (!wxFileExists(path) || !file.Open(path, "rb"))
        return false;
    const wxFileOffset length = file.Length();
    if (length <= 0 || static_cast<std::uint64_t>(length) > UINT32_MAX)
        return false;
    bytes.resize(static_cast<size_t>(length));
    return file.Read(bytes.data(), bytes.size()) == bytes.size();
}

} // namespace

bool ReadBundleString(const wxString& bundlePath, const wxString& key, wxString& value)
{
    std::vector<char> bytes;
    if (!ReadWholeFile(bundlePath + "/Contents/Info.plist", bytes))
        return false;

    plist_t parsed = nullptr;
    plist_from_memory(bytes.data(), static_cast<std::uint32_t>(bytes.size()), &parsed);
    const PlistPtr root(parsed);
    if (!root || plist_get_node_type(root.get()) != PLIST_DICT)
        return false;

    const plist_t item = plist_dict_get_item(root.get(), key.utf8_str());
    if (!item || plist_get_node_type(item) != PLIST_STRING)
        return false;

    char* text = nullptr;
    plist_get_string_val(item, &text);
    if (!text)
        return false;
    value = wxString::FromUTF8(text);
    std::free(text);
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
