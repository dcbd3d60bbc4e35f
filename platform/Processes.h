// The running processes and the running program's own file, read from /proc.
#pragma once

#include <wx/string.h>

#include <string>
#include <vector>

namespace Platform
{

// The names of all running processes, as a user sees them: the last path component of the
// process's first command-line argument, whole (not the kernel's 15-character name), or the
// kernel's name when the process has no command line (a zombie, a kernel thread). The bytes are
// the process's own, normally UTF-8. A process that ends during the walk is left out.
std::vector<std::string> ListProcessNames();

// The full path of the running program's executable file; empty when it cannot be read.
wxString GetExecutablePath();

} // namespace Platform
