#include "settings/SettingsFile.h"

#include "platform/RegularFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <utility>

namespace
{

std::string FolderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Like "mkdir -p", with every folder it creates private to the user.
bool MakeFolders(const std::string& folder)
{
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1))
    {
        const std::string part = folder.substr(0, slash);
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    struct stat st
    {
    };
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

SettingsFile::Failure FailureOf(int error)
{
    switch (error)
    {
    case ENOSPC:
    case EDQUOT:
        return SettingsFile::Failure::NoSpace;
    case EACCES:
    case EPERM:
    case EROFS:
        return SettingsFile::Failure::ReadOnlyFolder;
    default:
        return SettingsFile::Failure::Other;
    }
}

const char TempSuffix[] = ".XXXXXX";

// A temporary file of this writer for the file named `name`: "." + name + "." and the six
// letters or digits mkostemp puts in place of the X's.
bool IsOwnTempName(const std::string& entry, const std::string& name)
{
    const std::string prefix = "." + name + ".";
    const size_t random = sizeof TempSuffix - 2;
    if (entry.size() != prefix.size() + random || entry.compare(0, prefix.size(), prefix) != 0)
        return false;
    for (size_t i = prefix.size(); i < entry.size(); ++i)
    {
        const char c = entry[i];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')))
            return false;
    }
    return true;
}

// A write cut short (the program killed between making its temporary file and renaming it) leaves
// that file behind. Removed are only regular files of this writer's pattern, of this user, older
// than a minute: a younger one may be another program's write still going on.
void RemoveLeftovers(const std::string& folder, const std::string& name)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    DIR* entries = fdopendir(fd);
    if (!entries)
    {
        close(fd);
        return;
    }
    const time_t now = time(nullptr);
    while (const dirent* entry = readdir(entries))
    {
        if (!IsOwnTempName(entry->d_name, name))
            continue;
        struct stat st
        {
        };
        if (fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_uid != geteuid() || now - st.st_mtime < SettingsFile::LeftoverAgeSeconds)
            continue;
        unlinkat(fd, entry->d_name, 0);
    }
    closedir(entries);
}

// The rename is only durable once the folder's entry is on disk too.
void SyncFolder(const std::string& folder)
{
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

} // namespace

SettingsFile::SettingsFile(std::string path) : m_path(std::move(path)) {}

SettingsFile::State SettingsFile::Read(size_t maxSize, std::string& bytes) const
{
    switch (Platform::ReadRegularFile(AT_FDCWD, m_path.c_str(), 0, maxSize, bytes))
    {
    case Platform::FileRead::Read:
        return State::Read;
    case Platform::FileRead::Missing:
        return State::Missing;
    case Platform::FileRead::NotAFile:
        return State::NotAFile;
    default:
        return State::Unreadable;
    }
}

bool SettingsFile::Write(const std::string& bytes, bool keepAside, Failure* failure) const
{
    Failure why = Failure::None;
    const bool written = Replace(bytes, keepAside, why);
    if (failure)
        *failure = written ? Failure::None : why;
    return written;
}

bool SettingsFile::Replace(const std::string& bytes, bool keepAside, Failure& failure) const
{
    failure = Failure::Other;
    std::string target = m_path;
    struct stat st
    {
    };
    bool exists = false;
    if (lstat(m_path.c_str(), &st) == 0)
    {
        if (S_ISLNK(st.st_mode))
        {
            const std::unique_ptr<char, decltype(&free)> resolved(realpath(m_path.c_str(), nullptr),
                                                                  &free);
            // A dangling link would have the file created wherever it points.
            if (!resolved || stat(resolved.get(), &st) != 0)
                return false;
            target = resolved.get();
        }
        if (!S_ISREG(st.st_mode))
            return false;
        // A file made read-only stays as its user made it. The mode is asked as well as the
        // permission check so that the owner's choice holds even where permissions do not bind.
        if ((st.st_mode & S_IWUSR) == 0)
        {
            failure = Failure::ReadOnlyFile;
            return false;
        }
        if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
        {
            failure = errno == EROFS ? Failure::ReadOnlyFolder : Failure::ReadOnlyFile;
            return false;
        }
        exists = true;
    }
    else if (errno != ENOENT || !MakeFolders(FolderOf(m_path)))
    {
        failure = FailureOf(errno);
        return false;
    }

    const std::string folder = FolderOf(target);
    RemoveLeftovers(folder, NameOf(target));
    std::string tempPath = folder + "/." + NameOf(target) + TempSuffix;
    const int fd = mkostemp(&tempPath[0], O_CLOEXEC);
    if (fd < 0)
    {
        failure = FailureOf(errno);
        return false;
    }
    int error = 0;
    bool ok = Platform::WriteAll(fd, bytes);
    if (ok && exists)
        ok = fchmod(fd, st.st_mode & 07777) == 0;
    ok = ok && fsync(fd) == 0;
    if (!ok)
        error = errno;
    if (close(fd) != 0 && ok)
    {
        ok = false;
        error = errno;
    }

    const std::string asidePath = target + ".unreadable";
    const bool setAside = ok && exists && keepAside;
    if (setAside && rename(target.c_str(), asidePath.c_str()) != 0)
    {
        ok = false;
        error = errno;
    }
    if (ok && rename(tempPath.c_str(), target.c_str()) != 0)
    {
        ok = false;
        error = errno;
        if (setAside)
            rename(asidePath.c_str(), target.c_str());
    }
    if (!ok)
    {
        unlink(tempPath.c_str());
        failure = FailureOf(error);
        return false;
    }
    SyncFolder(folder);
    failure = Failure::None;
    return true;
}
