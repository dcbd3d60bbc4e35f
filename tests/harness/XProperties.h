// What the X server and the window manager say about a top-level window, read with xprop as a
// user's tools would see it. For tests only.
#pragma once

#include <wx/string.h>

// The output of `xprop -name TITLE PROPERTY...`, or empty text when xprop fails.
wxString ReadXProperties(const wxString& title, const wxString& property);

// Whether the window titled `title` carries `state` (e.g. "_NET_WM_STATE_ABOVE") in _NET_WM_STATE.
bool HasNetWmState(const wxString& title, const wxString& state);
