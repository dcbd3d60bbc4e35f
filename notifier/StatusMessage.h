// The notifier's two sentences, computed from the instrument and the suite installation
// through the application object. Stateless; ComputeStatusMessage may run on the main thread
// and on a refresh worker at the same time.
#pragma once

#include <wx/string.h>

// "not connected", or one of the two connected sentences naming the serial number.
wxString ComputeStatusMessage();

// The call to action that goes with the Launch or the Download link.
wxString ComputeCallToAction();
