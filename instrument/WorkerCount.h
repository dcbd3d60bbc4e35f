// Counts the detached workers that use an object, so that the object's destructor can wait until
// the last of them is done with it. Safe from any thread.
#pragma once

#include <condition_variable>
#include <mutex>

class WorkerCount
{
public:
    // Before a worker is started; a worker that then fails to start calls Ended() itself.
    void Started();

    // The worker's last use of the object.
    void Ended();

    // Returns once no worker is counted. Call it when no new worker can be started.
    void WaitUntilNone();

private:
    std::mutex m_lock;
    std::condition_variable m_none;
    int m_count = 0;
};
