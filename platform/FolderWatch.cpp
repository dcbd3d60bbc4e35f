/*
 * Keeps one non-blocking inotify descriptor on a folder and filters its events by file name.
 * Starting replaces an earlier watch, and stopping brings the object back to its unwatched state,
 * which the failure path and the destructor rely on too.
 */
#include "platform/FolderWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace Platform
{

FolderWatch::~FolderWatch()
{
    Stop();
}

bool FolderWatch::Start(const std::string& folder, std::vector<std::string> names)
{
    Stop();
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // A creation counts: what is made at a removed file's name is no longer that file.
    if (m_fd < 0 ||
        ::inotify_add_watch(m_fd, folder.c_str(),
                            IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR) < 0)
    {
        Stop();
        return false;
    }
    m_names = std::move(names);
    return true;
}

bool FolderWatch::Drain()
{
    bool named = false;
    alignas(inotify_event) char buffer[4096];
    for (;;)
    {
        // Without a watch this counts as 0 bytes, so the loop ends; with one, an empty queue fails
        // with EAGAIN and ends it as well.
        const ssize_t n = m_fd >= 0 ? ::read(m_fd, buffer, sizeof buffer) : 0;
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return named;
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;)
        {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof(inotify_event);
            at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
            // An overflow event carries no name, so it is tested apart from the length; events
            // were lost, and one of them may have been for a watched name.
            if ((event.mask & IN_Q_OVERFLOW) ||
                (event.len > 0 && std::find(m_names.begin(), m_names.end(), name) != m_names.end()))
                named = true;
        }
    }
}

void FolderWatch::Stop()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_names.clear();
}

} // namespace Platform
