// Turns changes of the instrument into notifications. The instrument is connected while a USB
// instrument is present or the simulated one is plugged in; its serial is the first USB
// instrument's when there is one, else the simulator's. A thread of its own waits on udev's
// monitor, an inotify watch on the simulator's state folder (on the runtime folder while the
// state folder is missing) and an eventfd to stop it, and does nothing else. Each change of that
// combined state is one notification (1000 connected, also for another serial; 1 disconnected),
// in the order they happened; a press of the simulator's button is 0. The simulator's state at
// Start is the starting point and is not announced. The USB devices present are enumerated on the
// thread, since their number is the machine's: until then no USB instrument is present (a caller
// may wait for that first look, up to a deadline of its own), and finding one later is announced
// as a change. An unusable folder reads as "disconnected". Should the
// wait itself fail, the thread tells the diagnostics handler, tries again after a pause, and after
// a few failures in a row opens udev's monitor and the inotify watch anew and looks again at
// everything, so that no change is lost for the rest of the run.
#pragma once

#include "driver/MeridanDriver.h"
#include "driver/SimState.h"
#include "driver/SimStateCache.h"
#include "driver/SimStateFolder.h"
#include "driver/UsbInstruments.h"

#include <poll.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

class InstrumentWatcher
{
public:
    using PollFunction = int (*)(pollfd* fds, nfds_t count, int timeoutMs);

    // Reads the simulator's state through `sim`, shared with the driver's calls, which must
    // outlive the watcher. `poll` waits on the descriptors; tests hand in one that fails.
    explicit InstrumentWatcher(SimStateCache& sim, PollFunction poll = ::poll);
    // Stops and joins the thread: once it returns, the handler is never called again.
    ~InstrumentWatcher();
    InstrumentWatcher(const InstrumentWatcher&) = delete;
    InstrumentWatcher& operator=(const InstrumentWatcher&) = delete;

    // Takes the starting state and starts the thread. Call once, before anything else.
    void Start();
    // Replaces the handler for every later notification; null drops them. Any thread.
    void SetHandler(I1_DeviceMessageHandler handler);
    // The first USB instrument's serial (empty when it gives none); nullopt when none is
    // present. Before the first look at USB has finished, waits for it until `firstLookBy`
    // (a time past answers at once). Any thread.
    std::optional<std::string> Usb(std::chrono::steady_clock::time_point firstLookBy) const;

private:
    // What the program is told about.
    struct Shown
    {
        bool connected = false;
        std::string serial;
        bool operator==(const Shown& other) const
        {
            return connected == other.connected && serial == other.serial;
        }
    };

    void Run();
    // After the `failures`th failed wait in a row: pauses, and now and then opens everything
    // anew. False when the watcher is being stopped.
    bool Recover(int failures, int error, pollfd (&fds)[3]);
    // Watches the state folder, or while it is missing the runtime folder, so that a state
    // folder made later is watched as soon as inotify reports it.
    void Watch();
    // Drains the inotify descriptor; true when something of the simulator's may have changed.
    bool DrainInotify();
    void LookAtSimulator();
    // Starts following udev and takes in the devices present.
    void LookAtUsbFirst();
    void LookAtUsb();
    Shown Now() const;
    // Appends the code for a change from m_shown to the state now, and moves m_shown on.
    void Follow(std::vector<int32_t>& codes);
    void Deliver(const std::vector<int32_t>& codes);

    SimStateCache& m_simCache;
    const SimStateFolder& m_folder;
    const PollFunction m_poll;
    mutable std::mutex m_mutex;
    std::condition_variable m_stopping; // m_stop set
    I1_DeviceMessageHandler m_handler = nullptr;
    bool m_stop = false;
    // Written by the thread under m_mutex, read by Usb().
    std::optional<std::string> m_usb;
    bool m_usbLooked = false;
    mutable std::condition_variable m_usbFirstLook;
    int m_stopFd = -1;
    int m_inotifyFd = -1;
    int m_runtimeWatch = -1;
    int m_folderWatch = -1;
    // Only the thread touches these once it runs.
    UsbInstruments m_usbInstruments;
    SimState m_sim;
    bool m_simReadable = false;
    bool m_simConnected = false;
    std::string m_simSerial;
    Shown m_shown;
    std::thread m_thread;
};
