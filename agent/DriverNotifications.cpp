#include "agent/DriverNotifications.h"

#include "driver/MeridanDriver.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

namespace
{

// Trivially destructible, so still valid for a handler call made while the process exits.
std::atomic<int> g_descriptor{-1};
std::atomic<unsigned> g_connections{0};
std::atomic<unsigned> g_disconnections{0};

void HandleMessage(int32_t code, int32_t extra)
{
    DriverNotifications::OnMessage(code, extra);
}

} // namespace

bool DriverNotifications::Start()
{
    if (g_descriptor.load() >= 0)
        return true;
    const int fd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (fd < 0)
        return false;
    g_descriptor.store(fd);
    return I1_RegisterDeviceMessageHandler(HandleMessage) == I1_OK;
}

int DriverNotifications::GetDescriptor()
{
    return g_descriptor.load();
}

DriverNotifications::Pending DriverNotifications::Take()
{
    uint64_t count;
    ssize_t got;
    do
        got = ::read(g_descriptor.load(), &count, sizeof count);
    while (got < 0 && errno == EINTR);
    // Counted after the read: a notification that lands in between is taken now and leaves the
    // descriptor readable for one empty round, never the other way round.
    Pending pending;
    pending.connections = g_connections.exchange(0);
    pending.disconnections = g_disconnections.exchange(0);
    return pending;
}

void DriverNotifications::OnMessage(int code, int)
{
    if (code == I1_NOTIFY_CONNECTED)
        g_connections.fetch_add(1);
    else if (code == I1_NOTIFY_DISCONNECTED)
        g_disconnections.fetch_add(1);
    else
        return;
    const int fd = g_descriptor.load();
    if (fd < 0)
        return;
    const uint64_t one = 1;
    ssize_t written;
    do
        written = ::write(fd, &one, sizeof one);
    while (written < 0 && errno == EINTR);
}
