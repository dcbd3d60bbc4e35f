/*
 * Answers the driver's calls for whichever instrument is present, one on USB or the simulated one.
 * Most calls begin with Find, which asks the watcher first and the shared state second, and take
 * m_mutex only afterwards, because Find locks it itself on the way through Usb. Measuring,
 * calibrating and reading go through OnSim, which has Follow drop whatever belonged to an earlier
 * connection before the work is done. Samples are kept only as a count; their values are computed
 * from the serial and the index when they are read.
 */
#include "driver/SimDriver.h"

#include "driver/SimSample.h"
#include "driver/InstrumentWatcher.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace
{

// What "LastCalibrationTime" reads before the first calibration: far beyond any due limit.
const char* const NeverCalibrated = "2147483647";

} // namespace

SimDriver::SimDriver(SimStateFolder folder, int firstLookWaitMs)
    : m_sim(std::move(folder)), m_firstLookWaitMs(firstLookWaitMs)
{
    m_options["MeasurementMode"] = "SingleReflectance";
    m_options["Beep"] = "yes";
    SimState state;
    std::string error;
    // Presses made before the driver started are not reported: with 5 in the state now, KeyPressed
    // first answers I1_OK at 6. If the state cannot be read, the count stays empty and the first
    // KeyPressed that can read it sets the starting point.
    if (m_sim.Read(state, error))
        m_pressesSeen = state.presses;
}

SimDriver::~SimDriver()
{
    std::unique_ptr<InstrumentWatcher> watcher;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_closing = true;
        // Moved out under the lock but destroyed after the lock is released, since the inner block
        // ends first. A handler still running may call into the driver and wait for m_mutex;
        // stopping its thread with the mutex held could then wait forever.
        watcher = std::move(m_watcher);
    }
}

bool SimDriver::Connected(SimState& state)
{
    std::string error;
    return m_sim.Read(state, error) && state.connected;
}

std::optional<std::string> SimDriver::Usb(bool wait)
{
    InstrumentWatcher* watcher = nullptr;
    std::chrono::steady_clock::time_point firstLookBy;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A handler still running while the driver stops must not start another watcher.
        if (m_closing)
            return std::nullopt;
        if (!m_watcher)
        {
            // Published to its thread only once built.
            m_watcher = std::make_unique<InstrumentWatcher>(m_sim);
            m_watcher->Start();
            // Set once, together with the watcher, so all calls share one deadline. With 100 ms, a
            // call 30 ms after the start waits at most 70 ms, and a call after the deadline does
            // not wait.
            m_firstLookBy =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(m_firstLookWaitMs);
        }
        watcher = m_watcher.get();
        // Pointer and deadline are copied under the lock and the waiting is done without it, so a
        // slow first look does not hold up other threads that need m_mutex. Without `wait`, a
        // default time point is passed, which has long gone by.
        firstLookBy = m_firstLookBy;
    }
    // Lives until the destructor, which no call may overlap.
    return watcher->Usb(wait ? firstLookBy : std::chrono::steady_clock::time_point());
}

// Fills `state` from the shared state only when USB has no instrument, so callers may use it only
// after Source::Sim. Must not be called with m_mutex held: Usb locks it, and a std::mutex cannot
// be locked twice by one thread.
SimDriver::Source SimDriver::Find(SimState& state, std::string* serial)
{
    const std::optional<std::string> usb = Usb();
    if (usb)
    {
        if (serial)
            *serial = *usb;
        return Source::Usb;
    }
    if (!Connected(state))
        return Source::None;
    if (serial)
        *serial = state.serial;
    return Source::Sim;
}

void SimDriver::Follow(const SimState& state)
{
    // Compares the connection's number, not its serial: unplugging and connecting the same serial
    // again also starts without samples and calibration. Options and the presses seen are left
    // alone, as they do not belong to a connection.
    if (state.connection == m_connection)
        return;
    m_connection = state.connection;
    m_serial = state.serial;
    m_sampleCount = 0;
    m_calibratedAt.reset();
}

int32_t SimDriver::IsConnected()
{
    SimState state;
    return Find(state) != Source::None ? I1_OK : I1_ERR_NOT_CONNECTED;
}

const char* SimDriver::GetOption(const char* name)
{
    // One text per thread, so a call on another thread cannot change what a returned pointer
    // shows. A null name is treated like a missing instrument and gives a null answer.
    thread_local std::string answer;
    SimState state;
    std::string serial;
    const Source source = name ? Find(state, &serial) : Source::None;
    if (source == Source::None)
        return nullptr;
    const std::string key = name;
    if (key == "SerialNumber")
    {
        answer = serial;
        return answer.c_str();
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    if (source == Source::Sim)
        Follow(state);
    // Whole seconds since Calibrate, rounded down: 59.9 seconds read "59". The steady clock keeps
    // the answer right when the system time is set.
    if (key == "LastCalibrationTime")
    {
        // A USB instrument cannot be calibrated here; the time kept belongs to the simulator.
        if (!m_calibratedAt || source == Source::Usb)
            answer = NeverCalibrated;
        else
            answer = std::to_string(std::chrono::duration_cast<std::chrono::seconds>(
                                        std::chrono::steady_clock::now() - *m_calibratedAt)
                                        .count());
        return answer.c_str();
    }
    const auto found = m_options.find(key);
    if (found == m_options.end())
        return nullptr;
    answer = found->second;
    return answer.c_str();
}

int32_t SimDriver::SetOption(const char* name, const char* value)
{
    if (!name || !value)
        return I1_ERR_BAD_ARGUMENT;
    const std::string key = name;
    // Both describe the instrument itself.
    if (key == "SerialNumber" || key == "LastCalibrationTime")
        return I1_ERR_BAD_ARGUMENT;
    SimState state;
    if (Find(state) == Source::None)
        return I1_ERR_NOT_CONNECTED;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Other names are stored as they come, known or not, and GetOption then answers with them. The
    // value is not checked.
    m_options[key] = value;
    return I1_OK;
}

int32_t SimDriver::RegisterDeviceMessageHandler(I1_DeviceMessageHandler handler)
{
    // Called only to have the watcher started, so its answer is dropped and it does not wait. It
    // runs before the lock because it takes the same mutex.
    Usb(false);
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_watcher)
        m_watcher->SetHandler(handler);
    return I1_OK;
}

template <typename Act> int32_t SimDriver::OnSim(Act act)
{
    SimState state;
    // Looked up before m_mutex is taken, as Find needs the mutex itself. For the same reason
    // `act`, which runs with it held, must not call Find, Usb or OnSim.
    const Source source = Find(state);
    if (source != Source::Sim)
        return source == Source::Usb ? I1_ERR_USB_PROTOCOL : I1_ERR_NOT_CONNECTED;
    std::lock_guard<std::mutex> lock(m_mutex);
    Follow(state);
    return act();
}

int32_t SimDriver::AddSamples(int32_t count)
{
    return OnSim(
        [&]
        {
            m_sampleCount += count;
            return I1_OK;
        });
}

int32_t SimDriver::TriggerMeasurement()
{
    return AddSamples(1);
}

int32_t SimDriver::Scan(int32_t patches)
{
    // A missing or USB instrument is reported ahead of the bad count: Scan(0) gives
    // I1_ERR_NOT_CONNECTED with nothing plugged in, and I1_ERR_BAD_ARGUMENT only with the
    // simulated instrument.
    if (patches < 1 || patches > MaxScanPatches)
    {
        SimState state;
        const Source source = Find(state);
        return source == Source::Sim   ? I1_ERR_BAD_ARGUMENT
               : source == Source::Usb ? I1_ERR_USB_PROTOCOL
                                       : I1_ERR_NOT_CONNECTED;
    }
    return AddSamples(patches);
}

int32_t SimDriver::Calibrate()
{
    return OnSim(
        [&]
        {
            m_calibratedAt = std::chrono::steady_clock::now();
            return I1_OK;
        });
}

// A count, not a result: a USB instrument has none that could be read.
int32_t SimDriver::GetNumberOfAvailableSamples()
{
    SimState state;
    if (Find(state) != Source::Sim)
        return 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    Follow(state);
    return m_sampleCount;
}

int32_t SimDriver::ReadSample(int32_t index, SimSample& sample)
{
    return OnSim(
        [&]
        {
            // Indices run from 0 over everything measured in this connection: one
            // TriggerMeasurement and a Scan of 10 make 11 samples, 0 to 10. Reading does not use a
            // sample up.
            if (index < 0 || index >= m_sampleCount)
                return I1_ERR_NO_SAMPLE;
            sample = MakeSimSample(m_serial, index);
            return I1_OK;
        });
}

int32_t SimDriver::CopySample(int32_t index, SampleValues values, I1_Cell* cells)
{
    // Where each kind of value sits in a sample, and how many cells it fills.
    struct Values
    {
        const I1_Cell* (*first)(const SimSample&);
        size_t count;
    };
    // Indexed by SampleValues, so the rows must stay in the order of that enum.
    static const Values Table[] = {
        {[](const SimSample& s) -> const I1_Cell* { return s.spectrum; },
         std::size(SimSample().spectrum)},
        {[](const SimSample& s) -> const I1_Cell* { return s.tristimulus; },
         std::size(SimSample().tristimulus)},
        {[](const SimSample& s) -> const I1_Cell* { return s.densities; },
         std::size(SimSample().densities)},
    };
    // Tested before the instrument is looked up, so null cells give this error even when nothing
    // is connected. On any error `cells` is left unwritten.
    if (!cells)
        return I1_ERR_BAD_ARGUMENT;
    SimSample sample;
    const int32_t result = ReadSample(index, sample);
    if (result == I1_OK)
    {
        const Values& where = Table[static_cast<size_t>(values)];
        std::copy_n(where.first(sample), where.count, cells);
    }
    return result;
}

int32_t SimDriver::GetSpectrum(I1_Cell cells[36], int32_t index)
{
    return CopySample(index, SampleValues::Spectrum, cells);
}

int32_t SimDriver::GetTriStimulus(I1_Cell cells[3], int32_t index)
{
    return CopySample(index, SampleValues::TriStimulus, cells);
}

int32_t SimDriver::GetDensities(I1_Cell cells[4], int32_t* extra, int32_t index)
{
    const int32_t result = CopySample(index, SampleValues::Densities, cells);
    if (result == I1_OK && extra)
        *extra = 0;
    return result;
}

// Presses come from the simulated instrument; a USB instrument alone has none to report.
int32_t SimDriver::KeyPressed()
{
    SimState state;
    // Asks the simulated state first, unlike Find, so its presses are reported even while a USB
    // instrument is plugged in too.
    if (!Connected(state))
        return Find(state) == Source::Usb ? I1_ERR_NO_KEY_PRESSED : I1_ERR_NOT_CONNECTED;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Several presses between two calls count as one: with 5 seen and 8 in the state, this call
    // answers I1_OK and the next finds nothing new.
    const bool pressed = m_pressesSeen && state.presses > *m_pressesSeen;
    m_pressesSeen = state.presses;
    return pressed ? I1_OK : I1_ERR_NO_KEY_PRESSED;
}

int32_t SimDriver::TableOperation()
{
    SimState state;
    return Find(state) != Source::None ? I1_ERR_NO_TABLE : I1_ERR_NOT_CONNECTED;
}
