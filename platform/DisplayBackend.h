// Choosing the toolkit's display back end before it starts. On a Wayland desktop the toolkit
// can neither keep a window above the others nor bring it forward; through the desktop's X server
// (XWayland) it can, so the program asks for X11 first where both are offered.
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
// programs started from here choose their own back end. Does nothing otherwise. When the toolkit
// had to fall back to Wayland, says so once on standard error, with the reason. Call once the
// toolkit has opened its display (it reads the variable only then), on the main thread.
void ForgetBackendPreference();

} // namespace Platform
