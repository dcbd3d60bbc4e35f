#include "platform/PrivateFolder.h"

#include <wx/filename.h>
#include <wx/utils.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace Platform
{

bool EnsurePrivateFolder(const wxString& path)
{
    const wxCharBuffer bytes = path.fn_str();
    if (path.empty() || !bytes.data() || bytes.length() == 0)
        return false;
    if (::mkdir(bytes.data(), 0700) != 0 && errno != EEXIST)
        return false;
    struct stat info;
    if (::lstat(bytes.data(), &info) != 0)
        return false;
    return S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

bool GetPrivateTempFolder(wxString& path)
{
    wxString runtime;
    if (wxGetEnv("XDG_RUNTIME_DIR", &runtime) && wxFileName(runtime).IsAbsolute())
    {
        while (runtime.length() > 1 && runtime.EndsWith("/"))
            runtime.RemoveLast();
        if (EnsurePrivateFolder(runtime))
        {
            path = runtime + "/";
            return true;
        }
    }

    wxString fallback = wxFileName::GetTempDir();
    if (!fallback.EndsWith("/"))
        fallback += "/";
    fallback += wxString::Format("zel-%lu", static_cast<unsigned long>(::geteuid()));
    if (!EnsurePrivateFolder(fallback))
        return false;
    path = fallback + "/";
    return true;
}

} // namespace Platform
