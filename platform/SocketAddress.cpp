/*
 * Builds a Unix socket address for a path, going through an open descriptor of the folder when the
 * path itself is too long. The descriptor must stay open while the address is in use, because its
 * number is part of the name.
 */
#include "platform/SocketAddress.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

namespace Platform
{

namespace
{

const char ProcFolders[] = "/proc/self/fd/";
// The longest name a folder descriptor gives under ProcFolders, with its slash.
const size_t ProcFolderLength = sizeof ProcFolders - 1 + 10 + 1;

bool FitsAnAddress(size_t length)
{
    // Strictly less, to leave room for the NUL.
    return length > 0 && length < sizeof(sockaddr_un{}.sun_path);
}

} // namespace

SocketAddress::SocketAddress(const std::string& path)
{
    std::memset(&m_address, 0, sizeof m_address);
    m_address.sun_family = AF_UNIX;
    std::string use = path;
    if (!FitsAnAddress(path.size()))
    {
        const size_t slash = path.rfind('/');
        if (slash == std::string::npos)
            return;
        m_folderFd =
            ::open(path.substr(0, slash).c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (m_folderFd < 0)
            return;
        use = ProcFolders + std::to_string(m_folderFd) + path.substr(slash);
    }
    if (!FitsAnAddress(use.size()))
        return;
    std::memcpy(m_address.sun_path, use.c_str(), use.size() + 1);
    m_ok = true;
}

SocketAddress::~SocketAddress()
{
    if (m_folderFd >= 0)
        ::close(m_folderFd);
}

bool SocketAddress::CanReach(const std::string& folder, const std::string& name)
{
    // The prefix counts 14 characters, 10 digits and a slash, 25 in all, however long the folder's
    // own path is.
    return FitsAnAddress(folder.size() + 1 + name.size()) ||
           FitsAnAddress(ProcFolderLength + name.size());
}

} // namespace Platform
