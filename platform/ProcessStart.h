// Starting another program: the one way the launcher and the login agent start programs, with
// one set of guarantees. Plain POSIX, no toolkit: any thread and any program may use it.
//
// The program is `argv[0]`, a path (no search in PATH), and gets `argv` as it stands, each
// argument passed as one: no shell sees it, so spaces, quotes, "$" or ";" mean nothing. It runs
// in a session of its own with this process's environment, every signal at its default action
// and none blocked, and no descriptor of this process but standard input, output and error.
// Blocks only for the start itself.
#pragma once

#include <string>
#include <vector>

namespace Platform
{

enum class ProcessLink
{
    // A child of this process, which must reap it.
    Child,
    // Not this process's child: handed to init at once, so it is never a zombie and outlives
    // this program.
    Detached,
};

// The new process's id for ProcessLink::Child, 0 for ProcessLink::Detached; -1 when it could not
// be started (no arguments, a NUL within one, a program missing or not executable, no
// resources). A failed start leaves no process behind.
int StartProcess(const std::vector<std::string>& argv, ProcessLink link);

} // namespace Platform
