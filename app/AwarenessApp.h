// The application object: runs the start-up, owns what lives for the whole run (the locale with
// the catalogue, the instrument service, the refresh timer) and shows the main window once the
// main loop runs and again on every instrument connection change. Main thread only, except where
// a member says otherwise.
#pragma once

#include "notifier/NotifierHost.h"
#include "suite/Language.h"
#include "suite/SuiteCatalogue.h"

#include <wx/app.h>

#include <chrono>
#include <memory>

namespace Platform
{
class InstanceRequestWatch;
class SingleInstance;
} // namespace Platform

class AwarenessDevice;
class AwarenessFrame;
class ForwardInputFilter;
class wxIdleEvent;
class wxTimer;
class wxTimerEvent;
class zelMeridanButtonEvent;
class zelMeridanConnectionEvent;
class zelTimerUpdateEvent;

// The notifier's host: its panels reach the operations below through NotifierHost.
class AwarenessApp : public wxApp, public NotifierHost
{
public:
    AwarenessApp();
    ~AwarenessApp() override;

    // The running application object, or null when the toolkit's one is of another class.
    static AwarenessApp* GetInstance();

    bool OnInit() override;
    int OnExit() override;

    // Asks the instrument service about the instrument and brings the main window forward.
    void UpdateInstrumentStatus();

    // Refreshes and restores, raises and shows the main window, creating it on first use; does
    // nothing while a dismissed main window is being destroyed, since the program is ending.
    // The window came forward by itself: it takes the keyboard only from a user who has been idle
    // for a moment (Platform::PresentWindow), and for a moment it turns away keys and clicks,
    // which were meant for another program.
    void ShowMainWindow();

    // How long after their last input the user counts as busy when the window comes forward;
    // zero: never. Tests that are not about it use zero, for the input they simulate.
    void SetBusyPeriod(std::chrono::milliseconds period) { m_busyPeriod = period; }

    // Whether the main window is turning keys and clicks away right now.
    bool IsInputGuarded() const;

    // The serial number of the connected instrument; false, leaving `serial` alone, when none is
    // connected. Any thread.
    bool GetSerialNumber(wxString& serial) const override;

    // The first install location of the suite that exists as a folder. Any thread.
    bool FindInstalledSuite(wxString& path) const override;

    // The notifier's setting, in its settings file.
    bool GetShowInFuture() const override;
    bool SetShowInFuture(bool show, SettingsFile::Failure* why) override;

    // Where FindInstalledSuite looks; tests point it at a temporary folder.
    void SetSuiteLocations(const SuiteLocations& locations) { m_suiteLocations = locations; }

    AwarenessFrame* GetMainWindow() const { return m_mainWindow; }
    // Called by the main window as soon as it starts closing: from then on it is not the main
    // window any more, and the lock of AnswerLaterStarts is let go.
    void MainWindowClosing(AwarenessFrame* window);
    // Whether a dismissed main window is being destroyed: the program is ending.
    bool IsMainWindowClosing() const { return m_closingWindow != nullptr; }

    // Brings the main window forward for each later start's request, as a connection change
    // does, and tells the start whether it came forward. When the main window is dismissed the
    // lock goes at once, so that a later start or the login agent's takes over rather than
    // asking a program that is ending. `instance`, a primary, must outlive OnExit.
    void AnswerLaterStarts(Platform::SingleInstance& instance);
    // Called by the main window's destructor.
    void ForgetMainWindow(AwarenessFrame* window);

    wxTimer* GetRefreshTimer() const { return m_refreshTimer; }
    AwarenessDevice* GetDevice() const { return m_device; }
    bool IsCheckPending() const { return m_checkPending; }

private:
    void OnIdle(wxIdleEvent& event);
    void OnInstrumentConnection(zelMeridanConnectionEvent& event);
    void OnInstrumentButton(zelMeridanButtonEvent& event);
    void OnTimerUpdate(zelTimerUpdateEvent& event);
    void OnRefreshTimer(wxTimerEvent& event);
    bool AnswerLaterStart();
    void StopAnsweringLaterStarts();

    Language m_language;          // the interface language from OnInit on
    wxTimer* m_refreshTimer;      // owned; created in OnInit, deleted in OnExit
    AwarenessDevice* m_device;    // owned; created in OnInit
    bool m_checkPending;          // until the first instrument check has run
    AwarenessFrame* m_mainWindow; // not owned: a top-level window of the toolkit
    SuiteLocations m_suiteLocations;
    std::chrono::milliseconds m_busyPeriod;

    // A dismissed main window until its destructor runs; not owned.
    AwarenessFrame* m_closingWindow = nullptr;

    // From the first ShowMainWindow until OnExit.
    std::unique_ptr<ForwardInputFilter> m_inputFilter;

    // Not owned; from AnswerLaterStarts until the main window is dismissed or OnExit.
    Platform::SingleInstance* m_instance = nullptr;
    std::unique_ptr<Platform::InstanceRequestWatch> m_requestWatch;

    wxDECLARE_EVENT_TABLE();
};

wxDECLARE_APP(AwarenessApp);
