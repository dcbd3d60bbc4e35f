// Starting the instrument service's short-lived detached workers.
//
// The toolkit's detached threads delete themselves while the starting thread may still be inside
// Run(), holding the thread object's own lock; a plain detached thread that owns its work has no
// such window.
#pragma once

#include <functional>

// Runs `work` on a new detached thread. False, and nothing run, when no thread can be started.
bool StartDetached(std::function<void()> work);
