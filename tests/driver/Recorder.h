// Collects the notification codes a driver's handler receives, for tests that wait for them.
// Safe to use from the driver's thread and the test's at once.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

using Clock = std::chrono::steady_clock;

// How soon a change must be announced. Nothing polls, so a change arrives as soon as the driver's
// thread is scheduled (a few milliseconds); the bound leaves room for sanitizer builds on a busy
// machine, where 100 ms was seen to be too little. That the thread has no period of its own is
// what the idle watcher test shows.
const auto Promptly = std::chrono::milliseconds(500);

// Collects the codes a handler receives, with the time each arrived.
class Recorder
{
public:
    void Add(int32_t code)
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_codes.push_back(code);
            m_last = Clock::now();
        }
        m_changed.notify_all();
    }

    // Waits until `count` codes have arrived, then a little longer for any surplus.
    std::vector<int32_t> Take(size_t count, Clock::time_point* last = nullptr)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait_for(lock, std::chrono::seconds(2), [&] { return m_codes.size() >= count; });
        m_changed.wait_for(lock, std::chrono::milliseconds(120), [&] { return false; });
        if (last)
            *last = m_last;
        return std::exchange(m_codes, {});
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int32_t> m_codes;
    Clock::time_point m_last;
};
