// A recording fake of the instrument driver's I1_ functions, linked into unit tests instead of
// the simulated driver. It answers from a small scripted instrument (connection, options,
// results) and records every call in order, so tests can assert the service's exact traffic.
// All members are safe to call from any thread.
#pragma once

#include "driver/MeridanDriver.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class RecordingDriver
{
public:
    static RecordingDriver& Get();

    // Forgets calls and script, but not the registered handler: the service installs it once
    // per process.
    void Reset();

    void SetConnected(bool connected);
    // What I1_GetOption answers for `name` (and what I1_SetOption changes); absent means null.
    void SetInstrumentOption(const std::string& name, const std::string& value);
    void RemoveInstrumentOption(const std::string& name);
    std::string GetInstrumentOption(const std::string& name) const;
    // Results of successive I1_Calibrate calls; once used up, 0.
    void SetCalibrateResults(std::vector<int32_t> results);
    void SetMeasurementResult(int32_t result);
    void SetSampleCount(int32_t count);

    // Every call so far, as e.g. "I1_SetOption(Beep,no)" or "I1_GetSpectrum(2)".
    std::vector<std::string> GetCalls() const;
    void ClearCalls();
    int GetRegistrationCount() const;

    // Makes calls to `function` (e.g. "I1_IsConnected") wait until Release(), except calls from
    // the thread `except` (by default none); WaitUntilHeld waits until `count` calls are waiting.
    void Hold(const std::string& function, std::thread::id except = std::thread::id());
    bool WaitUntilHeld(int count, int timeoutMs = 5000);
    void Release();

    // Calls the registered handler with `code`, on a thread of its own as the driver does, and
    // waits for it to return.
    void Notify(int32_t code, int32_t extra = 0);

    // Used by the I1_ functions themselves.
    void Record(const std::string& call, const std::string& function);
    int32_t Connected() const;
    const char* Option(const std::string& name);
    void StoreOption(const std::string& name, const std::string& value);
    int32_t NextCalibrateResult();
    int32_t MeasurementResult() const;
    int32_t SampleCount() const;
    void Register(I1_DeviceMessageHandler handler);

private:
    RecordingDriver() = default;

    mutable std::mutex m_lock;
    std::condition_variable m_changed;
    bool m_connected = false;
    std::map<std::string, std::string> m_options;
    std::vector<int32_t> m_calibrateResults;
    int32_t m_measurementResult = 0;
    int32_t m_sampleCount = 0;
    std::vector<std::string> m_calls;
    std::string m_heldFunction;
    std::thread::id m_heldExcept;
    int m_heldCount = 0;
    I1_DeviceMessageHandler m_handler = nullptr;
    int m_registrations = 0;
};
