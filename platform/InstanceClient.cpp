/*
 * Runs one exchange with the holder of the socket: connect, send the request byte, then poll for
 * the answer byte until a deadline on the monotonic clock. What goes wrong on the way is folded
 * into two results, which tell a holder that is gone from one that is too slow.
 */
#include "platform/InstanceClient.h"

#include "platform/MonotonicClock.h"
#include "platform/SocketAddress.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>

namespace Platform
{

namespace
{

// Waits for one byte on `fd` until `deadline`; 1 read, 0 end of stream, -1 nothing in time.
int ReadByte(int fd, char& byte, long long deadline)
{
    for (;;)
    {
        // Worked out anew on each turn, so interruptions do not lengthen the wait: with 500 ms to
        // go and a signal after 200, the next poll gets 300.
        const long long left = deadline - MonotonicMs();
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
        // Another error, such as a reset connection, counts as the end of the stream; these three
        // go back to polling.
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

} // namespace

InstanceAnswer AskToShow(const std::string& socketPath, int answerMs)
{
    SocketAddress address(socketPath);
    if (!address.IsOk())
        return InstanceAnswer::NotShown;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return InstanceAnswer::NoAnswer;
    // A holder too busy to take connections fills its backlog; connecting then waits, but not
    // beyond the answer's time.
    timeval limit = {answerMs / 1000, (answerMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    InstanceAnswer result = InstanceAnswer::NotShown;
    // A connect that outlasts the send limit fails with EAGAIN, meaning a busy holder; a refused
    // connection or a missing socket file keeps NotShown.
    if (::connect(fd, address.Get(), address.Size()) == 0)
    {
        if (WriteByte(fd, InstanceShowRequest))
        {
            char answer = 0;
            const int got = ReadByte(fd, answer, MonotonicMs() + answerMs);
            if (got < 0)
                result = InstanceAnswer::NoAnswer;
            else if (got > 0 && answer == InstanceShown)
                result = InstanceAnswer::Shown;
        }
    }
    else if (errno == EAGAIN || errno == ETIMEDOUT)
    {
        result = InstanceAnswer::NoAnswer;
    }
    ::close(fd);
    return result;
}

} // namespace Platform
