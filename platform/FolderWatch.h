// Tells when named files in one folder are made, removed or renamed: an inotify watch that
// reports only the names asked for (the folder's other files are other programs'). Plain POSIX;
// one thread at a time; its descriptor is closed on exec.
#pragma once

#include <string>
#include <vector>

namespace Platform
{

class FolderWatch
{
public:
    FolderWatch() = default;
    ~FolderWatch();
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Watches `folder` for these file names; false when the user's watches are used up.
    bool Start(const std::string& folder, std::vector<std::string> names);
    // Readable when Drain has something; -1 when not watching.
    int GetDescriptor() const { return m_fd; }
    // Reads all that is waiting; whether one of the names was among it (or may have been: the
    // kernel's queue overflowed). Never waits.
    bool Drain();
    void Stop();

private:
    int m_fd = -1;
    std::vector<std::string> m_names;
};

} // namespace Platform
