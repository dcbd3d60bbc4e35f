// Bringing a top-level window forward by itself, in a way window managers accept without user
// input. Keep-above and raising are requests: a manager may still refuse them, and then the
// window asks for the user's attention instead. Main thread only.
#pragma once

class wxTopLevelWindow;

namespace Platform
{

// Shows `window` if it is hidden, restores it if it is minimised, raises and activates it and
// keeps it above other windows. On X11 the request carries the X server's current time rather
// than the program's last user time, which mutter and KWin compare with the focused window's and
// refuse when older; a window shown for the first time gets that time as its user time and is
// presented again once mapped. When the window has not been activated within half a second
// (Weston, sway over a fullscreen window, a manager that refused) it is marked urgent until it
// is. On Wayland the compositor decides; most neither raise nor keep above.
void PresentWindow(wxTopLevelWindow& window);

// Whether the window draws its own title bar and shadows inside its area (GTK on Wayland
// compositors without server-side decorations): the toolkit's window size then includes them.
bool HasClientSideDecorations(const wxTopLevelWindow& window);

// When the toolkit opened a Wayland display although GDK_BACKEND asked for X11 first (the X
// display refused the connection), says so once on standard error, with the reason: the window
// then cannot stay above others or come forward by itself. Call once the toolkit has opened its
// display and before the back-end preference is taken out of the environment.
void ReportWaylandFallback();

} // namespace Platform
