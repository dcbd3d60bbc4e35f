// Turns changes of the shared state into notifications: a thread of its own looks at the state
// every 20 ms and calls the handler with each notification code in the order they happened. The
// state in force at construction is the starting point and is not announced. An unusable folder
// reads as "disconnected".
#pragma once

#include "driver/MeridanDriver.h"
#include "driver/SimState.h"
#include "driver/SimStateFolder.h"

#include <condition_variable>
#include <mutex>
#include <thread>

class SimWatcher
{
public:
    explicit SimWatcher(SimStateFolder folder);
    // Stops and joins the thread: once it returns, the handler is never called again.
    ~SimWatcher();
    SimWatcher(const SimWatcher&) = delete;
    SimWatcher& operator=(const SimWatcher&) = delete;

    // Replaces the handler for every later notification; null drops them. Any thread.
    void SetHandler(I1_DeviceMessageHandler handler);

private:
    void Run();
    void Look();

    const SimStateFolder m_folder;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    I1_DeviceMessageHandler m_handler = nullptr;
    // Only the thread touches these after construction.
    SimState m_last;
    bool m_lastReadable = false;
    std::thread m_thread;
};
