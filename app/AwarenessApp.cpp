#include "app/AwarenessApp.h"

#include "app/AwarenessDevice.h"
#include "app/AwarenessFrame.h"
#include "app/ForwardInputFilter.h"
#include "driver/MeridanDriver.h"
#include "instrument/MeridanButtonEvent.h"
#include "instrument/MeridanConnectionEvent.h"
#include "notifier/TimerUpdateEvent.h"
#include "platform/InstanceRequestWatch.h"
#include "platform/SingleInstance.h"
#include "platform/VerboseLog.h"
#include "platform/WindowPresenter.h"
#include "resources/AppResources.h"
#include "settings/NotifierSettings.h"

#include <wx/image.h>
#include <wx/log.h>
#include <wx/sysopt.h>
#include <wx/timer.h>
#include <wx/translation.h>
#include <wx/xrc/xh_bmp.h>
#include <wx/xrc/xmlres.h>

namespace
{

const char* const CatalogName = "ZELawareness";
const int RefreshPeriodMs = 30000;

// For --verbose: why a settings write was refused.
const char* FailureText(SettingsFile::Failure failure)
{
    switch (failure)
    {
    case SettingsFile::Failure::NoSpace:
        return "no space left";
    case SettingsFile::Failure::ReadOnlyFile:
        return "the settings file is read-only";
    case SettingsFile::Failure::ReadOnlyFolder:
        return "the settings folder or its file system is read-only";
    case SettingsFile::Failure::None:
    case SettingsFile::Failure::Other:
        break;
    }
    return "the settings file cannot be written";
}

} // namespace

wxBEGIN_EVENT_TABLE(AwarenessApp, wxApp)
    EVT_IDLE(AwarenessApp::OnIdle)
    EVT_MERIDAN_CONNECTION(AwarenessApp::OnInstrumentConnection)
    EVT_MERIDAN_BUTTON(AwarenessApp::OnInstrumentButton)
    EVT_TIMER_UPDATE(AwarenessApp::OnTimerUpdate)
    EVT_TIMER(wxID_ANY, AwarenessApp::OnRefreshTimer)
wxEND_EVENT_TABLE()

AwarenessApp::AwarenessApp()
    : m_refreshTimer(nullptr), m_device(nullptr), m_checkPending(true), m_mainWindow(nullptr),
      m_suiteLocations(DefaultSuiteLocations()), m_busyPeriod(Platform::DefaultBusyPeriod)
{
}

AwarenessApp::~AwarenessApp()
{
    // Leaving the client list before the application is gone: a late notification then reaches
    // nobody instead of a destroyed application.
    delete m_device;
}

AwarenessApp* AwarenessApp::GetInstance()
{
    return dynamic_cast<AwarenessApp*>(wxAppConsole::GetInstance());
}

bool AwarenessApp::OnInit()
{
    m_checkPending = true;
    m_mainWindow = nullptr;

    wxImage::AddHandler(new wxPNGHandler);
    wxXmlResource::Get()->AddHandler(new wxBitmapXmlHandler);
    wxImage::AddHandler(new wxICOHandler);
    wxXmlResource::Get()->AddHandler(new wxIconXmlHandler);

    LoadAppResources();

    m_device = new AwarenessDevice(this);
    m_device->SetMeasureOnButton(false);
    // Only now, fully built, may the device receive notifications.
    m_device->Start();

    m_refreshTimer = new wxTimer(this, wxID_ANY);

    // The switch holds only for the thread that flips it; the level and the missing target hold
    // for every thread, so nothing a worker logs is ever shown either.
    wxLog::EnableLogging(false);
    wxLog::SetLogLevel(wxLOG_FatalError);
    wxLog::DontCreateOnDemand();
    delete wxLog::SetActiveTarget(nullptr);

    SetAppName("ZEL Meridan");
    SetVendorName("Morvane");

    m_language.Setup();

    // For a program inside its bundle, the bundle's resources folder.
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(GetResourceFolder());
    m_language.AddCatalog(CatalogName);

    wxSystemOptions::SetOption("mac.window-plain-transition", 1);
    wxSystemOptions::SetOption("window-default-variant", 1);
    return true;
}

int AwarenessApp::OnExit()
{
    StopAnsweringLaterStarts();
    m_inputFilter.reset();
    if (m_refreshTimer)
    {
        m_refreshTimer->Stop();
        delete m_refreshTimer;
        m_refreshTimer = nullptr;
    }
    return 0;
}

void AwarenessApp::OnIdle(wxIdleEvent& event)
{
    if (m_checkPending)
        UpdateInstrumentStatus();
    event.Skip();
}

void AwarenessApp::OnInstrumentConnection(zelMeridanConnectionEvent& event)
{
    // Taken before anyone looks at the instrument: a change from here on queues its own event.
    if (m_device && event.GetEventObject() == this)
        event.SetConnected(m_device->TakeConnection());
    Platform::Verbose("instrument %s", event.IsConnected() ? "connected" : "disconnected");
    UpdateInstrumentStatus();
    AwarenessDevice::ForwardToNotifier(event);
}

void AwarenessApp::OnInstrumentButton(zelMeridanButtonEvent& event)
{
    AwarenessDevice::ForwardToNotifier(event);
}

void AwarenessApp::UpdateInstrumentStatus()
{
    m_checkPending = false;
    if (m_device)
        m_device->IsConnected(); // no status icon to update with the answer
    ShowMainWindow();
}

void AwarenessApp::ShowMainWindow()
{
    if (m_closingWindow)
    {
        Platform::Verbose("the window is closing: not shown");
        return;
    }
    const bool made = !m_mainWindow;
    if (m_mainWindow)
    {
        m_mainWindow->RefreshStatus();
        m_mainWindow->ComeToUser();
    }
    else
    {
        m_mainWindow = new AwarenessFrame(this, _("ZEL Meridan"), wxDefaultPosition, wxDefaultSize);
        m_mainWindow->Centre(wxBOTH);
        SetTopWindow(m_mainWindow);
    }
    if (!m_inputFilter)
        m_inputFilter = std::make_unique<ForwardInputFilter>();
    m_inputFilter->Arm(m_mainWindow);
    Platform::Verbose("%s the window and bringing it forward", made ? "made" : "refreshed");
    // Restored by presenting: restoring it first would hand it the keyboard under some managers
    // even when the user is busy elsewhere. Raise() alone asks with the program's last user time,
    // which managers that compare it with the focused window's refuse.
    Platform::PresentWindow(*m_mainWindow, m_busyPeriod);
}

bool AwarenessApp::IsInputGuarded() const
{
    return m_inputFilter && m_inputFilter->IsHolding();
}

void AwarenessApp::MainWindowClosing(AwarenessFrame* window)
{
    if (m_mainWindow != window)
        return;
    m_mainWindow = nullptr;
    m_closingWindow = window;
    StopAnsweringLaterStarts();
}

void AwarenessApp::AnswerLaterStarts(Platform::SingleInstance& instance)
{
    StopAnsweringLaterStarts();
    if (!instance.IsPrimary())
        return;
    m_instance = &instance;
    m_requestWatch = std::make_unique<Platform::InstanceRequestWatch>(
        instance, [this] { return AnswerLaterStart(); });
}

bool AwarenessApp::AnswerLaterStart()
{
    UpdateInstrumentStatus();
    return m_mainWindow && !m_closingWindow;
}

void AwarenessApp::StopAnsweringLaterStarts()
{
    // The loop's watch goes before the descriptor it watches.
    m_requestWatch.reset();
    if (m_instance)
    {
        m_instance->Release();
        Platform::Verbose("lock let go: a later start opens a window of its own");
    }
    m_instance = nullptr;
}

void AwarenessApp::ForgetMainWindow(AwarenessFrame* window)
{
    if (m_mainWindow == window)
        m_mainWindow = nullptr;
    if (m_closingWindow == window)
        m_closingWindow = nullptr;
}

bool AwarenessApp::GetSerialNumber(wxString& serial) const
{
    if (I1_IsConnected() != 0)
        return false;
    const char* text = I1_GetOption("SerialNumber");
    serial = text ? wxString::FromUTF8(text) : wxString();
    return true;
}

bool AwarenessApp::FindInstalledSuite(wxString& path) const
{
    return ::FindInstalledSuite(path, m_suiteLocations);
}

bool AwarenessApp::GetShowInFuture() const
{
    return NotifierSettings::GetShowInFuture();
}

bool AwarenessApp::SetShowInFuture(bool show, SettingsFile::Failure* why)
{
    SettingsFile::Failure failure = SettingsFile::Failure::None;
    const bool saved = NotifierSettings::SetShowInFuture(show, &failure);
    if (!saved)
        Platform::Verbose("the choice to show the window in future (%s) was not saved: %s",
                          show ? "yes" : "no", FailureText(failure));
    if (why)
        *why = failure;
    return saved;
}

void AwarenessApp::OnTimerUpdate(zelTimerUpdateEvent&)
{
    if (m_refreshTimer)
        m_refreshTimer->Start(RefreshPeriodMs, wxTIMER_ONE_SHOT);
}

void AwarenessApp::OnRefreshTimer(wxTimerEvent&)
{
    if (m_mainWindow && !m_mainWindow->IsIconized())
        m_mainWindow->RefreshStatus();
}
