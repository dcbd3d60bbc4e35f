#include "platform/InstanceServer.h"

#include "platform/InstanceClient.h"
#include "platform/InstanceLock.h"
#include "platform/SignalCleanup.h"
#include "platform/SocketAddress.h"
#include "platform/VerboseLog.h"

#include <sys/epoll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Platform
{

namespace
{

// Enough for every start that may be waiting while the holder's main thread is busy.
const int Backlog = 128;
// Connections taken per call, so that a flood of them never keeps the main thread.
const int AcceptsPerCall = 64;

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
        return request == InstanceShowRequest ? 1 : -1;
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

std::string FileName(const std::string& path)
{
    return path.substr(path.rfind('/') + 1);
}

std::string FolderName(const std::string& path)
{
    return path.substr(0, path.rfind('/'));
}

} // namespace

InstanceServer::InstanceServer(InstanceLock& lock)
    : m_lock(lock), m_pending(MaxPendingClients, RequestWaitMs)
{
}

InstanceServer::~InstanceServer()
{
    Close(false);
}

int InstanceServer::Bind()
{
    const std::string& path = m_lock.GetSocketPath();
    SocketAddress address(path);
    if (!address.IsOk())
        return -1;
    // Whatever is at the path was left by a holder that is gone, or put there by someone else:
    // the lock says the path is this process's.
    ::unlink(path.c_str());
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    struct stat bound;
    if (::bind(fd, address.Get(), address.Size()) != 0 || ::listen(fd, Backlog) != 0 ||
        ::lstat(path.c_str(), &bound) != 0)
    {
        Verbose("the socket %s cannot be made: %s", path.c_str(), std::strerror(errno));
        ::close(fd);
        return -1;
    }
    m_socketDevice = bound.st_dev;
    m_socketInode = bound.st_ino;
    return fd;
}

bool InstanceServer::Listen()
{
    if (IsListening())
        return true;
    m_pollFd = ::epoll_create1(EPOLL_CLOEXEC);
    m_listenFd = Bind();
    if (m_pollFd < 0 || !m_pending.Open() || m_listenFd < 0 || !Watch(m_pollFd, m_listenFd) ||
        !Watch(m_pollFd, m_pending.GetTimerDescriptor()))
    {
        Close(false);
        return false;
    }
    // Without a watch (the user's inotify instances used up) removed files stay removed; the
    // guard itself does not depend on it.
    const std::string& lock = m_lock.GetLockPath();
    const std::string& socket = m_lock.GetSocketPath();
    if (!m_watch.Start(FolderName(lock), {FileName(lock), FileName(socket)}) ||
        !Watch(m_pollFd, m_watch.GetDescriptor()))
    {
        Verbose("no watch on the runtime folder: removed files stay removed");
        m_watch.Stop();
    }
    RemoveFilesOnEndingSignals(socket, lock);
    return true;
}

std::vector<int> InstanceServer::TakeRequests()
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
        else if (fd == m_watch.GetDescriptor())
        {
            if (m_watch.Drain())
                RestoreFiles();
        }
        else if (fd != m_pending.GetTimerDescriptor())
        {
            const int said = ReadRequest(fd);
            if (said == 0 || !m_pending.Take(m_pollFd, fd))
                continue;
            if (said > 0)
                requests.push_back(fd);
            else
                ::close(fd);
        }
    }
    if (accept)
        AcceptClients(requests);
    m_pending.DropExpired(m_pollFd);
    return requests;
}

void InstanceServer::AcceptClients(std::vector<int>& requests)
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
        else if (said < 0 || !m_pending.Add(m_pollFd, client))
            ::close(client);
    }
}

void InstanceServer::RestoreFiles()
{
    // A start that took a new lock file in between has its own socket there: it runs beside this
    // one, as it would have without the lock, and the two never take the path from each other.
    const bool hadLockFile = m_lock.NamesOwnFile();
    if (!m_lock.Remake())
        return;
    if (!hadLockFile)
        NoteFilesToRemove(m_lock.GetLockPath());

    struct stat named;
    const std::string& path = m_lock.GetSocketPath();
    if (::lstat(path.c_str(), &named) == 0 && named.st_dev == m_socketDevice &&
        named.st_ino == m_socketInode)
        return;
    const int fd = Bind();
    if (fd >= 0 && Watch(m_pollFd, fd))
    {
        // Starts still in the old socket's backlog see it close and ask again.
        Unwatch(m_pollFd, m_listenFd);
        ::close(m_listenFd);
        m_listenFd = fd;
        NoteFilesToRemove(m_lock.GetLockPath());
        Verbose("the socket %s was removed or replaced: made again", path.c_str());
    }
    else if (fd >= 0)
    {
        ::close(fd);
    }
}

void InstanceServer::Answer(int client, bool shown)
{
    const char answer = shown ? InstanceShown : InstanceNotShown;
    ssize_t sent;
    do
        sent = ::send(client, &answer, 1, MSG_NOSIGNAL | MSG_DONTWAIT);
    while (sent < 0 && errno == EINTR);
    ::close(client);
}

void InstanceServer::Close(bool removeSocket)
{
    m_pending.Close();
    m_watch.Stop();
    CloseIfOpen(m_pollFd);
    if (m_listenFd < 0)
        return;
    StopRemovingFilesOnSignals();
    struct stat named;
    const std::string& path = m_lock.GetSocketPath();
    if (removeSocket && ::lstat(path.c_str(), &named) == 0 && named.st_dev == m_socketDevice &&
        named.st_ino == m_socketInode)
        ::unlink(path.c_str());
    CloseIfOpen(m_listenFd);
}

} // namespace Platform
