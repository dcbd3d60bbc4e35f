// Whether a request to come forward was granted, and the window marked for the user's attention
// when it was not: the check half a second after each request, one per window, and the urgency
// that managers, taskbars and pagers show until the window is activated. Uses the X server's idle
// time (UserIdleTime), its current time and the active window it names, and Wayland's activation
// request (WaylandActivation). Main thread only. Every request may be refused by the window
// manager; a refusal shows only as a window that is not activated, which is then marked.
#pragma once

#include <glib.h>

#include <chrono>

class wxTopLevelWindow;

namespace Platform
{

// Whether the user has pressed, clicked or moved the pointer within `busyPeriod`; false when the
// idle time is not known or the period is zero.
bool IsUserBusy(std::chrono::milliseconds busyPeriod);

// Presents the window with the X server's current time, asks a Wayland compositor to activate it,
// and half a second later looks whether it was activated: if not, asks once more with a fresh time
// when `askAgain` and the user is not busy, else marks it with MarkUnlessActive.
void PresentWithServerTime(wxTopLevelWindow& window, bool askAgain,
                           std::chrono::milliseconds busyPeriod);

// Marks a window that is not active as urgent and as demanding attention, until it is activated.
void MarkUnlessActive(wxTopLevelWindow& window);

// Destroys the main loop's source with the id in `id`, if it is still there: for data kept on a
// window that ends with it.
void RemoveSource(gpointer id);

} // namespace Platform
