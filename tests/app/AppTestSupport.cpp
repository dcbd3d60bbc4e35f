/*
 * Starts the application object on first demand and brings its main window to a known state around
 * each test. StartedApp does the start-up and fills g_facts on the way, so GetStartupFacts goes
 * through it before handing them out. Opening and closing a window only begin with the call. The
 * helpers therefore poll through WaitFor, which lets events run until the window is usable or
 * gone.
 */
#include "tests/app/AppTestSupport.h"

#include "app/AwarenessApp.h"
#include "app/AwarenessDevice.h"
#include "app/AwarenessFrame.h"
#include "notifier/NotifierPanel.h"
#include "tests/fakes/RecordingDriver.h"
#include "tests/harness/WaitFor.h"
#include "widgets/ModuleSplash.h"

#include <chrono>

#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/log.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

namespace
{

StartupFacts g_facts;

} // namespace

AwarenessApp& StartedApp()
{
    static bool started = false;
    AwarenessApp& app = wxGetApp();
    if (!started)
    {
        // Set before the start-up work, so a call to StartedApp from an event dispatched by the
        // wait below returns the application instead of initialising it again.
        started = true;
        RecordingDriver::Get().SetConnected(false);
        // The input the tests simulate would make the user look busy to every window that comes
        // forward after it; the tests of a busy user set the period themselves.
        app.SetBusyPeriod(std::chrono::milliseconds(0));
        g_facts.initResult = app.CallOnInit();
        // The facts from here on are taken before WaitFor dispatches anything; read after it, the
        // count would include the window that the first idle event opens.
        g_facts.windowsAfterInit = static_cast<int>(wxTopLevelWindows.size());
        g_facts.checkPendingAfterInit = app.IsCheckPending();
        g_facts.timerCreated = app.GetRefreshTimer() != nullptr;
        g_facts.timerRunning = app.GetRefreshTimer() && app.GetRefreshTimer()->IsRunning();
        g_facts.loggingEnabled = wxLog::IsEnabled();
        g_facts.measureOnButton = app.GetDevice() && app.GetDevice()->IsMeasureOnButton();
        g_facts.windowOpenedByFirstIdle =
            WaitFor([&] { return app.GetMainWindow() && app.GetMainWindow()->IsShown(); });
        CloseMainWindow();
    }
    return app;
}

const StartupFacts& GetStartupFacts()
{
    StartedApp();
    return g_facts;
}

AwarenessFrame* OpenMainWindow()
{
    AwarenessApp& app = StartedApp();
    app.ShowMainWindow();
    AwarenessFrame* frame = app.GetMainWindow();
    // Until the window takes input again, as a user would wait before using it.
    WaitFor([&] { return frame->IsShownOnScreen() && frame->IsActive() && !app.IsInputGuarded(); },
            3000);
    return frame;
}

void CloseMainWindow()
{
    AwarenessApp& app = wxGetApp();
    if (AwarenessFrame* frame = app.GetMainWindow())
        frame->Destroy();
    // Destroy only schedules a top-level window for deletion, so events must run before it is
    // gone. The wait also covers other top-level windows, such as a splash.
    WaitFor([&] { return !app.GetMainWindow() && wxTopLevelWindows.empty(); });
}

void MainWindowFixture::SetUp()
{
    StartedApp();
    CloseMainWindow();
    // Last, so that nothing start-up or closing did to the driver stays in its record.
    RecordingDriver::Get().Reset();
}

void MainWindowFixture::TearDown()
{
    CloseMainWindow();
}

wxArrayString BuiltCatalogueLanguages()
{
    wxString build;
    wxGetEnv("ZEL_BINARY_DIR", &build);
    const wxString resources = build + "/ZEL Meridan.app/Contents/Resources";
    wxArrayString codes;
    codes.Add("en");
    wxDir dir(resources);
    wxString name;
    // A directory that cannot be opened ends the loop at once and leaves "en" alone in the list.
    for (bool more = dir.IsOpened() && dir.GetFirst(&name, wxString(), wxDIR_DIRS); more;
         more = dir.GetNext(&name))
    {
        if (name != "en" && wxFileName::FileExists(resources + "/" + name + "/ZELawareness.mo"))
            codes.Add(name);
    }
    return codes;
}

ModuleSplash* FindSplash()
{
    for (wxWindow* window : wxTopLevelWindows)
    {
        if (auto* splash = dynamic_cast<ModuleSplash*>(window))
            return splash;
    }
    return nullptr;
}

bool RunMainLoopUntilItEnds(const std::function<void()>& action, int timeoutMs)
{
    bool timedOut = false;
    wxTimer watchdog;
    watchdog.Bind(wxEVT_TIMER,
                  [&](wxTimerEvent&)
                  {
                      timedOut = true;
                      wxTheApp->ExitMainLoop();
                  });
    watchdog.StartOnce(timeoutMs);
    // Queued rather than called, because an action that ends the loop needs one already running.
    wxTheApp->CallAfter(action);
    // As the toolkit's OnRun does before it runs the loop.
    wxTheApp->SetExitOnFrameDelete(true);
    wxTheApp->MainLoop();
    watchdog.Stop();
    return !timedOut;
}
