// How long ago the user last pressed a key or a mouse button, or moved the pointer, as the X
// server counts it for every program on the display. Main thread only.
#pragma once

#include <chrono>

namespace Platform
{

// The user's idle time on the display the toolkit has open. False, leaving `idle` alone, when it
// cannot be known: a display other than X11, or an X server without the screen-saver extension.
// One round trip to the X server.
bool GetUserIdleTime(std::chrono::milliseconds& idle);

} // namespace Platform
