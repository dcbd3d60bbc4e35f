#include "platform/SingleInstance.h"

#include "platform/RuntimeFolder.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <signal.h>
#include <sys/epoll.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/timerfd.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Platform
{

namespace
{

const char ShowRequest = 'S';
const char Shown = 'K';
// How long a start waits for a holder that is between taking the lock and listening.
const int ListenWaitMs = 3000;
// Enough for every start that may be waiting while the holder's main thread is busy.
const int Backlog = 128;
// Connections taken per call, so that a flood of them never keeps the main thread.
const int AcceptsPerCall = 64;

// ":0", ":0.1", "unix:0" and "unix:0.1" are one X server; every other byte that is not plainly
// safe in a file name is written as %XX, so that two displays never share a name.
std::string DisplayKey(std::string display)
{
    const size_t colon = display.rfind(':');
    if (colon != std::string::npos)
    {
        const size_t dot = display.find('.', colon);
        if (dot != std::string::npos)
            display.erase(dot);
        if (display.compare(0, colon, "unix") == 0)
            display.erase(0, colon);
    }
    std::string key;
    for (const unsigned char c : display)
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
    return key.empty() ? std::string("none") : key;
}

std::string EnvironmentDisplay()
{
    const char* x11 = std::getenv("DISPLAY");
    if (x11 && *x11)
        return x11;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return wayland ? wayland : "";
}

const char ProcFolders[] = "/proc/self/fd/";
// The longest name a folder descriptor gives under ProcFolders.
const size_t ProcFolderLength = sizeof ProcFolders - 1 + 10 + 1;

bool FitsAnAddress(size_t length)
{
    return length > 0 && length < sizeof(sockaddr_un{}.sun_path);
}

// The socket's address. A path too long for one is reached through the folder's descriptor,
// which names the same private folder in a few bytes.
class SocketAddress
{
public:
    explicit SocketAddress(const std::string& path)
    {
        std::memset(&m_address, 0, sizeof m_address);
        m_address.sun_family = AF_UNIX;
        std::string use = path;
        if (!FitsAnAddress(path.size()))
        {
            const size_t slash = path.rfind('/');
            if (slash == std::string::npos)
                return;
            m_folderFd = ::open(path.substr(0, slash).c_str(),
                                O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (m_folderFd < 0)
                return;
            use = ProcFolders + std::to_string(m_folderFd) + path.substr(slash);
        }
        if (!FitsAnAddress(use.size()))
            return;
        std::memcpy(m_address.sun_path, use.c_str(), use.size() + 1);
        m_ok = true;
    }
    ~SocketAddress()
    {
        if (m_folderFd >= 0)
            ::close(m_folderFd);
    }
    SocketAddress(const SocketAddress&) = delete;
    SocketAddress& operator=(const SocketAddress&) = delete;

    bool IsOk() const { return m_ok; }
    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&m_address); }
    socklen_t Size() const { return sizeof m_address; }

private:
    sockaddr_un m_address;
    int m_folderFd = -1;
    bool m_ok = false;
};

// Opens the lock file only when it is a regular file (or missing, with O_CREAT). Never waits:
// a FIFO or device put at the path is neither opened for long nor used.
int OpenLockFile(const std::string& path, int flags)
{
    struct stat named;
    if (::lstat(path.c_str(), &named) == 0 ? !S_ISREG(named.st_mode) : errno != ENOENT)
        return -1;
    const int fd =
        ::open(path.c_str(), flags | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0)
        return -1;
    struct stat opened;
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode))
    {
        ::close(fd);
        return -1;
    }
    return fd;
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

long long NowMs()
{
    timespec now;
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void SleepMs(int ms)
{
    timespec pause = {0, ms * 1000000L};
    while (::nanosleep(&pause, &pause) != 0 && errno == EINTR)
    {
    }
}

// Waits for one byte on `fd` until `deadline`; 1 read, 0 end of stream, -1 nothing in time.
int ReadByte(int fd, char& byte, long long deadline)
{
    for (;;)
    {
        const long long left = deadline - NowMs();
        if (left <= 0)
            return -1;
        pollfd entry = {fd, POLLIN, 0};
        const int ready = ::poll(&entry, 1, static_cast<int>(left));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return -1;
        const ssize_t got = ::recv(fd, &byte, 1, MSG_DONTWAIT);
        if (got == 1)
            return 1;
        if (got == 0)
            return 0;
        if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)
            return 0;
    }
}

bool WriteByte(int fd, char byte)
{
    ssize_t sent;
    do
        sent = ::send(fd, &byte, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    while (sent < 0 && errno == EINTR);
    return sent == 1;
}

// 1: the client asked for the window; 0: it has said nothing yet; -1: it said something else or
// went away.
int ReadRequest(int client)
{
    char request = 0;
    ssize_t got;
    do
        got = ::recv(client, &request, 1, MSG_DONTWAIT);
    while (got < 0 && errno == EINTR);
    if (got == 1)
        return request == ShowRequest ? 1 : -1;
    return got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
}

bool Watch(int pollFd, int fd)
{
    epoll_event entry;
    std::memset(&entry, 0, sizeof entry);
    entry.events = EPOLLIN;
    entry.data.fd = fd;
    return ::epoll_ctl(pollFd, EPOLL_CTL_ADD, fd, &entry) == 0;
}

// A descriptor leaves the epoll set only with its last duplicate, and a child between fork and
// exec holds one: it is taken out by hand, before its number can be reused.
void Unwatch(int pollFd, int fd)
{
    ::epoll_ctl(pollFd, EPOLL_CTL_DEL, fd, nullptr);
}

void CloseIfOpen(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// The signals that end a program by default and are sent to end it on purpose (the end of the
// session, a terminal's ^C or hang-up): the primary's files are removed before it goes.
const int EndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
// The socket and the lock file, with the file each path named when noted: a path that names
// another file by then (a newer primary's, after this one lost its lock file) is left alone.
struct FileToRemove
{
    char path[PATH_MAX];
    dev_t device;
    ino_t inode;
};
FileToRemove g_removeOnSignal[2];
// A child forked by the primary inherits the handler, and ending it must leave the files to the
// primary.
volatile pid_t g_primaryPid = 0;

void RemoveFilesAndEnd(int signal)
{
    // getpid, lstat, unlink and raise are safe in a handler; the disposition is back to the
    // default.
    if (::getpid() == g_primaryPid)
    {
        for (const FileToRemove& file : g_removeOnSignal)
        {
            struct stat named;
            if (file.path[0] && ::lstat(file.path, &named) == 0 && named.st_dev == file.device &&
                named.st_ino == file.inode)
                ::unlink(file.path);
        }
    }
    ::raise(signal);
}

// Notes which files the paths name now, after the primary with the lock file `lock` made them or
// made them again.
void NoteFilesToRemove(const std::string& lock)
{
    if (lock != g_removeOnSignal[1].path)
        return;
    for (FileToRemove& file : g_removeOnSignal)
    {
        struct stat named;
        if (file.path[0] && ::lstat(file.path, &named) == 0)
        {
            file.device = named.st_dev;
            file.inode = named.st_ino;
        }
    }
}

void RemoveOnEndingSignals(const std::string& socket, const std::string& lock)
{
    if (socket.size() >= sizeof g_removeOnSignal[0].path ||
        lock.size() >= sizeof g_removeOnSignal[1].path)
        return;
    std::memcpy(g_removeOnSignal[0].path, socket.c_str(), socket.size() + 1);
    std::memcpy(g_removeOnSignal[1].path, lock.c_str(), lock.size() + 1);
    NoteFilesToRemove(lock);
    g_primaryPid = ::getpid();
    for (const int signal : EndingSignals)
    {
        // A handler that the program set up itself is left alone.
        struct sigaction current;
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            continue;
        struct sigaction removal;
        std::memset(&removal, 0, sizeof removal);
        removal.sa_handler = RemoveFilesAndEnd;
        sigemptyset(&removal.sa_mask);
        removal.sa_flags = SA_RESETHAND;
        ::sigaction(signal, &removal, nullptr);
    }
}

void StopRemovingOnSignals()
{
    for (const int signal : EndingSignals)
    {
        struct sigaction current;
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == RemoveFilesAndEnd)
            ::signal(signal, SIG_DFL);
    }
    g_removeOnSignal[0].path[0] = '\0';
    g_removeOnSignal[1].path[0] = '\0';
}

} // namespace

SingleInstance::SingleInstance() : SingleInstance(FindRuntimeFolder(), EnvironmentDisplay()) {}

SingleInstance::SingleInstance(const std::string& folder, const std::string& display)
{
    if (folder.empty())
        return;
    const std::string name = "zel-meridan-" + DisplayKey(display);
    const std::string base = folder + "/" + name;
    m_lockPath = base + ".lock";
    const size_t socketName = name.size() + sizeof ".sock" - 1;
    if (FitsAnAddress(base.size() + sizeof ".sock" - 1) ||
        FitsAnAddress(ProcFolderLength + socketName))
        m_socketPath = base + ".sock";
}

SingleInstance::~SingleInstance()
{
    Release();
}

SingleInstance::Claim SingleInstance::Start(int answerMs)
{
    if (IsPrimary())
        return Claim::Primary;
    if (m_lockPath.empty() || m_socketPath.empty())
        return Claim::Unavailable;

    const long long deadline = NowMs() + ListenWaitMs;
    for (;;)
    {
        const Lock lock = TryLock();
        if (lock == Lock::Taken)
            return Listen() ? Claim::Primary : Claim::Unavailable;
        if (lock == Lock::Failed)
            return Claim::Unavailable;
        const int asked = AskToShow(answerMs);
        if (asked > 0)
            return Claim::Forwarded;
        if (asked < 0)
            return Claim::NoAnswer;
        // The holder is still starting or already ending: ask again, or take its place.
        if (NowMs() >= deadline)
            return Claim::NoAnswer;
        SleepMs(20);
    }
}

SingleInstance::Lock SingleInstance::TryLock()
{
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        const int fd = OpenLockFile(m_lockPath, O_RDWR | O_CREAT);
        if (fd < 0)
            return Lock::Failed;
        struct flock lock = WholeFile(F_WRLCK);
        if (::fcntl(fd, F_OFD_SETLK, &lock) != 0)
        {
            const bool held = errno == EAGAIN || errno == EACCES;
            ::close(fd);
            return held ? Lock::HeldElsewhere : Lock::Failed;
        }
        // The holder removes the file as it ends: a lock taken on a file that has just been
        // removed would guard nothing, so it counts only while the path still names it.
        if (NamesOpenFile(m_lockPath, fd))
        {
            m_lockFd = fd;
            return Lock::Taken;
        }
        ::close(fd);
    }
    return Lock::Failed;
}

int SingleInstance::Bind()
{
    SocketAddress address(m_socketPath);
    if (!address.IsOk())
        return -1;
    // Whatever is at the path was left by a holder that is gone, or put there by someone else:
    // the lock says the path is this process's.
    ::unlink(m_socketPath.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    struct stat bound;
    if (::bind(fd, address.Get(), address.Size()) != 0 || ::listen(fd, Backlog) != 0 ||
        ::lstat(m_socketPath.c_str(), &bound) != 0)
    {
        ::close(fd);
        return -1;
    }
    m_socketDevice = bound.st_dev;
    m_socketInode = bound.st_ino;
    return fd;
}

bool SingleInstance::Listen()
{
    m_pollFd = ::epoll_create1(EPOLL_CLOEXEC);
    m_timerFd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    m_listenFd = Bind();
    if (m_pollFd < 0 || m_timerFd < 0 || m_listenFd < 0 || !Watch(m_pollFd, m_listenFd) ||
        !Watch(m_pollFd, m_timerFd))
    {
        Release();
        return false;
    }
    // Without a watch (the user's inotify instances used up) removed files stay removed, as
    // before; the guard itself does not depend on it.
    m_watchFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    const size_t slash = m_lockPath.rfind('/');
    if (m_watchFd >= 0 &&
        (::inotify_add_watch(m_watchFd, m_lockPath.substr(0, slash).c_str(),
                             IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR) < 0 ||
         !Watch(m_pollFd, m_watchFd)))
        CloseIfOpen(m_watchFd);
    RemoveOnEndingSignals(m_socketPath, m_lockPath);
    return true;
}

int SingleInstance::AskToShow(int answerMs)
{
    SocketAddress address(m_socketPath);
    if (!address.IsOk())
        return 0;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    // A holder too busy to take connections fills its backlog; connecting then waits, but not
    // beyond the answer's time.
    timeval limit = {answerMs / 1000, (answerMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    int result = 0;
    if (::connect(fd, address.Get(), address.Size()) == 0)
    {
        if (WriteByte(fd, ShowRequest))
        {
            char answer = 0;
            const int got = ReadByte(fd, answer, NowMs() + answerMs);
            if (got > 0)
                result = answer == Shown ? 1 : 0;
            else
                result = got;
        }
    }
    else if (errno == EAGAIN || errno == ETIMEDOUT)
    {
        result = -1;
    }
    ::close(fd);
    return result;
}

bool SingleInstance::IsClaimed() const
{
    if (m_lockPath.empty())
        return false;
    if (IsPrimary())
        return true;
    const int fd = OpenLockFile(m_lockPath, O_RDONLY);
    if (fd < 0)
        return false;
    struct flock lock = WholeFile(F_WRLCK);
    const bool claimed = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return claimed;
}

std::vector<int> SingleInstance::TakeRequests()
{
    std::vector<int> requests;
    if (m_pollFd < 0)
        return requests;
    epoll_event events[MaxPendingClients + 3];
    const int count = ::epoll_wait(m_pollFd, events, MaxPendingClients + 3, 0);
    bool accept = false;
    for (int i = 0; i < count; ++i)
    {
        const int fd = events[i].data.fd;
        if (fd == m_listenFd)
        {
            accept = true;
        }
        else if (fd == m_timerFd)
        {
            uint64_t expirations;
            while (::read(m_timerFd, &expirations, sizeof expirations) > 0)
            {
            }
        }
        else if (fd == m_watchFd)
        {
            alignas(inotify_event) char buffer[4096];
            while (::read(m_watchFd, buffer, sizeof buffer) > 0)
            {
            }
            RestoreFiles();
        }
        else
        {
            const auto pending =
                std::find_if(m_pending.begin(), m_pending.end(),
                             [fd](const PendingClient& client) { return client.fd == fd; });
            if (pending == m_pending.end())
                continue;
            const int said = ReadRequest(fd);
            if (said == 0)
                continue;
            Unwatch(m_pollFd, fd);
            m_pending.erase(pending);
            if (said > 0)
                requests.push_back(fd);
            else
                ::close(fd);
        }
    }
    if (accept)
        AcceptClients(requests);

    const long long now = NowMs();
    for (size_t i = m_pending.size(); i-- > 0;)
    {
        if (m_pending[i].deadline <= now)
            DropPending(i);
    }
    ArmDeadline();
    return requests;
}

void SingleInstance::AcceptClients(std::vector<int>& requests)
{
    for (int taken = 0; taken < AcceptsPerCall && m_listenFd >= 0; ++taken)
    {
        const int client = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (client < 0)
        {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return;
        }
        // A start sends its request right after connecting: it is mostly here already.
        const int said = ReadRequest(client);
        if (said > 0)
            requests.push_back(client);
        else if (said < 0 || !KeepWaiting(client))
            ::close(client);
    }
}

bool SingleInstance::KeepWaiting(int client)
{
    if (m_pending.size() >= static_cast<size_t>(MaxPendingClients))
        DropPending(0);
    if (!Watch(m_pollFd, client))
        return false;
    m_pending.push_back({client, NowMs() + RequestWaitMs});
    return true;
}

void SingleInstance::DropPending(size_t index)
{
    Unwatch(m_pollFd, m_pending[index].fd);
    ::close(m_pending[index].fd);
    m_pending.erase(m_pending.begin() + static_cast<std::ptrdiff_t>(index));
}

void SingleInstance::ArmDeadline()
{
    itimerspec when;
    std::memset(&when, 0, sizeof when);
    if (!m_pending.empty())
    {
        // The oldest client was added first and has the earliest deadline.
        const long long deadline = m_pending.front().deadline;
        when.it_value.tv_sec = static_cast<time_t>(deadline / 1000);
        when.it_value.tv_nsec = static_cast<long>(deadline % 1000) * 1000000L;
    }
    ::timerfd_settime(m_timerFd, TFD_TIMER_ABSTIME, &when, nullptr);
}

void SingleInstance::RestoreFiles()
{
    if (!NamesOpenFile(m_lockPath, m_lockFd))
    {
        const int fd = OpenLockFile(m_lockPath, O_RDWR | O_CREAT);
        struct flock lock = WholeFile(F_WRLCK);
        if (fd >= 0 && ::fcntl(fd, F_OFD_SETLK, &lock) == 0 && NamesOpenFile(m_lockPath, fd))
        {
            ::close(m_lockFd);
            m_lockFd = fd;
            NoteFilesToRemove(m_lockPath);
        }
        else if (fd >= 0)
        {
            ::close(fd);
        }
    }
    // A start that took a new lock file in between has its own socket there: it runs beside this
    // one, as it would have without the lock, and the two never take the path from each other.
    if (!NamesOpenFile(m_lockPath, m_lockFd))
        return;

    struct stat named;
    if (::lstat(m_socketPath.c_str(), &named) == 0 && named.st_dev == m_socketDevice &&
        named.st_ino == m_socketInode)
        return;
    const int fd = Bind();
    if (fd >= 0 && Watch(m_pollFd, fd))
    {
        // Starts still in the old socket's backlog see it close and ask again.
        Unwatch(m_pollFd, m_listenFd);
        ::close(m_listenFd);
        m_listenFd = fd;
        NoteFilesToRemove(m_lockPath);
    }
    else if (fd >= 0)
    {
        ::close(fd);
    }
}

void SingleInstance::FinishRequest(int client)
{
    WriteByte(client, Shown);
    ::close(client);
}

void SingleInstance::Release()
{
    for (PendingClient& client : m_pending)
        ::close(client.fd);
    m_pending.clear();
    CloseIfOpen(m_watchFd);
    CloseIfOpen(m_timerFd);
    CloseIfOpen(m_pollFd);
    // Only this process's own files go: after a lost race another primary's may stand there.
    const bool ownLock = m_lockFd >= 0 && NamesOpenFile(m_lockPath, m_lockFd);
    if (m_listenFd >= 0)
    {
        StopRemovingOnSignals();
        struct stat named;
        if (ownLock && ::lstat(m_socketPath.c_str(), &named) == 0 &&
            named.st_dev == m_socketDevice && named.st_ino == m_socketInode)
            ::unlink(m_socketPath.c_str());
        ::close(m_listenFd);
        m_listenFd = -1;
    }
    if (m_lockFd >= 0)
    {
        // Removed while still locked: a start that opened the file before this sees that the
        // path no longer names it and tries again.
        if (ownLock)
            ::unlink(m_lockPath.c_str());
        ::close(m_lockFd);
    }
    m_lockFd = -1;
}

} // namespace Platform
