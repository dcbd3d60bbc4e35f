/*
 * Holds connected clients in order of arrival, each with a deadline. All get the same wait, so the
 * front entry is the next to expire and the timer follows it alone. A descriptor belongs to this
 * class from a successful Add until Take hands it back or it is closed here. Add does not set the
 * timer; DropExpired must run afterwards for the new deadline to count.
 */
#include "platform/PendingClients.h"

#include "platform/MonotonicClock.h"

#include <sys/epoll.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace Platform
{

PendingClients::~PendingClients()
{
    Close();
}

bool PendingClients::Open()
{
    // A timer already open is kept. It must not block, because DropExpired reads it until nothing
    // is left.
    if (m_timerFd < 0)
        m_timerFd = ::timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    return m_timerFd >= 0;
}

bool PendingClients::Add(int pollFd, int client)
{
    // Room is made first, so the oldest client goes even if watching the new one then fails. With
    // a bound of 0 there may be nothing to drop.
    if (m_clients.size() >= m_most && !m_clients.empty())
        Drop(pollFd, 0);
    epoll_event entry;
    std::memset(&entry, 0, sizeof entry);
    entry.events = EPOLLIN;
    entry.data.fd = client;
    if (::epoll_ctl(pollFd, EPOLL_CTL_ADD, client, &entry) != 0)
        return false;
    m_clients.push_back({client, MonotonicMs() + m_waitMs});
    return true;
}

bool PendingClients::Take(int pollFd, int client)
{
    for (size_t i = 0; i < m_clients.size(); ++i)
    {
        if (m_clients[i].fd != client)
            continue;
        // A descriptor leaves the epoll set only with its last duplicate, and a child between
        // fork and exec holds one: it is taken out by hand, before its number can be reused.
        ::epoll_ctl(pollFd, EPOLL_CTL_DEL, client, nullptr);
        m_clients.erase(m_clients.begin() + static_cast<std::ptrdiff_t>(i));
        return true;
    }
    return false;
}

void PendingClients::DropExpired(int pollFd)
{
    uint64_t expirations;
    // An unread expiry would keep the descriptor readable and wake the poller again and again.
    while (m_timerFd >= 0 && ::read(m_timerFd, &expirations, sizeof expirations) > 0)
    {
    }
    const long long now = MonotonicMs();
    // Runs backwards because Drop erases the entry: only later ones, already checked, shift.
    for (size_t i = m_clients.size(); i-- > 0;)
    {
        if (m_clients[i].deadline <= now)
            Drop(pollFd, i);
    }
    // Left all zero, this disarms the timer. Otherwise the deadline is absolute: 12345 ms becomes
    // 12 s and 345000000 ns, and one already past fires at once.
    itimerspec when;
    std::memset(&when, 0, sizeof when);
    if (!m_clients.empty())
    {
        const long long deadline = m_clients.front().deadline;
        when.it_value.tv_sec = static_cast<time_t>(deadline / 1000);
        when.it_value.tv_nsec = static_cast<long>(deadline % 1000) * 1000000L;
    }
    if (m_timerFd >= 0)
        ::timerfd_settime(m_timerFd, TFD_TIMER_ABSTIME, &when, nullptr);
}

void PendingClients::Close()
{
    for (const Client& client : m_clients)
        ::close(client.fd);
    m_clients.clear();
    if (m_timerFd >= 0)
        ::close(m_timerFd);
    // Allows a later Open and makes a second Close harmless.
    m_timerFd = -1;
}

void PendingClients::Drop(int pollFd, size_t index)
{
    // Copied first, since Take erases the entry.
    const int fd = m_clients[index].fd;
    Take(pollFd, fd);
    ::close(fd);
}

} // namespace Platform
