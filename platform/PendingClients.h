// The clients of the primary's socket that have connected but not yet asked: at most a bound of
// them, the oldest dropped for a newer one, each closed once its time to ask is over. A timer
// descriptor is readable when the earliest time is over. The clients are watched in the epoll
// set the caller names. Plain POSIX; one thread at a time.
#pragma once

#include <cstddef>
#include <vector>

namespace Platform
{

class PendingClients
{
public:
    PendingClients(size_t most, int waitMs) : m_most(most), m_waitMs(waitMs) {}
    ~PendingClients();
    PendingClients(const PendingClients&) = delete;
    PendingClients& operator=(const PendingClients&) = delete;

    // The timer; false when none can be had.
    bool Open();
    int GetTimerDescriptor() const { return m_timerFd; }

    // Adds `client` and watches it in `pollFd`; false, leaving it to the caller, when it cannot
    // be watched.
    bool Add(int pollFd, int client);
    // Takes `client` out, unwatched and still open; false when it is not one of them.
    bool Take(int pollFd, int client);
    // Closes those whose time is over and sets the timer for the earliest one left.
    void DropExpired(int pollFd);
    // Closes all of them and the timer.
    void Close();

private:
    struct Client
    {
        int fd;
        long long deadline; // monotonic milliseconds
    };

    void Drop(int pollFd, size_t index);

    const size_t m_most;
    const int m_waitMs;
    int m_timerFd = -1;
    std::vector<Client> m_clients; // oldest first, so the earliest deadline first
};

} // namespace Platform
