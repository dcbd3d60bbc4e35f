// The single-instance lock and the names of its files: "zel-meridan-<display>.lock" and ".sock"
// in the user's private runtime folder, one pair per display, where display names that the X
// library takes to one X server give one name. The lock is a kernel record lock on the lock file:
// it goes with the process holding it, so one that crashed blocks no start. Nothing here waits
// on a file: the lock file is opened without blocking and only as a regular file; anything else
// at its path (a folder, a FIFO, a symbolic link) is moved aside, never followed or removed, and
// the lock file made again.
//
// Plain POSIX, no toolkit; one thread at a time. Its descriptors are closed on exec.
#pragma once

#include <string>

namespace Platform
{

class InstanceLock
{
public:
    enum class Result
    {
        Taken,
        HeldElsewhere,
        Failed
    };

    // Nothing is opened yet. An empty `folder` gives empty paths.
    InstanceLock(const std::string& folder, const std::string& display);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // What the display is called in the file names: ":N" for the local X server N, "host:N" for
    // one reached over the network, else the name itself; bytes not plainly safe in a file name
    // as %XX.
    static std::string DisplayKey(const std::string& display);

    Result Take();
    bool IsTaken() const { return m_fd >= 0; }
    // Whether some process holds it, without taking it and without moving anything aside.
    bool IsHeldByAnyone() const;
    // Of a taken lock: whether the path still names its file.
    bool NamesOwnFile() const;
    // Of a taken lock whose file was removed or replaced: makes and locks a new one. Whether the
    // path names this lock's file afterwards; false when another start took a new file first.
    bool Remake();
    // Removes the lock file if it is still this lock's, and lets the lock go.
    void Release();

    const std::string& GetLockPath() const { return m_lockPath; }
    // Empty when the name is too long even for the short address.
    const std::string& GetSocketPath() const { return m_socketPath; }

private:
    // An open, locked lock file; -1 with the lock left alone when none could be had.
    int OpenAndLock(Result& result) const;

    std::string m_lockPath; // empty when no private folder could be had
    std::string m_socketPath;
    int m_fd = -1; // held while taken
};

} // namespace Platform
