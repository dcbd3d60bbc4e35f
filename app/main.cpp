#include "app/AssertHandler.h"
#include "app/AwarenessApp.h"
#include "platform/DisplayBackend.h"
#include "platform/InstanceRequestWatch.h"
#include "platform/SingleInstance.h"

#include <wx/init.h>
#include <wx/module.h>

#include <memory>

namespace
{

// The toolkit starts its modules once it has opened the display: the back-end and GL choices
// have done their work by then, and programs that this one launches must not inherit them.
class BackendPreferenceModule : public wxModule
{
public:
    bool OnInit() override
    {
        Platform::ForgetBackendPreference();
        Platform::ForgetGlChoice();
        return true;
    }
    void OnExit() override {}

private:
    wxDECLARE_DYNAMIC_CLASS(BackendPreferenceModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(BackendPreferenceModule, wxModule);

// Set by main() for the run of the toolkit.
Platform::SingleInstance* g_instance = nullptr;

// A later start's request brings the window forward as a connection change does.
class InstanceRequestModule : public wxModule
{
public:
    bool OnInit() override
    {
        if (g_instance)
        {
            m_watch = std::make_unique<Platform::InstanceRequestWatch>(
                *g_instance,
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

int main(int argc, char** argv)
{
    InstallAssertHandler();
    Platform::PreferX11Backend();
    Platform::DisableGlProbe();
    // Decided before the toolkit opens the display, so that a second start shows no window.
    Platform::SingleInstance instance;
    switch (instance.Start())
    {
    case Platform::SingleInstance::Claim::Forwarded:
        return 0;
    case Platform::SingleInstance::Claim::NoAnswer:
        return 1;
    case Platform::SingleInstance::Claim::Primary:
    case Platform::SingleInstance::Claim::Unavailable:
        break;
    }
    g_instance = &instance;
    const int status = wxEntry(argc, argv);
    g_instance = nullptr;
    return status;
}
