// A folder for short-lived files that only the user can reach.
#pragma once

#include <wx/string.h>

namespace Platform
{

// The per-user folder of FindRuntimeFolder (the one the single-instance lock uses), as a path
// ending in "/". False, and `path` untouched, when there is none.
bool GetPrivateTempFolder(wxString& path);

// Creates the folder `path` with mode 0700 when it is missing (its parent must exist), then
// checks it: true only for a real folder (not a symbolic link) owned by this user that no other
// user may read, write or enter.
bool EnsurePrivateFolder(const wxString& path);

} // namespace Platform
