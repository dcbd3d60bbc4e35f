#include "app/AssertHandler.h"
#include "app/AwarenessApp.h"
#include "platform/DisplayBackend.h"

#include <wx/init.h>
#include <wx/module.h>

namespace
{

// The toolkit starts its modules once it has opened the display: the back-end choice has done
// its work by then, and programs that this one launches must not inherit it.
class BackendPreferenceModule : public wxModule
{
public:
    bool OnInit() override
    {
        Platform::ForgetBackendPreference();
        return true;
    }
    void OnExit() override {}

private:
    wxDECLARE_DYNAMIC_CLASS(BackendPreferenceModule);
};

wxIMPLEMENT_DYNAMIC_CLASS(BackendPreferenceModule, wxModule);

} // namespace

wxIMPLEMENT_APP_NO_MAIN(AwarenessApp);

int main(int argc, char** argv)
{
    InstallAssertHandler();
    Platform::PreferX11Backend();
    return wxEntry(argc, argv);
}
