#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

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
// A client sends its request right after connecting; one that does not is not waited for long,
// as the answer is given on the notifier's main thread.
const int RequestWaitMs = 500;
// How long a start waits for a holder that is between taking the lock and listening.
const int ListenWaitMs = 3000;

bool IsPrivateFolder(const std::string& path)
{
    struct stat info;
    return !path.empty() && path[0] == '/' && ::lstat(path.c_str(), &info) == 0 &&
           S_ISDIR(info.st_mode) && info.st_uid == ::getuid() && (info.st_mode & 077) == 0;
}

std::string PrivateFolder()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && IsPrivateFolder(runtime))
        return runtime;
    const std::string fallback = "/tmp/zel-meridan-" + std::to_string(::getuid());
    ::mkdir(fallback.c_str(), 0700);
    return IsPrivateFolder(fallback) ? fallback : std::string();
}

// ":0" and ":0.1" are one X server; every other byte that is not plainly safe in a file name is
// written as %XX, so that two displays never share a name.
std::string DisplayKey(std::string display)
{
    const size_t colon = display.rfind(':');
    if (colon != std::string::npos)
    {
        const size_t dot = display.find('.', colon);
        if (dot != std::string::npos)
            display.erase(dot);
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

bool FillAddress(const std::string& path, sockaddr_un& address)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

struct flock WholeFile(short type)
{
    struct flock lock;
    std::memset(&lock, 0, sizeof lock);
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    return lock;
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

// The signals that end a program by default and are sent to end it on purpose (the end of the
// session, a terminal's ^C or hang-up): the primary's files are removed before it goes.
const int EndingSignals[] = {SIGTERM, SIGINT, SIGHUP};
char g_removeOnSignal[2][108];

void RemoveFilesAndEnd(int signal)
{
    // unlink and raise are safe in a handler; the disposition is back to the default here.
    for (const char* path : g_removeOnSignal)
    {
        if (path[0])
            ::unlink(path);
    }
    ::raise(signal);
}

void RemoveOnEndingSignals(const std::string& socket, const std::string& lock)
{
    if (socket.size() >= sizeof g_removeOnSignal[0] || lock.size() >= sizeof g_removeOnSignal[1])
        return;
    std::memcpy(g_removeOnSignal[0], socket.c_str(), socket.size() + 1);
    std::memcpy(g_removeOnSignal[1], lock.c_str(), lock.size() + 1);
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
    g_removeOnSignal[0][0] = '\0';
    g_removeOnSignal[1][0] = '\0';
}

} // namespace

SingleInstance::SingleInstance() : SingleInstance(PrivateFolder(), EnvironmentDisplay()) {}

SingleInstance::SingleInstance(const std::string& folder, const std::string& display)
{
    if (folder.empty())
        return;
    const std::string base = folder + "/zel-meridan-" + DisplayKey(display);
    m_lockPath = base + ".lock";
    sockaddr_un address;
    if (FillAddress(base + ".sock", address))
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
        const int fd = ::open(m_lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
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
        struct stat opened, named;
        if (::fstat(fd, &opened) == 0 && ::stat(m_lockPath.c_str(), &named) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino)
        {
            m_lockFd = fd;
            return Lock::Taken;
        }
        ::close(fd);
    }
    return Lock::Failed;
}

bool SingleInstance::Listen()
{
    sockaddr_un address;
    FillAddress(m_socketPath, address);
    // Whatever is at the path was left by a holder that is gone: the lock says so.
    ::unlink(m_socketPath.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
    {
        Release();
        return false;
    }
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 16) != 0)
    {
        ::close(fd);
        Release();
        return false;
    }
    m_listenFd = fd;
    RemoveOnEndingSignals(m_socketPath, m_lockPath);
    return true;
}

int SingleInstance::AskToShow(int answerMs)
{
    sockaddr_un address;
    FillAddress(m_socketPath, address);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    int result = 0;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        WriteByte(fd, ShowRequest))
    {
        char answer = 0;
        const int got = ReadByte(fd, answer, NowMs() + answerMs);
        if (got > 0)
            result = answer == Shown ? 1 : 0;
        else
            result = got;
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
    const int fd = ::open(m_lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    struct flock lock = WholeFile(F_WRLCK);
    const bool claimed = ::fcntl(fd, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
    ::close(fd);
    return claimed;
}

int SingleInstance::AcceptRequest()
{
    if (m_listenFd < 0)
        return -1;
    for (;;)
    {
        const int client = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0)
        {
            if (errno == EINTR || errno == ECONNABORTED)
                continue;
            return -1;
        }
        char request = 0;
        if (ReadByte(client, request, NowMs() + RequestWaitMs) == 1 && request == ShowRequest)
            return client;
        ::close(client);
    }
}

void SingleInstance::FinishRequest(int client)
{
    WriteByte(client, Shown);
    ::close(client);
}

void SingleInstance::Release()
{
    if (m_listenFd >= 0)
    {
        StopRemovingOnSignals();
        ::unlink(m_socketPath.c_str());
        ::close(m_listenFd);
        m_listenFd = -1;
    }
    if (m_lockFd >= 0)
    {
        // Removed while still locked: a start that opened the file before this sees that the
        // path no longer names it and tries again.
        ::unlink(m_lockPath.c_str());
        ::close(m_lockFd);
    }
    m_lockFd = -1;
}

} // namespace Platform
