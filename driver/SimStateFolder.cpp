/*
 * Stores one small record in a private folder and reaches every file in it through a descriptor of
 * that folder. Read and Update both begin with OpenFolder, which vets the folder; ReadIn and
 * WriteIn then work relative to the descriptor it returns, so renaming the path midway cannot
 * switch folders between steps. Read takes no lock and relies on the rename in WriteIn to show it
 * either the old record or the new one. Update keeps its lock from reading to writing, so two
 * changes cannot overwrite each other.
 */
#include "driver/SimStateFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{

const char* const FolderName = "zel-meridan-sim";
const char* const StateFile = "state";
const char* const TempFile = "state.tmp";
const char* const LockFile = "lock";
// ReadIn stops once it holds more than this, so an oversized file costs at most one read buffer
// beyond the limit.
const size_t MaxStateBytes = 64 * 1024;
const char* const CacheSubfolder = "zel-meridan";

std::string Failure(const std::string& what, int error)
{
    return what + ": " + std::strerror(error);
}

// Closes a descriptor when it goes out of scope.
class Fd
{
public:
    explicit Fd(int fd) : m_fd(fd) {}
    ~Fd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

bool WriteAll(int fd, const std::string& text)
{
    size_t done = 0;
    while (done < text.size())
    {
        // A write may take only part of the text; the next round continues at the first byte not
        // yet taken.
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::string WithoutTrailingSlashes(std::string path)
{
    // The size check keeps the root: "/" stays "/", while "/run/user/1000//" becomes
    // "/run/user/1000".
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// The base-directory rules say a relative value is to be ignored.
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
    // Without a usable HOME the user database decides. sysconf gives -1 when it knows no limit,
    // hence the fallback size.
    const long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    // getpwuid_r also returns 0 when there is no entry, so `found` is tested too. Its strings lie
    // in `buffer`, so the folder is copied out before returning.
    if (::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir && found->pw_dir[0] == '/')
        return WithoutTrailingSlashes(found->pw_dir);
    return std::string();
}

// lstat does not follow a link, so a link to a private folder is refused. Any group or other bit
// fails: 0700 & 077 is 0, but 0750 & 077 is 050.
bool IsPrivateFolder(const std::string& path)
{
    struct stat info = {};
    return !path.empty() && ::lstat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == ::geteuid() && (info.st_mode & 077) == 0;
}

bool MakePrivateFolder(const std::string& path)
{
    // An existing path is not yet a success: it may be a file, a link or a folder open to others,
    // which the check below decides.
    if (path.empty() || (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST))
        return false;
    return IsPrivateFolder(path);
}

// Like "mkdir -p"; the folders it makes are private to the user.
bool MakeFolders(const std::string& folder)
{
    // For "/home/u/.cache" the rounds make "/home", "/home/u" and then the whole path, since
    // substr up to npos takes everything.
    for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1))
    {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            break;
    }
    // stat follows links, so the cache folder may itself be a link; only the subfolder made below
    // it has to be private.
    struct stat info = {};
    return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

SimStateFolder::SimStateFolder(std::string runtimeDir) : m_runtimeDir(std::move(runtimeDir))
{
    // A relative or empty runtime folder leaves m_path empty, which CheckRuntimeDir reports on
    // first use.
    if (!m_runtimeDir.empty() && m_runtimeDir[0] == '/')
        m_path = m_runtimeDir + "/" + FolderName;
}

const char* SimStateFolder::StateFileName()
{
    return StateFile;
}

SimStateFolder SimStateFolder::FromEnvironment()
{
    return SimStateFolder(FindRuntimeFolder());
}

std::string SimStateFolder::FindRuntimeFolder(const std::string& systemRuntime)
{
    const std::string runtime = AbsoluteFromEnvironment("XDG_RUNTIME_DIR");
    // A folder that is set but not private does not end the search; the next candidates are tried.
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
    // A cache folder of "/" would otherwise give "//zel-meridan".
    const std::string own = (cache == "/" ? std::string() : cache) + "/" + CacheSubfolder;
    if (!MakeFolders(cache) || !MakePrivateFolder(own))
        return std::string();
    return own;
}

bool SimStateFolder::CheckRuntimeDir(std::string& error) const
{
    if (m_runtimeDir.empty())
        error = "no private runtime folder: XDG_RUNTIME_DIR, /run/user/" +
                std::to_string(::geteuid()) +
                " and the cache folder are missing, not private or cannot be made";
    else if (m_path.empty())
        error = "the runtime folder is not an absolute path: " + m_runtimeDir;
    // The verdict is read from `error`, so it must come in empty; OpenFolder clears it first.
    return error.empty();
}

int SimStateFolder::OpenFolder(bool create, std::string& error) const
{
    error.clear();
    if (!CheckRuntimeDir(error))
        return -1;
    bool created = false;
    if (create)
    {
        if (::mkdir(m_path.c_str(), 0700) == 0)
            created = true;
        else if (errno != EEXIST)
        {
            error = Failure("cannot create " + m_path, errno);
            return -1;
        }
    }
    const int fd = ::open(m_path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
    {
        // `error` stays empty here, which is how Read tells a folder not yet made from a refused
        // one.
        if (errno == ENOENT && !create)
            return -1;
        error = errno == ENOTDIR || errno == ELOOP
                    ? "refusing to use " + m_path + ": it is not a folder"
                    : Failure("cannot open " + m_path, errno);
        return -1;
    }
    // The umask may have taken bits off at creation; a folder we did not create keeps its mode.
    if (created)
        ::fchmod(fd, 0700);
    // The descriptor is examined rather than the path, so the folder checked is the one used. With
    // mode 0755, 0755 & 077 is 055, and the message spells out the digits 7, 5 and 5.
    struct stat info = {};
    if (::fstat(fd, &info) != 0)
        error = Failure("cannot examine " + m_path, errno);
    else if (info.st_uid != ::geteuid())
        error = "refusing to use " + m_path + ": it belongs to another user";
    else if ((info.st_mode & 077) != 0)
        error = "refusing to use " + m_path + ": it is open to group or others (mode 0" +
                std::to_string((info.st_mode >> 6) & 7) + std::to_string((info.st_mode >> 3) & 7) +
                std::to_string(info.st_mode & 7) + ")";
    if (!error.empty())
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool SimStateFolder::ReadIn(int folder, SimState& state, std::string& error) const
{
    // Without blocking: a FIFO put in the file's place must not hang the reader.
    const Fd file(::openat(folder, StateFile, O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
    if (file.Get() < 0)
    {
        // The folder may exist before the first write, for instance when Update has only made the
        // lock file.
        if (errno == ENOENT)
        {
            state = SimState();
            return true;
        }
        error = Failure("cannot open " + m_path + "/" + StateFile, errno);
        return false;
    }
    struct stat info = {};
    if (::fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid())
    {
        error = "refusing to use " + m_path + "/" + StateFile + ": not a file of the user's own";
        return false;
    }
    std::string text;
    char buffer[4096];
    for (;;)
    {
        const ssize_t n = ::read(file.Get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            error = Failure("cannot read " + m_path + "/" + StateFile, errno);
            return false;
        }
        if (n == 0)
            break;
        text.append(buffer, static_cast<size_t>(n));
        if (text.size() > MaxStateBytes)
            break;
    }
    if (text.size() > MaxStateBytes || !SimState::Parse(text, state))
    {
        error = m_path + "/" + StateFile + " is damaged; remove it to start afresh";
        return false;
    }
    return true;
}

bool SimStateFolder::WriteIn(int folder, const SimState& state, std::string& error) const
{
    // Writers hold the lock, so one fixed temporary name suffices; one left by a killed writer
    // is simply replaced.
    ::unlinkat(folder, TempFile, 0);
    const int fd =
        ::openat(folder, TempFile, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
    {
        error = Failure("cannot write in " + m_path, errno);
        return false;
    }
    const bool written = WriteAll(fd, state.Format());
    // close may overwrite errno, so the reason for a failed write is saved first.
    const int writeErrno = errno;
    // close comes first in the condition so that it runs even after a failed write; its own result
    // counts because some file systems report write errors only then.
    if (::close(fd) != 0 || !written)
    {
        error = Failure("cannot write " + m_path + "/" + TempFile, written ? errno : writeErrno);
        ::unlinkat(folder, TempFile, 0);
        return false;
    }
    // Done only once the text is completely written. Both names are in the same folder, so the
    // rename replaces the old record in one step.
    if (::renameat(folder, TempFile, folder, StateFile) != 0)
    {
        error = Failure("cannot replace " + m_path + "/" + StateFile, errno);
        ::unlinkat(folder, TempFile, 0);
        return false;
    }
    return true;
}

bool SimStateFolder::Read(SimState& state, std::string& error) const
{
    const Fd folder(OpenFolder(false, error));
    if (folder.Get() < 0)
    {
        if (!error.empty())
            return false;
        state = SimState();
        return true;
    }
    return ReadIn(folder.Get(), state, error);
}

// `change` runs with the lock held and must not call Update on the same folder: that would open
// the lock file again and wait for itself forever.
bool SimStateFolder::Update(const std::function<bool(SimState&, std::string&)>& change,
                            std::string& error) const
{
    const Fd folder(OpenFolder(true, error));
    if (folder.Get() < 0)
        return false;
    // The lock has a file of its own because each write replaces the state file; a lock on that
    // would stay with the replaced one. Closing the descriptor on return releases it.
    const Fd lock(
        ::openat(folder.Get(), LockFile, O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (lock.Get() < 0)
    {
        error = Failure("cannot open " + m_path + "/" + LockFile, errno);
        return false;
    }
    while (::flock(lock.Get(), LOCK_EX) != 0)
    {
        if (errno != EINTR)
        {
            error = Failure("cannot lock " + m_path + "/" + LockFile, errno);
            return false;
        }
    }
    SimState state;
    if (!ReadIn(folder.Get(), state, error))
        return false;
    // Comparing the formatted text means a change without effect writes nothing and leaves the
    // state file untouched.
    const std::string before = state.Format();
    if (!change(state, error))
        return false;
    return state.Format() == before || WriteIn(folder.Get(), state, error);
}
