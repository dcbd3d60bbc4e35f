#include "driver/SimStateCache.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <sys/inotify.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace
{

// Everything that can change what a read of the folder gives: the state file replaced, written
// or removed, the folder's mode or owner changed, the folder moved or removed.
const uint32_t FolderEvents = IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CLOSE_WRITE |
                              IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR |
                              IN_DONT_FOLLOW;

} // namespace

SimStateCache::SimStateCache(SimStateFolder folder)
    : m_folder(std::move(folder)), m_inotifyFd(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
}

SimStateCache::~SimStateCache()
{
    if (m_inotifyFd >= 0)
        ::close(m_inotifyFd);
}

bool SimStateCache::Drain()
{
    bool kept = true;
    alignas(inotify_event) char buffer[4096];
    for (;;)
    {
        const ssize_t n = ::read(m_inotifyFd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;)
        {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
            if (event.mask & (IN_Q_OVERFLOW | IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF))
                kept = false;
        }
    }
    return kept;
}

bool SimStateCache::Read(SimState& state, std::string& error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_inotifyFd >= 0 && m_watch >= 0 && m_valid)
    {
        int queued = 0;
        if (::ioctl(m_inotifyFd, FIONREAD, &queued) == 0 && queued == 0)
        {
            state = m_state;
            error = m_error;
            return m_readable;
        }
    }
    if (m_inotifyFd >= 0)
    {
        if (!Drain() && m_watch >= 0)
        {
            // A moved folder keeps its watch; the path is watched anew.
            ::inotify_rm_watch(m_inotifyFd, m_watch);
            m_watch = -1;
        }
        // Watching before reading: a change made in between is then read twice, never missed.
        if (m_watch < 0 && !m_folder.Path().empty())
            m_watch = ::inotify_add_watch(m_inotifyFd, m_folder.Path().c_str(), FolderEvents);
    }
    m_readable = m_folder.Read(m_state, m_error);
    m_valid = m_watch >= 0;
    state = m_state;
    error = m_error;
    return m_readable;
}
