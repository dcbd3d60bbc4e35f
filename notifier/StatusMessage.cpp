/*
 * Builds both sentences afresh from the host's answers and keeps nothing between calls, so a suite
 * installed or removed between two calls can leave the status and the call to action briefly out
 * of step.
 */
#include "notifier/StatusMessage.h"

#include "notifier/NotifierHost.h"

#include <wx/intl.h>

wxString ComputeStatusMessage(const NotifierHost& host)
{
    wxString serial;
    // Asked first: without a serial number the suite is not looked for.
    if (!host.GetSerialNumber(serial))
        return _("The ZEL Meridan is not connected.");

    wxString suitePath;
    if (host.FindInstalledSuite(suitePath))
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

wxString ComputeCallToAction(const NotifierHost& host)
{
    wxString suitePath;
    // Only the yes or no chooses the text; the path is not used.
    if (host.FindInstalledSuite(suitePath))
        return _("Start creating custom profiles today.");
    return _("Download and start using Ondrel Chromaset today.");
}
