/*
 * Keeps the script and the call log of the fake in one process-wide object, with one mutex over
 * all its fields. Tests fill in the script, the I1_ functions pass through Record and then fetch
 * their answer, and tests read the log back. To stop a call midway, a test calls Hold, starts the
 * call on another thread, waits in WaitUntilHeld and then calls Release. The condition variable
 * serves both directions: it tells the test that a call has arrived, and the call that it may go
 * on.
 */
#include "tests/fakes/RecordingDriver.h"

#include <chrono>

RecordingDriver& RecordingDriver::Get()
{
    static RecordingDriver driver;
    return driver;
}

void RecordingDriver::Reset()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_connected = false;
    m_options.clear();
    m_calibrateResults.clear();
    m_measurementResult = 0;
    m_sampleCount = 0;
    m_calls.clear();
    // Ends a hold as Release does, so waiting calls can leave Record. m_heldCount is not zeroed,
    // because those calls still count themselves out, and zeroing it would drive it negative.
    m_heldFunction.clear();
    m_changed.notify_all();
}

void RecordingDriver::SetConnected(bool connected)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_connected = connected;
}

void RecordingDriver::SetInstrumentOption(const std::string& name, const std::string& value)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_options[name] = value;
}

void RecordingDriver::RemoveInstrumentOption(const std::string& name)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_options.erase(name);
}

// Gives an empty string both for an absent option and for one stored empty; Option tells them
// apart by returning null.
std::string RecordingDriver::GetInstrumentOption(const std::string& name) const
{
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_options.find(name);
    return found == m_options.end() ? std::string() : found->second;
}

void RecordingDriver::SetCalibrateResults(std::vector<int32_t> results)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_calibrateResults = std::move(results);
}

void RecordingDriver::SetMeasurementResult(int32_t result)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_measurementResult = result;
}

void RecordingDriver::SetSampleCount(int32_t count)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_sampleCount = count;
}

std::vector<std::string> RecordingDriver::GetCalls() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_calls;
}

void RecordingDriver::ClearCalls()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_calls.clear();
}

int RecordingDriver::GetRegistrationCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_registrations;
}

// One function can be held at a time, and a new name replaces the old. The default `except` is the
// id of no running thread, so it exempts nobody.
void RecordingDriver::Hold(const std::string& function, std::thread::id except)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_heldFunction = function;
    m_heldExcept = except;
}

// Counts the calls waiting at this moment, not those held so far, and returns false if the time
// runs out first.
bool RecordingDriver::WaitUntilHeld(int count, int timeoutMs)
{
    std::unique_lock<std::mutex> guard(m_lock);
    return m_changed.wait_for(guard, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_heldCount >= count; });
}

void RecordingDriver::Release()
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_heldFunction.clear();
    m_changed.notify_all();
}

void RecordingDriver::Notify(int32_t code, int32_t extra)
{
    // The handler is copied under the lock but called without it: a handler that calls an I1_
    // function takes m_lock again on the driver thread, and would deadlock with this thread
    // waiting in join.
    I1_DeviceMessageHandler handler;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        handler = m_handler;
    }
    if (!handler)
        return;
    std::thread driverThread([=] { handler(code, extra); });
    driverThread.join();
}

void RecordingDriver::Record(const std::string& call, const std::string& function)
{
    std::unique_lock<std::mutex> guard(m_lock);
    // Logged before any waiting, so GetCalls already shows a call that is still held.
    m_calls.push_back(call);
    if (!m_heldFunction.empty() && m_heldFunction == function &&
        std::this_thread::get_id() != m_heldExcept)
    {
        ++m_heldCount;
        m_changed.notify_all();
        // Waiting gives up m_lock, so the test and other calls can carry on meanwhile. The
        // condition is checked again after each wake-up, since arriving calls notify the same
        // variable.
        m_changed.wait(guard, [&] { return m_heldFunction != function; });
        --m_heldCount;
    }
}

int32_t RecordingDriver::Connected() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_connected ? 0 : I1_ERR_NOT_CONNECTED;
}

const char* RecordingDriver::Option(const std::string& name)
{
    // The driver owns returned text until the calling thread asks again.
    thread_local std::string answer;
    std::lock_guard<std::mutex> guard(m_lock);
    const auto found = m_options.find(name);
    if (found == m_options.end())
        return nullptr;
    // Copied out of the map, because another thread may change or erase the entry once the lock is
    // released.
    answer = found->second;
    return answer.c_str();
}

void RecordingDriver::StoreOption(const std::string& name, const std::string& value)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_options[name] = value;
}

// Takes results from the front: after SetCalibrateResults({4, 0, 6}) the calls return 4, 0, 6 and
// then 0.
int32_t RecordingDriver::NextCalibrateResult()
{
    std::lock_guard<std::mutex> guard(m_lock);
    if (m_calibrateResults.empty())
        return 0;
    const int32_t result = m_calibrateResults.front();
    m_calibrateResults.erase(m_calibrateResults.begin());
    return result;
}

int32_t RecordingDriver::MeasurementResult() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_measurementResult;
}

int32_t RecordingDriver::SampleCount() const
{
    std::lock_guard<std::mutex> guard(m_lock);
    return m_sampleCount;
}

// The latest handler replaces the one before, while the count goes up even for the same handler
// again.
void RecordingDriver::Register(I1_DeviceMessageHandler handler)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_handler = handler;
    ++m_registrations;
}
