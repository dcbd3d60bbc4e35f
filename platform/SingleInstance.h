// One notifier window per user and display. The first program to start claims a lock file and
// listens on a socket beside it, both in the user's private runtime folder (FindRuntimeFolder);
// a later start asks the first one to bring its window forward instead of opening a second.
// The lock and its files are InstanceLock's, the primary's socket InstanceServer's, the later
// start's question InstanceClient's; this puts them together.
//
// The lock goes with the process holding it, so a program that crashed leaves no lock that could
// block the next start (its leftover files are replaced). The files are removed when the
// claiming object is destroyed or released, and when the primary is ended by SIGTERM, SIGINT or
// SIGHUP while it has no handler of its own for them (it then still ends by the signal). A
// primary whose socket or lock file is removed or replaced by someone else makes it again. One
// primary per process.
//
// Nothing here waits on a file, and a primary never waits on a client: requests are read as they
// arrive, a bounded number of clients at a time, and one that says nothing in time is dropped.
//
// Plain POSIX, no toolkit: a program without windows can ask whether a notifier runs. One object
// is used by one thread at a time; every descriptor it opens is closed on exec, so programs that
// the notifier starts never inherit the lock. With --verbose (VerboseLog) it tells what it chose
// and why.
#pragma once

#include "platform/InstanceLock.h"
#include "platform/InstanceServer.h"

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

    static const int MaxPendingClients = InstanceServer::MaxPendingClients;
    static const int RequestWaitMs = InstanceServer::RequestWaitMs;

    // For the display this process's environment names ($DISPLAY, else $WAYLAND_DISPLAY).
    SingleInstance();
    // For tests: the lock and socket in `folder`, for `display`.
    SingleInstance(const std::string& folder, const std::string& display);
    ~SingleInstance();

    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Claims the lock, or asks its holder to come forward and waits up to `answerMs` for it to
    // say it has. A holder that ends, or says it has no window to show, is replaced by this
    // process once it has let the lock go.
    Claim Start(int answerMs = 10000);

    bool IsPrimary() const { return m_server.IsListening(); }

    // Whether some process holds the lock (this one included), without taking it: a program that
    // is starting at the same moment never finds it taken by the question.
    bool IsClaimed() const;

    // Of a primary: one descriptor, ready for reading when AnswerRequests has work (a request, a
    // client to drop, a removed file to make again); -1 otherwise.
    int GetRequestDescriptor() const { return m_server.GetDescriptor(); }

    // Answers the requests that have arrived: calls `show` for each that asks for the window and
    // tells the asking process whether it came forward (what `show` returns). Never waits.
    template <typename Show> void AnswerRequests(Show show)
    {
        for (const int client : m_server.TakeRequests())
            InstanceServer::Answer(client, show());
    }

    // Of a primary that will show no window any more: lets the lock go and removes the files, so
    // that a later start takes over at once.
    void Release();

    const std::string& GetLockPath() const { return m_lock.GetLockPath(); }
    const std::string& GetSocketPath() const { return m_lock.GetSocketPath(); }

private:
    InstanceLock m_lock;
    InstanceServer m_server;
};

} // namespace Platform
