// Opening a web link in the user's browser. Main thread.
#pragma once

#include <wx/string.h>

// Opens `link` in the default browser (through Platform::OpenLink, so tests can replace the
// browser). When that fails, because the text is not an absolute URL or no browser started,
// shows the modal error box "Failed to open the URL" without a parent. False when it failed.
bool OpenURL(const wxString& link);

// The same without the box, for a caller that says why in its own window.
bool TryOpenURL(const wxString& link);
