// The notifier's tests stand in for the application with this host: the instrument and the suite
// are what the test sets, the setting is the real settings file. A refresh worker's look at the
// instrument can be held back, as on a slow instrument (it looks once released), or after it has
// looked (it answers once released with what it saw: a worker that computed its sentence just
// before a change and posts it after).
#pragma once

#include "notifier/NotifierHost.h"

#include <condition_variable>
#include <mutex>
#include <thread>

class FakeNotifierHost : public NotifierHost
{
public:
    // Starts disconnected and without the suite; the thread that makes it is the main thread.
    FakeNotifierHost();

    void Connect(const wxString& serial);
    void Disconnect();
    // "" removes the suite.
    void InstallSuite(const wxString& path);

    // From now on, lookups on any thread but the main one wait for Release(): before they look,
    // or with `afterLooking`, once they have.
    void HoldWorkers(bool afterLooking = false);
    void Release();
    // Waits until `count` lookups are held; false when the time ran out.
    bool WaitUntilHeld(int count, int timeoutMs = 5000);
    // Lookups of the serial number so far, on every thread.
    int GetLookups() const;

    bool GetSerialNumber(wxString& serial) const override;
    bool FindInstalledSuite(wxString& path) const override;
    bool GetShowInFuture() const override;
    bool SetShowInFuture(bool show, SettingsFile::Failure* why) override;

private:
    const std::thread::id m_mainThread;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    bool m_connected = false;
    wxString m_serial;
    wxString m_suite;
    bool m_hold = false;
    bool m_holdAfterLooking = false;
    mutable int m_held = 0;
    mutable int m_lookups = 0;
};
