/*
 * Picks the folder for this user's runtime files by trying three places in order and returning the
 * first that passes the privacy check. The candidates come from the environment, the system's
 * runtime folder and the cache folder, with the password database as a last source for the home
 * folder. Folders are created with mode 0700, but an existing one counts as success for mkdir, so
 * the check always follows the creation.
 */
#include "platform/RuntimeFolder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace
{

const char* const CacheSubfolder = "zel-meridan";

std::string WithoutTrailingSlashes(std::string path)
{
    // Keeps the last character, so "/" stays "/", while "/run/user//" becomes "/run/user".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// An environment variable that names an absolute path; the base-directory rules say a relative
// one is to be ignored.
std::string AbsoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || value[0] != '/')
        return std::string();
    return WithoutTrailingSlashes(value);
}

std::string HomeFolder()
{
    const std::string home = AbsoluteFromEnvironment("HOME");
    if (!home.empty())
        return home;
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit.
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when the user has no entry; only `found` tells the two apart.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return WithoutTrailingSlashes(found->pw_dir);
    return std::string();
}

// Like "mkdir -p"; the folders it makes are private to the user.
bool MakeFolders(const std::string& folder)
{
    // For "/home/a/.cache" this makes "/home", "/home/a" and then the whole path, where find gives
    // npos and the loop ends.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1))
    {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    // EEXIST may also have come from a plain file, so the type is checked at the end. Unlike
    // IsPrivateFolder, this follows links and ignores owner and mode.
    struct stat info;
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

namespace Platform
{

bool IsPrivateFolder(const std::string& path)
{
    struct stat info;
    // The mask covers all group and other bits: 0700 passes, 0750 does not.
    return !path.empty() && ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

bool MakePrivateFolder(const std::string& path)
{
    if (path.empty() || (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST))
        return false;
    return IsPrivateFolder(path);
}

std::string FindRuntimeFolder(const std::string& systemRuntime)
{
    const std::string runtime = AbsoluteFromEnvironment("XDG_RUNTIME_DIR");
    if (!runtime.empty() && MakePrivateFolder(runtime))
        return runtime;

    // Made by the system at login; a user cannot make it for another.
    const std::string system = systemRuntime + "/" + std::to_string(::geteuid());
    if (IsPrivateFolder(system))
        return system;

    std::string cache = AbsoluteFromEnvironment("XDG_CACHE_HOME");
    if (cache.empty())
    {
        const std::string home = HomeFolder();
        if (home.empty())
            return std::string();
        cache = home + "/.cache";
    }
    const std::string own = (cache == "/" ? std::string() : cache) + "/" + CacheSubfolder;
    if (!MakeFolders(cache) || !MakePrivateFolder(own))
        return std::string();
    return own;
}

} // namespace Platform
