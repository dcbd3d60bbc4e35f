// The user's private folder for the single-instance lock and socket and for short-lived files
// handed to other programs. Another local user must not be able to make it first, so no shared
// folder such as /tmp is ever used: only $XDG_RUNTIME_DIR, the system's per-user runtime folder
// and a folder under the user's own cache folder, as GLib falls back.
//
// Plain POSIX, no toolkit; no process-wide state.
#pragma once

#include <string>

namespace Platform
{

// The first of these that is private to this user, without a trailing "/":
// 1. $XDG_RUNTIME_DIR when it is an absolute path (created when missing);
// 2. `systemRuntime` + "/<user id>" when it exists (only the system makes it);
// 3. "zel-meridan" in the user's cache folder ($XDG_CACHE_HOME when absolute, else
//    $HOME/.cache), created with the missing folders above it.
// Empty when none is. A folder that is not private is refused, never repaired or used.
std::string FindRuntimeFolder(const std::string& systemRuntime = "/run/user");

// True only for a real folder (not a symbolic link) owned by this user that no other user may
// read, write or enter.
bool IsPrivateFolder(const std::string& path);

// Creates the folder with mode 0700 when it is missing (its parent must exist), then checks it
// with IsPrivateFolder.
bool MakePrivateFolder(const std::string& path);

} // namespace Platform
