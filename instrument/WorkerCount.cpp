#include "instrument/WorkerCount.h"

void WorkerCount::Started()
{
    std::lock_guard<std::mutex> guard(m_lock);
    ++m_count;
}

void WorkerCount::Ended()
{
    // Notified under the lock: once the waiter wakes, this worker no longer touches the counter.
    std::lock_guard<std::mutex> guard(m_lock);
    if (--m_count == 0)
        m_none.notify_all();
}

void WorkerCount::WaitUntilNone()
{
    std::unique_lock<std::mutex> guard(m_lock);
    m_none.wait(guard, [this] { return m_count == 0; });
}
