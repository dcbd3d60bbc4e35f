// The primary's side of the single-instance socket. It listens beside the lock file, reads
// requests as they arrive, a bounded number of clients at a time, and drops one that says
// nothing in time; it never waits on a client. An inotify watch on the folder tells when the
// socket or the lock file is removed or replaced, and both are made again. One descriptor (an
// epoll set over the socket, a timer for the earliest client's deadline and the watch) tells
// when there is work.
//
// Plain POSIX, no toolkit; one thread at a time. Its descriptors are closed on exec.
#pragma once

#include "platform/FolderWatch.h"
#include "platform/PendingClients.h"

#include <sys/types.h>

#include <string>
#include <vector>

namespace Platform
{

class InstanceLock;

class InstanceServer
{
public:
    // Clients that have connected but not yet asked, at most; the oldest goes for a newer one.
    static const int MaxPendingClients = 32;
    // How long a connected client has to ask.
    static const int RequestWaitMs = 250;

    // Serves beside `lock`, which must outlive it.
    explicit InstanceServer(InstanceLock& lock);
    ~InstanceServer();
    InstanceServer(const InstanceServer&) = delete;
    InstanceServer& operator=(const InstanceServer&) = delete;

    // Of a taken lock: binds the socket (replacing what a holder that is gone left there) and
    // starts watching. False, with nothing left open, when it cannot.
    bool Listen();
    bool IsListening() const { return m_listenFd >= 0; }
    // Ready for reading when TakeRequests has work; -1 when not listening.
    int GetDescriptor() const { return m_pollFd; }

    // The clients that have asked for the window; drops the ones that cannot or will not ask and
    // makes removed files again. Never waits.
    std::vector<int> TakeRequests();
    // Tells a client that asked whether the window came forward, and closes it.
    static void Answer(int client, bool shown);

    // Closes everything; removes the socket if `removeSocket` and it is still this server's.
    void Close(bool removeSocket);

private:
    // A new listening socket at the socket path, or -1.
    int Bind();
    void AcceptClients(std::vector<int>& requests);
    void RestoreFiles();

    InstanceLock& m_lock;
    int m_listenFd = -1;
    dev_t m_socketDevice = 0; // the file the socket was bound to, to tell it from a replacement
    ino_t m_socketInode = 0;
    int m_pollFd = -1;   // over the socket, the pending clients, their timer and the watch
    FolderWatch m_watch; // the lock file and the socket
    PendingClients m_pending;
};

} // namespace Platform
