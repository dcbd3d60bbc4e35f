#include "app/GuiEntry.h"

#include "app/AssertHandler.h"
#include "app/AwarenessApp.h"
#include "app/CommandLine.h"
#include "driver/MeridanDriver.h"
#include "platform/InstanceRequestWatch.h"
#include "platform/SingleInstance.h"
#include "platform/VerboseLog.h"
#include "platform/WindowPresenter.h"

#include <wx/init.h>
#include <wx/module.h>

#include <memory>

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
        if (g_start && g_start->instance)
        {
            m_watch = std::make_unique<Platform::InstanceRequestWatch>(
                *g_start->instance,
                []
                {
                    if (AwarenessApp* app = AwarenessApp::GetInstance())
                        app->UpdateInstrumentStatus();
                });
        }
        return true;
    }
    void OnExit() override { m_watch.reset(); }

private:
    std::unique_ptr<Platform::InstanceRequestWatch> m_watch;

    wxDECLARE_DYNAMIC_CLASS(InstanceRequestModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(InstanceRequestModule, wxModule);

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
    const int status = wxEntry(argc, argv);
    g_start = nullptr;
    return status;
}

int ZelMeridanAnswerCommandLine(int argc, char** argv)
{
    return AnswerCommandLine(argc, argv);
}
