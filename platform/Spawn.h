// Starting another program without a shell, named in the toolkit's strings.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

namespace Platform
{

// Starts the executable file `program` with `arguments` as its argv[1..] and `program` as its
// argv[0], detached, with StartProcess's guarantees (platform/ProcessStart.h). Returns true when
// the program was started; false when it could not be (missing, not executable, no resources,
// or a text that cannot be converted to a file name).
bool SpawnDetached(const wxString& program, const wxArrayString& arguments);

} // namespace Platform
