#include "notifier/StatusMessage.h"

#include "app/AwarenessApp.h"

#include <wx/intl.h>

wxString ComputeStatusMessage()
{
    const wxString notConnected = _("The ZEL Meridan is not connected.");
    AwarenessApp* app = AwarenessApp::GetInstance();
    wxString serial;
    if (!app || !app->GetSerialNumber(serial))
        return notConnected;

    wxString suitePath;
    if (app->FindInstalledSuite(suitePath))
    {
        // TRANSLATORS: %s is the serial number of the connected instrument.
        return wxString::Format(_("Your ZEL Meridan (%s) can also be used with Ondrel Chromaset "
                                  "3.0 to create custom profiles."),
                                serial);
    }
    // TRANSLATORS: %s is the serial number of the connected instrument.
    return wxString::Format(_("Did you know that your ZEL Meridan (%s) can also be used with "
                              "Ondrel Chromaset 3.0 to create custom profiles?"),
                            serial);
}

wxString ComputeCallToAction()
{
    AwarenessApp* app = AwarenessApp::GetInstance();
    wxString suitePath;
    if (app && app->FindInstalledSuite(suitePath))
        return _("Start creating custom profiles today.");
    return _("Download and start using Ondrel Chromaset today.");
}
