#include "instrument/WorkerStart.h"

#include <system_error>
#include <thread>

bool StartDetached(std::function<void()> work)
{
    try
    {
        std::thread(std::move(work)).detach();
        return true;
    }
    catch (const std::system_error&)
    {
        return false;
    }
}
