// One notifier window per user and display. The first program to start claims a lock file and
// listens on a socket beside it, both in the user's private runtime folder ($XDG_RUNTIME_DIR, or
// a 0700 folder of the user's in /tmp when that is unset or not private); a later start asks the
// first one to bring its window forward instead of opening a second.
//
// The lock is a kernel record lock: it goes with the process holding it, so a program that
// crashed leaves no lock that could block the next start (its leftover files are replaced). The
// files are removed when the claiming object is destroyed, and when the primary is ended by
// SIGTERM, SIGINT or SIGHUP while it has no handler of its own for them (it then still ends by
// the signal). One primary per process.
//
// Plain POSIX, no toolkit: a program without windows can ask whether a notifier runs. One object
// is used by one thread at a time; every descriptor it opens is closed on exec, so programs that
// the notifier starts never inherit the lock.
#pragma once

#include <string>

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

    // The listening socket of a primary, ready for reading when requests wait; -1 otherwise.
    int GetRequestDescriptor() const { return m_listenFd; }

    // Answers the requests waiting on the socket: calls `show` for each that asks for the window
    // and then tells the asking process it is done. Never blocks for long on a silent client.
    template <typename Show> void AnswerRequests(Show show)
    {
        int client;
        while ((client = AcceptRequest()) >= 0)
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

    Lock TryLock();
    bool Listen();
    // 1: shown; 0: the holder went away or is not listening yet; -1: it did not answer.
    int AskToShow(int answerMs);
    // A connected client that asked for the window, or -1 when no request is waiting.
    int AcceptRequest();
    void FinishRequest(int client);
    void Release();

    std::string m_lockPath;   // empty when no private folder could be had
    std::string m_socketPath; // empty when too long for a socket address
    int m_lockFd = -1;        // held while primary
    int m_listenFd = -1;
};

} // namespace Platform
