// Bringing a top-level window forward by itself, as a guest: in a way window managers accept
// without user input, and without taking the keyboard from someone busy in another program.
// Keep-above, raising and activation are requests: a manager may still refuse them, and then the
// window asks for the user's attention instead. Main thread only.
#pragma once

#include <chrono>

class wxTopLevelWindow;

namespace Platform
{

// How long after their last key press, click or pointer movement the user counts as busy.
// Longer than the pauses of someone typing and reading, shorter than it takes to plug a cable in
// and look up.
constexpr std::chrono::milliseconds DefaultBusyPeriod{1500};

// Shows `window` if it is hidden, restores it if it is minimised, raises it and keeps it above
// other windows.
//
// A user idle for `busyPeriod` or longer (the X server's idle time; also when it is unknown, or
// the period is zero) is plugging the instrument in: the window is activated, with the X server's
// current time rather than the program's last user time, which mutter and KWin compare with the
// focused window's and refuse when older. When it is not active half a second later, it asks once
// more with a fresh time, and half a second after that it is marked urgent until activated.
//
// A busy user keeps the keyboard: a minimised window is mapped again as a new window with a user
// time of 0, which every manager maps without the focus, a shown one is raised, and either is
// marked urgent until activated. A window shown for the first time is treated alike: mapped with
// the server's time as its user time and presented again once mapped, or mapped with 0.
//
// For a window already shown, all of this happens once the toolkit has painted what is pending,
// so that its round trips to the X server never hold up the window's new content; a storm of
// requests presents once. On Wayland the window asks the compositor to activate it (the
// xdg-activation protocol) where the compositor offers that; most neither raise nor keep above.
void PresentWindow(wxTopLevelWindow& window,
                   std::chrono::milliseconds busyPeriod = DefaultBusyPeriod);

// Whether the window draws its own title bar and shadows inside its area (GTK on Wayland
// compositors without server-side decorations): the toolkit's window size then includes them.
bool HasClientSideDecorations(const wxTopLevelWindow& window);

// When the toolkit opened a Wayland display although GDK_BACKEND asked for X11 first (the X
// display refused the connection), says so once on standard error, with the reason: the window
// then cannot stay above others or come forward by itself. Call once the toolkit has opened its
// display and before the back-end preference is taken out of the environment.
void ReportWaylandFallback();

} // namespace Platform
