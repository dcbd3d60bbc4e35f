#include "app/GuiEntry.h"

#include "app/AssertHandler.h"
#include "app/AwarenessApp.h"
#include "app/CommandLine.h"
#include "platform/SingleInstance.h"
#include "platform/VerboseLog.h"
#include "platform/WindowPresenter.h"

#include <wx/init.h>
#include <wx/module.h>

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

} // namespace

wxIMPLEMENT_APP_NO_MAIN(AwarenessApp);

int ZelMeridanRunGui(int argc, char** argv, const GuiStart* start)
{
    InstallAssertHandler();
    g_start = start;
    Platform::SetVerbose(start && start->verbose);
    const int status = wxEntry(argc, argv);
    g_start = nullptr;
    return status;
}

int ZelMeridanAnswerCommandLine(int argc, char** argv)
{
    return AnswerCommandLine(argc, argv);
}
