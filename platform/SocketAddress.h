// The address of a local socket at a path. A path too long for an address is reached through a
// descriptor of its folder ("/proc/self/fd/N/name"), which names the same folder in a few bytes;
// the descriptor is held as long as the address. Plain POSIX; one thread at a time.
#pragma once

#include <sys/socket.h>
#include <sys/un.h>

#include <cstddef>
#include <string>

namespace Platform
{

class SocketAddress
{
public:
    explicit SocketAddress(const std::string& path);
    ~SocketAddress();
    SocketAddress(const SocketAddress&) = delete;
    SocketAddress& operator=(const SocketAddress&) = delete;

    // False when the path cannot be reached by an address at all.
    bool IsOk() const { return m_ok; }
    const sockaddr* Get() const { return reinterpret_cast<const sockaddr*>(&m_address); }
    socklen_t Size() const { return sizeof m_address; }

    // Whether a socket at `folder` + "/" + `name` can have an address, directly or through the
    // folder's descriptor.
    static bool CanReach(const std::string& folder, const std::string& name);

private:
    sockaddr_un m_address;
    int m_folderFd = -1;
    bool m_ok = false;
};

} // namespace Platform
