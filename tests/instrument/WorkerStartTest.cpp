// Starting a detached worker when memory runs out. This binary replaces the global allocation
// functions so that a test can make them fail on its own thread; it holds nothing else.
#include "instrument/WorkerStart.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <new>
#include <thread>

namespace
{

thread_local bool t_failAllocations = false;

// Makes every allocation of the current thread fail while it exists.
class FailingAllocations
{
public:
    FailingAllocations() { t_failAllocations = true; }
    ~FailingAllocations() { t_failAllocations = false; }
    FailingAllocations(const FailingAllocations&) = delete;
    FailingAllocations& operator=(const FailingAllocations&) = delete;
};

} // namespace

void* operator new(std::size_t size)
{
    if (t_failAllocations)
        throw std::bad_alloc();
    if (void* memory = std::malloc(size ? size : 1))
        return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept
{
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept
{
    std::free(memory);
}

TEST(WorkerStartTest, NoMemoryForTheThread_IsAFailedStartAndNothingRuns)
{
    std::atomic<bool> ran{false};
    std::function<void()> work = [&ran] { ran = true; };
    bool started = true;
    bool threw = false;
    {
        FailingAllocations failing;
        try
        {
            started = StartDetached(std::move(work));
        }
        catch (...)
        {
            threw = true;
        }
    }
    EXPECT_FALSE(threw) << "an exception left the start";
    EXPECT_FALSE(started);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(ran);

    // Once memory is back, a worker starts and runs.
    std::atomic<bool> ranLater{false};
    ASSERT_TRUE(StartDetached([&ranLater] { ranLater = true; }));
    for (int i = 0; i < 500 && !ranLater; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_TRUE(ranLater);
}
