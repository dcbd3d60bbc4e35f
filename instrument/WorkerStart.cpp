#include "instrument/WorkerStart.h"

#include <thread>

bool StartDetached(std::function<void()> work)
{
    try
    {
        std::thread(std::move(work)).detach();
        return true;
    }
    catch (...)
    {
        // No thread (system_error) or no memory for its state (bad_alloc): either way the caller
        // may be the driver's thread, which an exception must never reach.
        return false;
    }
}
