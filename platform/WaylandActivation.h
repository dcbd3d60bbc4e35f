// Asking a Wayland compositor to activate a window, through the xdg-activation protocol, which
// GTK 3 uses only for a startup notification. Compositors decide: most mark the window as wanting
// attention (sway, by default) or activate it. Main thread only.
#pragma once

typedef struct _GdkWindow GdkWindow;

namespace Platform
{

// Asks for `window` (a Wayland toplevel) to be activated. False when the compositor does not
// offer the protocol or the request could not be made. A round trip to the compositor, on a
// queue of its own: none of the toolkit's events is dispatched meanwhile.
bool RequestWaylandActivation(GdkWindow* window);

} // namespace Platform
