// Opening a web link in the user's browser. Main thread.
#pragma once

#include <wx/string.h>

// Opens `link` in the default browser (through Platform::OpenLink, so tests can replace the
// browser). When that fails, because the text is not an absolute URL or no browser started,
// shows the modal error box "Failed to open the URL" without a parent.
void OpenURL(const wxString& link);
