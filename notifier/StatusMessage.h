// The notifier's two sentences, computed from the instrument and the suite installation as the
// host tells them. Stateless; ComputeStatusMessage may run on the main thread and on a refresh
// worker at the same time.
#pragma once

#include <wx/string.h>

class NotifierHost;

// "not connected", or one of the two connected sentences naming the serial number.
wxString ComputeStatusMessage(const NotifierHost& host);

// The call to action that goes with the Launch or the Download link.
wxString ComputeCallToAction(const NotifierHost& host);
