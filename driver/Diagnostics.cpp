/*
 * Holds the one handler in an atomic, which any thread may swap or read without a lock.
 */
#include "driver/Diagnostics.h"

#include <atomic>

namespace
{

std::atomic<Diagnostics::Handler> g_handler{nullptr};

} // namespace

namespace Diagnostics
{

void SetHandler(Handler handler)
{
    g_handler.store(handler);
}

bool Enabled()
{
    return g_handler.load() != nullptr;
}

void Say(const std::string& line)
{
    // A single load, so a concurrent SetHandler(nullptr) cannot null it before the call.
    if (const Handler handler = g_handler.load())
        handler(line.c_str());
}

} // namespace Diagnostics
