#include "platform/InstanceLock.h"

#include "platform/SocketAddress.h"
#include "platform/VerboseLog.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace Platform
{

namespace
{

// Names moved aside at most, before the lock is given up on.
const int AsideNames = 100;

// Splits an X display name as the X library does: an optional "protocol/", the host, ":", the
// display number read as strtoul reads it, and an optional ".screen". False for a name the
// library would not take.
bool ParseXDisplay(const std::string& name, std::string& protocol, std::string& host,
                   unsigned long& number)
{
    std::string rest = name;
    const size_t slash = rest.rfind('/');
    if (slash != std::string::npos)
    {
        protocol = rest.substr(0, slash);
        rest.erase(0, slash + 1);
    }
    const size_t colon = rest.rfind(':');
    if (colon == std::string::npos)
        return false;
    host = rest.substr(0, colon);
    const char* digits = rest.c_str() + colon + 1;
    char* end = nullptr;
    number = std::strtoul(digits, &end, 10);
    if (end == digits)
        return false;
    if (*end == '\0')
        return true;
    if (*end != '.')
        return false;
    const char* screen = end + 1;
    std::strtoul(screen, &end, 10);
    return end != screen && *end == '\0';
}

std::string Escaped(const std::string& name)
{
    std::string key;
    for (const unsigned char c : name)
    {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '_')
        {
            key += static_cast<char>(c);
        }
        else
        {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            key += escaped;
        }
    }
    return key;
}

// Opens the lock file only when it is a regular file (or missing, with O_CREAT). Never waits:
// a FIFO or device put at the path is neither opened for long nor used. EINVAL for anything
// that is no regular file.
int OpenLockFile(const std::string& path, int flags)
{
    struct stat named;
    if (::lstat(path.c_str(), &named) == 0 && !S_ISREG(named.st_mode))
    {
        errno = EINVAL;
        return -1;
    }
    const int fd =
        ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0)
        return -1;
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))
    {
        ::close(fd);
        errno = EINVAL;
        return -1;
    }
    return fd;
}

// Renames what is at `path` to the first free "<path>.aside[.N]"; never replaces anything.
bool MoveAside(const std::string& path)
{
    for (int n = 0; n < AsideNames; ++n)
    {
        const std::string aside = path + ".aside" + (n ? "." + std::to_string(n) : std::string());
        if (::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0)
        {
            // A start that made its lock file after the look at the path has just lost it to
            // the rename: it goes back while the path is still free.
            struct stat moved;
            if (::lstat(aside.c_str(), &moved) == 0 && S_ISREG(moved.st_mode))
                ::renameat2(AT_FDCWD, aside.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE);
            else
                Verbose("%s was no regular file: moved aside to %s", path.c_str(), aside.c_str());
            return true;
        }
        if (errno != EEXIST)
            return false;
    }
    return false;
}

struct flock WholeFile(short type)
{
    struct flock lock;
    std::memset(&lock, 0, sizeof lock);
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return lock;
}

// Whether `path` still names the file open at `fd`.
bool NamesOpenFile(const std::string& path, int fd)
{
    struct stat opened, named;
    return ::fstat(fd, &opened) == 0 && ::lstat(path.c_str(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

} // namespace

InstanceLock::InstanceLock(const std::string& folder, const std::string& display)
{
    if (folder.empty())
        return;
    const std::string name = "zel-meridan-" + DisplayKey(display);
    m_lockPath = folder + "/" + name + ".lock";
    if (SocketAddress::CanReach(folder, name + ".sock"))
        m_socketPath = folder + "/" + name + ".sock";
}

InstanceLock::~InstanceLock()
{
    Release();
}

std::string InstanceLock::DisplayKey(const std::string& display)
{
    std::string protocol, host;
    unsigned long number = 0;
    if (!ParseXDisplay(display, protocol, host, number))
        return display.empty() ? std::string("none") : Escaped(display);
    // The library's own socket for these; every other host is reached over the network.
    const bool local = protocol == "unix" || host.empty() || host == "unix";
    return Escaped((local ? std::string() : host) + ":" + std::to_string(number));
}

int InstanceLock::OpenAndLock(Result& result) const
{
    int fd = OpenLockFile(m_lockPath, O_RDWR | O_CREAT);
    if (fd < 0 && errno == EINVAL && MoveAside(m_lockPath))
        fd = OpenLockFile(m_lockPath, O_RDWR | O_CREAT);
    if (fd < 0)
    {
        Verbose("the lock file %s cannot be opened: %s", m_lockPath.c_str(), std::strerror(errno));
        result = Result::Failed;
        return -1;
    }
    struct flock lock = WholeFile(F_WRLCK);
    if (::fcntl(fd, F_OFD_SETLK, &lock) != 0)
    {
        const bool held = errno == EAGAIN || errno == EACCES;
        if (!held)
            Verbose("the lock file %s cannot be locked: %s", m_lockPath.c_str(),
                    std::strerror(errno));
        ::close(fd);
        result = held ? Result::HeldElsewhere : Result::Failed;
        return -1;
    }
    result = Result::Taken;
    return fd;
}

InstanceLock::Result InstanceLock::Take()
{
    if (IsTaken())
        return Result::Taken;
    if (m_lockPath.empty())
        return Result::Failed;
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        Result result = Result::Failed;
        const int fd = OpenAndLock(result);
        if (fd < 0)
            return result;
        // The holder removes the file as it ends: a lock taken on a file that has just been
        // removed would guard nothing, so it counts only while the path still names it.
        if (NamesOpenFile(m_lockPath, fd))
        {
            m_fd = fd;
            return Result::Taken;
        }
        ::close(fd);
    }
    Verbose("the lock file %s kept changing while it was taken", m_lockPath.c_str());
    return Result::Failed;
}

bool InstanceLock::IsHeldByAnyone() const
{
    if (IsTaken())
        return true;
    if (m_lockPath.empty())
        return false;
    const int fd = OpenLockFile(m_lockPath, O_RDONLY);
    if (fd < 0)
        return false;
    struct flock lock = WholeFile(F_WRLCK);
    const bool held = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return held;
}

bool InstanceLock::NamesOwnFile() const
{
    return m_fd >= 0 && NamesOpenFile(m_lockPath, m_fd);
}

bool InstanceLock::Remake()
{
    if (!IsTaken())
        return false;
    if (NamesOwnFile())
        return true;
    Result result = Result::Failed;
    const int fd = OpenAndLock(result);
    if (fd >= 0 && NamesOpenFile(m_lockPath, fd))
    {
        ::close(m_fd);
        m_fd = fd;
        Verbose("the lock file %s was removed or replaced: made again", m_lockPath.c_str());
        return true;
    }
    if (fd >= 0)
        ::close(fd);
    return false;
}

void InstanceLock::Release()
{
    if (m_fd < 0)
        return;
    // Removed while still locked: a start that opened the file before this sees that the path
    // no longer names it and tries again.
    if (NamesOwnFile())
        ::unlink(m_lockPath.c_str());
    ::close(m_fd);
    m_fd = -1;
}

} // namespace Platform
