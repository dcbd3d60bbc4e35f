// The one object through which the instrument is reached. Every real instrument operation runs
// one at a time behind the object's lock, inside the option bracket: the caller's requested
// driver options are applied around it and the instrument's own earlier values written back.
//
// A device receives no notification until Start(): the first start of the process installs the
// driver's notification handler, and every started device is in the client list and receives
// every notification (OnDeviceMessage runs on the driver's thread and hands the work to a
// detached worker that runs the hooks). Construction publishes nothing, so the driver's thread
// never sees a half-built device or subclass. Construct, start and destroy devices on the main
// thread; the destructor leaves the client list and then waits for the workers still running the
// device's hooks (a subclass whose hooks use its own members does the same first in its own
// destructor, with StopNotifications).
//
// The program asks only for the connection and the serial number; measuring, scanning,
// calibration, results and the table are the service's interface for other users.
//
// Driver results are returned unchanged: 0 means success, and for IsConnected 0 means connected.
#pragma once

#include "instrument/MeridanClient.h"
#include "instrument/MeridanResults.h"
#include "instrument/WorkerCount.h"

#include <wx/string.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

class wxEvent;

class MeridanDevice : public Meridan_client
{
public:
    MeridanDevice();
    ~MeridanDevice() override;

    MeridanDevice(const MeridanDevice&) = delete;
    MeridanDevice& operator=(const MeridanDevice&) = delete;

    // The most samples GetResults reads: far more than a session measures (a scan holds at most
    // 256), few enough that their cells always fit in memory (9 MB of spectra).
    static constexpr int32_t MaxSamples = 65536;

    // Enters the device in the client list, from which notifications reach it. Call it once the
    // object, subclass included, is fully built; later calls do nothing.
    void Start();

    // Starts a DeviceMessageThread for the notification and returns at once.
    void OnDeviceMessage(int32_t code, int32_t extra) override;

    // Hooks, run on notification and measurement workers. The defaults post one event to the
    // application object; an override must only post to handlers it already holds.
    virtual void ReservedHook() {}
    virtual void OnConnected();
    virtual void OnDisconnected();
    virtual void OnButton();
    virtual void OnMeasured();
    virtual void OnMeasurementFailed(int32_t code);

    // Pass-through driver calls: no lock, no option bracket.
    int32_t IsConnected();
    int32_t KeyPressed();
    int32_t GetPosition(int32_t a, int32_t b);
    int32_t SetPosition(int32_t a, int32_t b);
    int32_t GoToHomePosition();
    int32_t IsTableConnected();
    int32_t PollConnection(); // always 0

    // Requested options, applied around every later bracketed operation. Safe to call while a
    // bracketed operation runs on another thread: it waits for it.
    void SetOption(const wxString& name, const wxString& value);
    wxString GetOption(const wxString& name);

    // Bracketed operations.
    int32_t TriggerMeasurement();
    int32_t Scan(int32_t a, int32_t b, int32_t c, int32_t d);
    int32_t Calibrate();
    bool IsCalibrationDue();
    // Null for any kind but "Spectral", "Lab" and "Density", and when the driver claims more than
    // MaxSamples samples or their cells cannot be allocated; the options are restored either way.
    std::unique_ptr<MeridanResults> GetResults(const wxString& kind);

    bool IsMeasureOnButton() const { return m_measureOnButton; }
    void SetMeasureOnButton(bool on) { m_measureOnButton = on; }

    // Reads an instrument time in seconds the way the calibration check does: leading white
    // space, an optional sign, decimal digits up to the first other character; no digits read
    // as 0; beyond the signed 32-bit range the nearest end of it.
    static int32_t ParseDriverInteger(const wxString& text);

    // The detached workers running this device's hooks; they count themselves in and out.
    WorkerCount& GetWorkers() { return m_workers; }

protected:
    // Leaves the client list, then waits until no worker runs this device's hooks any more.
    // Safe to call more than once.
    void StopNotifications();

    // Posts a copy of the event to the application object, if there is one.
    static void PostToApplication(wxEvent& event);

private:
    // Bracket steps before and after an operation's own driver calls; the lock is held by the
    // caller throughout.
    void SaveAndApplyOptions();
    void RestoreOptions();

    // GetResults' own driver calls, inside the bracket; false, with nothing read, when the count
    // is beyond MaxSamples or the cells cannot be allocated. Throws nothing.
    bool ReadSamples(MeridanResults& results);

    std::map<wxString, wxString> m_requested; // option name -> value wanted during operations
    std::map<wxString, wxString> m_saved;     // option name -> instrument's value before override
    std::atomic<bool> m_measureOnButton;
    bool m_started; // main thread only
    std::mutex m_lock;
    WorkerCount m_workers;
};
