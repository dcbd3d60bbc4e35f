// Pumping the event loop in tests: a single wxYield() is never enough for events posted from
// worker threads or for the window manager to answer.
#pragma once

#include <functional>

// Dispatches events (pending, native and idle) until `done` returns true or `timeoutMs` has
// passed. Returns the last answer of `done`.
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 5000);

// Dispatches events for `ms` milliseconds, for checks that something does not happen.
void PumpEvents(int ms);
