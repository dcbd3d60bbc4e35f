// A folder for short-lived files that only the user can reach.
#pragma once

#include <wx/string.h>

namespace Platform
{

// The per-user temporary folder, as a path ending in "/": $XDG_RUNTIME_DIR when it is set to
// an absolute path and passes EnsurePrivateFolder, else "zel-<user id>" in the system's folder
// for temporary files (TMPDIR or /tmp), created when missing. False, and `path` untouched, when
// neither is private.
bool GetPrivateTempFolder(wxString& path);

// Creates the folder `path` with mode 0700 when it is missing (its parent must exist), then
// checks it: true only for a real folder (not a symbolic link) owned by this user that no other
// user may read, write or enter.
bool EnsurePrivateFolder(const wxString& path);

} // namespace Platform
