// Choosing the toolkit's display back end before it starts. On a Wayland desktop the toolkit
// can neither keep a window above the others nor bring it forward; through the desktop's X server
// (XWayland) it can, so the program asks for X11 first where both are offered. The program draws
// nothing with GL, so it also keeps the toolkit from probing GL, which the first GTK program on a
// display otherwise pays in time and, for as long as it runs, in memory.
#pragma once

namespace Platform
{

// When WAYLAND_DISPLAY and DISPLAY are both set and not empty and GDK_BACKEND is not set at
// all, sets GDK_BACKEND to "x11,wayland": the toolkit then opens the X display, and falls back to
// Wayland when that fails. Returns true when it set the variable; otherwise changes nothing
// (a back end the user chose is kept). Call on the main thread before the toolkit starts and
// before other threads exist.
bool PreferX11Backend();

// Removes GDK_BACKEND again when PreferX11Backend set it and it still holds that value, so that
// programs started from here choose their own back end. Does nothing otherwise. Call once the
// toolkit has opened its display (it reads the variable only then), on the main thread.
void ForgetBackendPreference();

// When GDK_GL is not set at all, sets it to "disable" and returns true; a value the user set is
// kept. Same calling rules as PreferX11Backend.
bool DisableGlProbe();

// Removes GDK_GL again when DisableGlProbe set it and it still holds that value, so that programs
// started from here may use GL. Same calling rules as ForgetBackendPreference.
void ForgetGlChoice();

} // namespace Platform
