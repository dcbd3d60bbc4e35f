/*
 * Converts folder paths between wxString and the bytes the folder functions use, refusing those
 * that come out empty.
 */
#include "platform/PrivateFolder.h"

#include "platform/RuntimeFolder.h"

#include <string>

namespace Platform
{

bool EnsurePrivateFolder(const wxString& path)
{
    // A path that cannot be converted yields no bytes and is refused before anything is created.
    const wxCharBuffer bytes = path.fn_str();
    if (path.empty() || !bytes.data() || bytes.length() == 0)
        return false;
    return MakePrivateFolder(std::string(bytes.data(), bytes.length()));
}

bool GetPrivateTempFolder(wxString& path)
{
    const std::string folder = FindRuntimeFolder();
    if (folder.empty())
        return false;
    const wxString name(folder.c_str(), *wxConvFileName);
    if (name.empty())
        return false;
    path = name + (name.EndsWith("/") ? "" : "/");
    return true;
}

} // namespace Platform
