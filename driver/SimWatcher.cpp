/*
 * Polls the shared state on its own thread and hands the differences between two looks to a
 * handler. The constructor takes the first reading before starting the thread, so the remembered
 * state needs no lock; the mutex guards only the stop flag and the handler.
 */
#include "driver/SimWatcher.h"

#include <chrono>
#include <string>
#include <utility>

namespace
{

const std::chrono::milliseconds kInterval(20);

} // namespace

SimWatcher::SimWatcher(SimStateFolder folder) : m_folder(std::move(folder))
{
    std::string error;
    m_lastReadable = m_folder.Read(m_last, error);
    if (!m_lastReadable)
        m_last = SimState();
    m_thread = std::thread(&SimWatcher::Run, this);
}

SimWatcher::~SimWatcher()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void SimWatcher::SetHandler(I1_DeviceMessageHandler handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handler = handler;
}

void SimWatcher::Run()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_stop)
    {
        // The predicate also catches a stop set before the wait began, so the destructor need not
        // sit out the interval.
        m_wake.wait_for(lock, kInterval, [this] { return m_stop; });
        if (m_stop)
            break;
        // Look takes the same mutex, which a thread cannot lock twice.
        lock.unlock();
        Look();
        lock.lock();
    }
}

void SimWatcher::Look()
{
    SimState now;
    std::string error;
    const bool readable = m_folder.Read(now, error);
    if (!readable)
        now = SimState();
    // The journal only counts while both looks read the same record.
    const std::vector<int32_t> codes = readable && m_lastReadable
                                           ? now.NotificationsSince(m_last)
                                           : SimState::Reconcile(m_last, now);
    m_last = std::move(now);
    m_lastReadable = readable;
    for (const int32_t code : codes)
    {
        // Fetched anew for each code, so a replaced handler or a stop takes effect partway through
        // a batch.
        I1_DeviceMessageHandler handler = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stop)
                return;
            handler = m_handler;
        }
        // Called without the lock: the handler may well call back into the driver.
        if (handler)
            handler(code, 0);
    }
}
