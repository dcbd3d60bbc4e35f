#include "app/GuiEntry.h"

#include "app/AssertHandler.h"
#include "app/AwarenessApp.h"
#include "app/CommandLine.h"
#include "driver/MeridanDriver.h"
#include "platform/SingleInstance.h"
#include "platform/VerboseLog.h"
#include "platform/WindowPresenter.h"

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/module.h>

#include <gdk/gdk.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{

// Set by the entry for the run of the toolkit.
const GuiStart* g_start = nullptr;

// The toolkit starts its modules once it has opened the display: the back-end and GL choices
// have done their work by then, and programs that this one launches must not inherit them.
class BackendPreferenceModule : public wxModule
{
public:
    bool OnInit() override
    {
        Platform::ReportWaylandFallback();
        if (g_start && g_start->forgetToolkitChoices)
            g_start->forgetToolkitChoices();
        return true;
    }
    void OnExit() override {}

private:
    wxDECLARE_DYNAMIC_CLASS(BackendPreferenceModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(BackendPreferenceModule, wxModule);

// A later start's request brings the window forward as a connection change does.
class InstanceRequestModule : public wxModule
{
public:
    bool OnInit() override
    {
        AwarenessApp* app = AwarenessApp::GetInstance();
        if (app && g_start && g_start->instance)
            app->AnswerLaterStarts(*g_start->instance);
        return true;
    }
    void OnExit() override {}

private:
    wxDECLARE_DYNAMIC_CLASS(InstanceRequestModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(InstanceRequestModule, wxModule);

// The exit status when no display could be opened, as the man page lists it.
constexpr int NoDisplayStatus = 3;

std::string Described(const char* name)
{
    const char* value = std::getenv(name);
    return std::string(name) + (value && *value ? "=\"" + std::string(value) + "\"" : " unset");
}

// Starts the toolkit as wxEntry would (wxEntry then finds it started): 0, else the exit status with
// the reason on stderr. The toolkit's own complaint about the display names neither the display it
// tried nor a way to choose one, so it is kept quiet and replaced by one line.
int StartToolkit(int& argc, char** argv)
{
    bool started = false;
    {
        wxLogNull quiet;
        started = wxInitialize(argc, argv);
    }
    if (started)
        return 0;
    if (gdk_display_get_default())
    {
        std::fprintf(stderr, "zel-meridan: the toolkit could not start\n");
        return 1;
    }
    std::fprintf(stderr,
                 "zel-meridan: cannot open a display (%s, %s); run it in a desktop session or "
                 "choose one, e.g. DISPLAY=:0 zel-meridan\n",
                 Described("DISPLAY").c_str(), Described("WAYLAND_DISPLAY").c_str());
    return NoDisplayStatus;
}

} // namespace

wxIMPLEMENT_APP_NO_MAIN(AwarenessApp);

int ZelMeridanRunGui(int argc, char** argv, const GuiStart* start)
{
    InstallAssertHandler();
    g_start = start;
    Platform::SetVerbose(start && start->verbose);
    // Starts the driver, which looks at USB on a thread of its own while the toolkit starts, so
    // that the first frame can show an instrument found there. No handler yet: the instrument
    // service registers its own once built.
    I1_RegisterDeviceMessageHandler(nullptr);
    int status = StartToolkit(argc, argv);
    if (status == 0)
    {
        // The wide arguments the toolkit made when it started: the narrow overload would convert
        // them again and lose the first copy.
        wxChar** arguments = wxTheApp->argv;
        status = wxEntry(argc, arguments);
        wxUninitialize();
    }
    g_start = nullptr;
    return status;
}

int ZelMeridanAnswerCommandLine(int argc, char** argv)
{
    return AnswerCommandLine(argc, argv);
}
