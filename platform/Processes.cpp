/*
 * Names the running processes by walking /proc and finds this program's own file through the
 * /proc/self/exe link. For each numeric entry the walk reads cmdline and falls back to comm when
 * that gives no name; both reads share one helper that stops at the first NUL. A failure shows
 * only as a shorter list or an empty string.
 */
#include "platform/Processes.h"

#include <wx/strconv.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>

namespace Platform
{

namespace
{

bool IsProcessId(const char* name)
{
    if (!*name)
        return false;
    for (; *name; ++name)
    {
        // The cast matters: isdigit is undefined for the negative values that a plain char can
        // hold.
        if (!std::isdigit(static_cast<unsigned char>(*name)))
            return false;
    }
    return true;
}

// Reads `path` up to the first NUL byte (or its end). False when it cannot be opened or read.
bool ReadUpToNul(const std::string& path, std::string& text)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    text.clear();
    char buffer[4096];
    bool ok = true;
    for (;;)
    {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
        {
            ok = false;
            break;
        }
        if (n == 0)
            break;
        const std::string chunk(buffer, static_cast<size_t>(n));
        const size_t nul = chunk.find('\0');
        // Without a NUL, substr takes the whole chunk, since the count is then npos.
        text += chunk.substr(0, nul);
        if (nul != std::string::npos)
            break;
    }
    ::close(fd);
    return ok;
}

} // namespace

std::vector<std::string> ListProcessNames()
{
    std::vector<std::string> names;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return names;
    while (const dirent* entry = ::readdir(proc))
    {
        if (!IsProcessId(entry->d_name))
            continue;
        const std::string base = std::string("/proc/") + entry->d_name + "/";

        std::string first;
        if (!ReadUpToNul(base + "cmdline", first))
            continue;
        // "/usr/bin/cat" gives "cat". Without a slash, npos + 1 wraps to 0 and the whole text
        // stays.
        std::string name = first.substr(first.rfind('/') + 1);
        if (name.empty())
        {
            if (!ReadUpToNul(base + "comm", name))
                continue;
            if (!name.empty() && name.back() == '\n')
                name.pop_back();
            if (name.empty())
                continue;
        }
        names.push_back(name);
    }
    ::closedir(proc);
    return names;
}

wxString GetExecutablePath()
{
    std::string buffer(256, '\0');
    for (;;)
    {
        const ssize_t n = ::readlink("/proc/self/exe", &buffer[0], buffer.size());
        if (n < 0)
            return wxString();
        // readlink cuts a long path short without an error, so a result that fills the buffer may
        // be incomplete: 256 bytes of 256 lead to another try with 512.
        if (static_cast<size_t>(n) < buffer.size())
        {
            buffer.resize(static_cast<size_t>(n));
            return wxString(buffer.c_str(), *wxConvFileName);
        }
        buffer.resize(buffer.size() * 2);
    }
}

} // namespace Platform
