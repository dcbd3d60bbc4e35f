/*
 * Passes instrument operations to the driver and turns its notifications into application events.
 * A measurement, scan, calibration, calibration check or result read takes m_lock, saves the
 * driver's values of the requested options, writes the requested ones, makes its own driver calls
 * and writes saved values back. Connection, key and table calls go straight to the driver. Once
 * Start has run, notifications arrive through the client list, and a detached worker calls the
 * matching hook, which by default queues an event at the application object.
 */
#include "instrument/MeridanDevice.h"

#include "driver/MeridanDriver.h"
#include "instrument/DeviceMessageThread.h"
#include "instrument/MeridanButtonEvent.h"
#include "instrument/MeridanClientList.h"
#include "instrument/MeridanConnectionEvent.h"
#include "instrument/MeridanMeasEvent.h"

#include <wx/app.h>
#include <wx/strconv.h>

#include <cctype>
#include <cstdint>
#include <exception>
#include <limits>

namespace
{

// Stays true for the life of the process, so a second device joins the list without registering
// the handler again.
bool g_handlerInstalled = false;

// Text to the driver goes through the process's locale conversion, text from it is UTF-8.
wxCharBuffer ToDriver(const wxString& text)
{
    return text.mb_str(*wxConvCurrent);
}

wxString FromDriver(const char* text)
{
    return text ? wxString::FromUTF8(text) : wxString();
}

wxString ReadDriverOption(const wxString& name)
{
    return FromDriver(I1_GetOption(ToDriver(name)));
}

void WriteDriverOption(const wxString& name, const wxString& value)
{
    I1_SetOption(ToDriver(name), ToDriver(value));
}

} // namespace

MeridanDevice::MeridanDevice() : m_measureOnButton(true), m_started(false) {}

void MeridanDevice::Start()
{
    if (m_started)
        return;
    m_started = true;
    if (!g_handlerInstalled)
    {
        g_handlerInstalled = true;
        I1_RegisterDeviceMessageHandler(&MeridanClientList::DeviceMessageHandler);
    }
    MeridanClientList::Append(this);
}

MeridanDevice::~MeridanDevice()
{
    StopNotifications();
}

void MeridanDevice::StopNotifications()
{
    // Removal comes first: it waits for a list walk in progress, and after it no notification can
    // start another worker, so the wait below is final.
    MeridanClientList::Remove(this);
    // A worker may still be posting this device's event; the toolkit may be shut down next.
    m_workers.WaitUntilNone();
}

void MeridanDevice::OnDeviceMessage(int32_t code, int32_t)
{
    DeviceMessageThread::Start(this, code);
}

void MeridanDevice::PostToApplication(wxEvent& event)
{
    wxAppConsole* app = wxAppConsole::GetInstance();
    if (!app)
        return;
    event.SetEventObject(app);
    app->AddPendingEvent(event);
}

void MeridanDevice::OnConnected()
{
    zelMeridanConnectionEvent event(0, zelEVT_MERIDAN_CONNECTION, true);
    PostToApplication(event);
}

void MeridanDevice::OnDisconnected()
{
    zelMeridanConnectionEvent event(0, zelEVT_MERIDAN_CONNECTION, false);
    PostToApplication(event);
}

void MeridanDevice::OnButton()
{
    zelMeridanButtonEvent event(0, zelEVT_MERIDAN_BUTTON, true);
    PostToApplication(event);
}

void MeridanDevice::OnMeasured()
{
    zelMeridanMeasEvent event(0, zelEVT_MERIDAN_MEAS, 0);
    PostToApplication(event);
}

void MeridanDevice::OnMeasurementFailed(int32_t code)
{
    zelMeridanMeasEvent event(0, zelEVT_MERIDAN_MEAS, code);
    PostToApplication(event);
}

int32_t MeridanDevice::IsConnected()
{
    return I1_IsConnected();
}

int32_t MeridanDevice::KeyPressed()
{
    return I1_KeyPressed();
}

int32_t MeridanDevice::GetPosition(int32_t a, int32_t b)
{
    return I1_GetPosition(a, b);
}

int32_t MeridanDevice::SetPosition(int32_t a, int32_t b)
{
    return I1_SetPosition(a, b);
}

int32_t MeridanDevice::GoToHomePosition()
{
    return I1_GoToHomePosition();
}

int32_t MeridanDevice::IsTableConnected()
{
    return I1_IsTableConnected();
}

int32_t MeridanDevice::PollConnection()
{
    I1_IsConnected();
    return 0;
}

void MeridanDevice::SetOption(const wxString& name, const wxString& value)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_requested[name] = value;
}

// A requested value wins over the driver's, although it reaches the driver only when a bracketed
// operation runs.
wxString MeridanDevice::GetOption(const wxString& name)
{
    {
        std::lock_guard<std::mutex> guard(m_lock);
        const auto requested = m_requested.find(name);
        if (requested != m_requested.end())
            return requested->second;
    }
    return ReadDriverOption(name);
}

void MeridanDevice::SaveAndApplyOptions()
{
    // Every old value is read before the first write, so a write that affects another option
    // cannot alter what is saved.
    for (const auto& [name, value] : m_requested)
    {
        // These two never enter m_saved, so RestoreOptions leaves them at their requested values.
        if (name != "Recognition" && name != "Beep")
            m_saved[name] = ReadDriverOption(name);
    }
    for (const auto& [name, value] : m_requested)
        WriteDriverOption(name, value);
}

void MeridanDevice::RestoreOptions()
{
    for (const auto& [name, value] : m_saved)
    {
        // An option whose saved value is SingleEmission is not written back and keeps the value it
        // had at the end of the operation.
        if (value != "SingleEmission")
            WriteDriverOption(name, value);
    }
}

int32_t MeridanDevice::TriggerMeasurement()
{
    std::lock_guard<std::mutex> guard(m_lock);
    // The entry stays in m_requested, replacing any value set earlier, so later bracketed
    // operations apply it too.
    m_requested["Beep"] = "no";
    SaveAndApplyOptions();
    const int32_t result = I1_TriggerMeasurement();
    RestoreOptions();
    return result;
}

int32_t MeridanDevice::Scan(int32_t a, int32_t b, int32_t c, int32_t d)
{
    std::lock_guard<std::mutex> guard(m_lock);
    m_requested["Beep"] = "no";
    SaveAndApplyOptions();
    const int32_t result = I1_Scan(a, b, c, d);
    RestoreOptions();
    return result;
}

int32_t MeridanDevice::Calibrate()
{
    std::lock_guard<std::mutex> guard(m_lock);
    SaveAndApplyOptions();
    int32_t result = I1_Calibrate();
    // A failed first pass skips the second and its code is returned; otherwise the second pass
    // decides the result.
    if (result == 0)
    {
        // The second pass calibrates the other reflectance mode.
        const bool single = ReadDriverOption("MeasurementMode") == "SingleReflectance";
        // SingleReflectance switches to ScanningReflectance; any other value, an empty one
        // included, switches to SingleReflectance.
        WriteDriverOption("MeasurementMode", single ? "ScanningReflectance" : "SingleReflectance");
        result = I1_Calibrate();
    }
    RestoreOptions();
    return result;
}

bool MeridanDevice::IsCalibrationDue()
{
    wxString elapsed;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        SaveAndApplyOptions();
        elapsed = ReadDriverOption("LastCalibrationTime");
        RestoreOptions();
    }
    // A negative time becomes a large unsigned number and counts as due: -1 turns into 4294967295.
    // Exactly 7200 is not due, nor is a text without digits, which reads as 0.
    return static_cast<uint32_t>(ParseDriverInteger(elapsed)) > 7200;
}

int32_t MeridanDevice::ParseDriverInteger(const wxString& text)
{
    const wxScopedCharBuffer utf8 = text.utf8_str();
    const char* p = utf8.data();
    while (*p && std::isspace(static_cast<unsigned char>(*p)))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-')
        negative = *p++ == '-';

    // Accumulate in 64 bits and stop growing once past the 32-bit range.
    const int64_t limit = static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1;
    int64_t magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
    {
        // One step past the limit is enough to clamp later, and the magnitude never exceeds
        // 21474836489. For -2147483649 the tenth digit passes the limit, and the result is
        // -2147483648.
        if (magnitude <= limit)
            magnitude = magnitude * 10 + (*p - '0');
    }
    const int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

std::unique_ptr<MeridanResults> MeridanDevice::GetResults(const wxString& kind)
{
    // The kind is settled before the lock is taken, so an unknown one returns without touching the
    // driver or its options.
    int32_t valuesPerSample = 0;
    if (kind == "Spectral")
        valuesPerSample = 36;
    else if (kind == "Lab")
        valuesPerSample = 3;
    else if (kind == "Density")
        valuesPerSample = 4;
    else
        return nullptr;

    auto results = std::make_unique<MeridanResults>();
    results->kind = kind;
    results->valuesPerSample = valuesPerSample;

    std::lock_guard<std::mutex> guard(m_lock);
    SaveAndApplyOptions();
    const bool read = ReadSamples(*results);
    RestoreOptions();
    if (!read)
        return nullptr;
    return results;
}

bool MeridanDevice::ReadSamples(MeridanResults& results)
{
    // A negative count is an error code, not a number of samples to read.
    const int32_t count = I1_GetNumberOfAvailableSamples();
    if (count > MaxSamples)
        return false;
    // A negative count therefore gives a successful result with no samples.
    results.sampleCount = count > 0 ? count : 0;
    const int32_t valuesPerSample = results.valuesPerSample;
    try
    {
        // Zero-filled, so cells the driver leaves unwritten read as 0. At the maximum, 65536
        // spectra of 36 values take 2359296 cells.
        results.cells.assign(static_cast<size_t>(results.sampleCount) * valuesPerSample, 0);
    }
    catch (const std::exception&)
    {
        // Caught here so that GetResults still reaches RestoreOptions.
        return false;
    }
    for (int32_t i = 0; i < results.sampleCount; ++i)
    {
        I1_Cell* cells = results.cells.data() + static_cast<size_t>(i) * valuesPerSample;
        if (valuesPerSample == 36)
            I1_GetSpectrum(cells, i);
        else if (valuesPerSample == 3)
            I1_GetTriStimulus(cells, i);
        else
        {
            int32_t scratch = 0;
            I1_GetDensities(cells, &scratch, i);
        }
    }
    return true;
}
