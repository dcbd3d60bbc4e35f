// Starting another program without a shell.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

namespace Platform
{

// Starts the executable file `program` (a path; no search in PATH) with `arguments` as its
// argv[1..], each passed as it stands: spaces, quotes, "$" or ";" mean nothing here. argv[0]
// is `program`. The new process runs in a session of its own and is not this process's child,
// so it is never left behind as a zombie and outlives this program. It starts with every signal
// at its default action and none blocked, and holds no descriptor of this process but standard
// input, output and error. Returns true when the program was started; false when it could not
// be (missing, not executable, no resources, or a text that cannot be converted to a file
// name). Blocks only for the start itself.
bool SpawnDetached(const wxString& program, const wxArrayString& arguments);

} // namespace Platform
