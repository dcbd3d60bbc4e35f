// Where a top-level window shows on the user's desktop: which monitor the user works on
// (MonitorWorkAreas.h), the workspace they are on, and a first placement that the window manager
// makes as it maps the window, so that nothing moves once the window is painted. Main thread only.
// On Wayland the compositor places windows: the requests change nothing there, and the monitor
// asked for is the primary one.
#pragma once

#include "platform/MonitorWorkAreas.h"

#include <wx/gdicmn.h>

class wxTopLevelWindow;

namespace Platform
{

// Asks the window manager to centre the frame of a window that is not mapped yet, whatever its
// decorations turn out to be, on `area` as it maps the window (the window's gravity, until it is
// mapped). False, and nothing asked, when the window is mapped already or not a GTK window.
bool CentreWhenMapped(wxTopLevelWindow& window, const wxRect& area);

// While a centring asked by CentreWhenMapped waits for the window to be mapped, adapts it to
// the window's present size and says true; false when none waits.
bool UpdatePendingCentre(wxTopLevelWindow& window);

// Puts the window on the workspace the user is on, when it is on another one and not on all of
// them, so that bringing it forward shows it there instead of taking the user to it. A request:
// the window manager carries it out before the requests that follow it.
void MoveToCurrentWorkspace(wxTopLevelWindow& window);

} // namespace Platform
