// The instrument as one process's driver sees it: the simulated one, or one on USB. Connection,
// serial number and button presses of the simulated instrument come from the shared state, read
// again whenever it has changed since the last call (SimStateCache), so every change made with
// meridan-sim is seen at once; options, samples and the
// calibration time belong to this object. Samples and the calibration belong to one connection:
// a new connect starts without them. A USB instrument, followed through udev from the first call
// on, takes precedence: it is connected with its own serial, and measuring, scanning, calibrating
// and reading results fail with I1_ERR_USB_PROTOCOL (its protocol is not implemented).
// Every function may be called from any thread. Results follow the driver's conventions
// (driver/MeridanDriver.h).
#pragma once

#include "driver/MeridanDriver.h"
#include "driver/SimState.h"
#include "driver/SimStateCache.h"
#include "driver/SimStateFolder.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class InstrumentWatcher;
struct SimSample;

class SimDriver
{
public:
    static const int32_t MaxScanPatches = 256;
    // How long after the driver has started its answers may wait for its first look at USB: an
    // instrument found by then shows in the program's first frame; on a machine with more USB
    // devices than it can look at in this time, the answer goes without and the instrument is
    // announced once found.
    static constexpr int FirstLookWaitMs = 100;

    // `firstLookWaitMs`: see FirstLookWaitMs.
    explicit SimDriver(SimStateFolder folder, int firstLookWaitMs = FirstLookWaitMs);
    // Stops the notification thread first: no handler call once the destructor has begun.
    ~SimDriver();
    SimDriver(const SimDriver&) = delete;
    SimDriver& operator=(const SimDriver&) = delete;

    int32_t IsConnected();
    // The text stays valid on the calling thread until its next GetOption (on any SimDriver).
    const char* GetOption(const char* name);
    int32_t SetOption(const char* name, const char* value);
    int32_t RegisterDeviceMessageHandler(I1_DeviceMessageHandler handler);

    int32_t TriggerMeasurement();
    // Adds `patches` samples, 1 to MaxScanPatches.
    int32_t Scan(int32_t patches);
    int32_t Calibrate();
    int32_t GetNumberOfAvailableSamples();
    int32_t GetSpectrum(I1_Cell cells[36], int32_t index);
    int32_t GetTriStimulus(I1_Cell cells[3], int32_t index);
    int32_t GetDensities(I1_Cell cells[4], int32_t* extra, int32_t index);

    int32_t KeyPressed();
    // The simulated instrument has no positioning table.
    int32_t TableOperation();

private:
    // Where the instrument is: on USB (with `serial`), simulated (with `state`), or nowhere.
    enum class Source
    {
        None,
        Usb,
        Sim
    };
    // Reads the shared state; a USB instrument comes first, an unusable folder means no
    // simulated instrument.
    Source Find(SimState& state, std::string* serial = nullptr);
    // Reads the shared state; false when the simulated instrument is not connected or the
    // folder is unusable.
    bool Connected(SimState& state);
    // The first USB instrument's serial; nullopt when none is present. Starts the watcher on the
    // first call. While the watcher's first look at USB goes on, an answer waits for it, but only
    // up to m_firstLookWaitMs after the watcher started: `wait` false never waits.
    std::optional<std::string> Usb(bool wait = true);
    // Moves samples and calibration on to the state's connection. Call with m_mutex held.
    void Follow(const SimState& state);
    // Runs `act` (which returns a driver result) with m_mutex held and the samples moved on to
    // the simulated instrument's connection; the driver's error when that instrument is not the
    // one connected.
    template <typename Act> int32_t OnSim(Act act);
    int32_t AddSamples(int32_t count);
    int32_t ReadSample(int32_t index, SimSample& sample);
    // The values of one kind, in the order of SimDriver::CopySample's table.
    enum class SampleValues
    {
        Spectrum,
        TriStimulus,
        Densities
    };
    // Copies the values of sample `index` into `cells`, which must have room for all of them.
    int32_t CopySample(int32_t index, SampleValues values, I1_Cell* cells);

    // Outlives the watcher, which reads through it too.
    SimStateCache m_sim;
    std::mutex m_mutex;
    std::map<std::string, std::string> m_options;
    uint64_t m_connection = 0;
    std::string m_serial;
    int32_t m_sampleCount = 0;
    std::optional<std::chrono::steady_clock::time_point> m_calibratedAt;
    std::optional<uint64_t> m_pressesSeen;
    // Set by the destructor: no watcher is started from then on.
    bool m_closing = false;
    const int m_firstLookWaitMs;
    std::chrono::steady_clock::time_point m_firstLookBy;
    // Created by the first call that needs it; declared last so that it stops first.
    std::unique_ptr<InstrumentWatcher> m_watcher;
};
