// One notifier window per user and display. The first program to start claims a lock file and
// listens on a socket beside it, both in the user's private runtime folder (FindRuntimeFolder);
// a later start asks the first one to bring its window forward instead of opening a second.
//
// The lock is a kernel record lock: it goes with the process holding it, so a program that
// crashed leaves no lock that could block the next start (its leftover files are replaced). The
// files are removed when the claiming object is destroyed, and when the primary is ended by
// SIGTERM, SIGINT or SIGHUP while it has no handler of its own for them (it then still ends by
// the signal). A primary whose socket or lock file is removed by someone else makes it again.
// One primary per process.
//
// Nothing here waits on a file: the lock is opened without blocking and only as a regular file.
// A primary never waits on a client either: requests are read as they arrive, a bounded number
// of clients at a time, and one that says nothing in time is dropped.
//
// Plain POSIX, no toolkit: a program without windows can ask whether a notifier runs. One object
// is used by one thread at a time; every descriptor it opens is closed on exec, so programs that
// the notifier starts never inherit the lock.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace Platform
{

class SingleInstance
{
public:
    enum class Claim
    {
        // This process holds the lock and listens for requests: run as usual.
        Primary,
        // Another process holds it and has brought its window forward: end with status 0.
        Forwarded,
        // Another process holds it but did not answer in time: start nothing.
        NoAnswer,
        // No private folder or no lock to be had: run unguarded rather than not at all.
        Unavailable
    };

    // Clients that have connected but not yet asked, at most; the oldest goes for a newer one.
    static const int MaxPendingClients = 32;
    // How long a connected client has to ask.
    static const int RequestWaitMs = 250;

    // For the display this process's environment names ($DISPLAY, else $WAYLAND_DISPLAY).
    SingleInstance();
    // For tests: the lock and socket in `folder`, for `display`.
    SingleInstance(const std::string& folder, const std::string& display);
    ~SingleInstance();

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Claims the lock, or asks its holder to come forward and waits up to `answerMs` for it to
    // say it has. A holder that ends instead of answering is replaced by this process.
    Claim Start(int answerMs = 10000);

    bool IsPrimary() const { return m_listenFd >= 0; }

    // Whether some process holds the lock (this one included), without taking it: a program that
    // is starting at the same moment never finds it taken by the question.
    bool IsClaimed() const;

    // Of a primary: one descriptor, ready for reading when AnswerRequests has work (a request, a
    // client to drop, a removed file to make again); -1 otherwise.
    int GetRequestDescriptor() const { return m_pollFd; }

    // Answers the requests that have arrived: calls `show` for each that asks for the window and
    // then tells the asking process it is done. Never waits.
    template <typename Show> void AnswerRequests(Show show)
    {
        for (const int client : TakeRequests())
        {
            show();
            FinishRequest(client);
        }
    }

    const std::string& GetLockPath() const { return m_lockPath; }
    const std::string& GetSocketPath() const { return m_socketPath; }

private:
    enum class Lock
    {
        Taken,
        HeldElsewhere,
        Failed
    };

    struct PendingClient
    {
        int fd;
        long long deadline; // monotonic milliseconds
    };

    Lock TryLock();
    bool Listen();
    // A new listening socket at the socket path, or -1.
    int Bind();
    // 1: shown; 0: the holder went away or is not listening yet; -1: it did not answer.
    int AskToShow(int answerMs);
    // The clients that have asked for the window; drops the ones that cannot or will not ask.
    std::vector<int> TakeRequests();
    void AcceptClients(std::vector<int>& requests);
    // Adds a client that said nothing yet; false when it was closed instead.
    bool KeepWaiting(int client);
    void DropPending(size_t index);
    void ArmDeadline();
    // Makes the socket and the lock file again where they were removed or replaced.
    void RestoreFiles();
    void FinishRequest(int client);
    void Release();

    std::string m_lockPath;   // empty when no private folder could be had
    std::string m_socketPath; // empty when the name is too long even for the short address
    int m_lockFd = -1;        // held while primary
    int m_listenFd = -1;
    dev_t m_socketDevice = 0; // the file the socket was bound to, to tell it from a replacement
    ino_t m_socketInode = 0;
    int m_pollFd = -1;  // epoll over the four below
    int m_timerFd = -1; // the earliest pending client's deadline
    int m_watchFd = -1; // inotify on the folder: the lock file or socket removed
    std::vector<PendingClient> m_pending;
};

} // namespace Platform
