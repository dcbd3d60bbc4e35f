// Which monitor the user works on, and the work areas (each monitor less the panels on it) of the
// display's monitors, read from the toolkit afresh on each call, and the pointer's position and the
// active window as the X server knows them. Main thread only. Nothing here fails: without
// monitors the answers are empty, and where the back end does not say (Wayland), the primary
// monitor stands in for the user's.
#pragma once

#include <wx/gdicmn.h>

#include <vector>

namespace Platform
{

// The work area (the monitor less the panels on it) of each monitor, in the display's order.
// Asked afresh each time: monitors come and go.
std::vector<wxRect> MonitorWorkAreas();

// The work area of the monitor the user works on: the one with the pointer, else the one
// showing most of the active window, else the primary one. Empty without monitors.
wxRect UserWorkArea();

} // namespace Platform
