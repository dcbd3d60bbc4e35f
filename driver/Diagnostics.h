// What the driver can say about why an instrument is or is not found (udev's availability, each
// USB device it looks at and why it counts or not), for a program that asks for it: nothing is
// formatted or said while no handler is set. Process-wide; any thread. The handler is called on
// the thread that looks (the caller's at start, the driver's own afterwards), one line at a
// time, and must not call back into the driver.
#pragma once

#include <string>

namespace Diagnostics
{

using Handler = void (*)(const char* line);

// Null stops them.
void SetHandler(Handler handler);
bool Enabled();
void Say(const std::string& line);

} // namespace Diagnostics
