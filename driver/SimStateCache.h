// The simulated instrument's state as this process last read it, read again only once the state
// folder has changed since: an inotify watch on the folder, never waited on, says so (its queue
// is not empty). So the several calls one change brings about (the watcher's, the connection
// query, the serial number) open the state file once. Where no watch can be had (no folder yet,
// no inotify) every call reads the file. Any thread; calls are serialised.
#pragma once

#include "driver/SimState.h"
#include "driver/SimStateFolder.h"

#include <mutex>
#include <string>

class SimStateCache
{
public:
    explicit SimStateCache(SimStateFolder folder);
    ~SimStateCache();
    SimStateCache(const SimStateCache&) = delete;
    SimStateCache& operator=(const SimStateCache&) = delete;

    const SimStateFolder& Folder() const { return m_folder; }

    // As SimStateFolder::Read, from the last read while nothing has changed.
    bool Read(SimState& state, std::string& error);

private:
    // Empties the watch's queue; false when the watch is gone or events were lost.
    bool Drain();

    const SimStateFolder m_folder;
    std::mutex m_mutex;
    int m_inotifyFd = -1;
    int m_watch = -1;
    // What the last read gave, and whether it still holds.
    bool m_valid = false;
    bool m_readable = false;
    SimState m_state;
    std::string m_error;
};
