// Removes a primary's socket and lock file when it is ended by SIGTERM, SIGINT or SIGHUP (the
// end of the session, a terminal's ^C or hang-up) while it has no handler of its own for them;
// it then still ends by the signal. A path that names another file by then (a newer primary's,
// after this one lost its lock file) is left alone, and a child forked by the primary leaves the
// files to it. One primary per process; the main thread.
#pragma once

#include <string>

namespace Platform
{

// Installs the handlers for these two paths and notes the files they name now.
void RemoveFilesOnEndingSignals(const std::string& socket, const std::string& lock);
// Notes the files the paths name now, after the primary with the lock file `lock` made them
// again; does nothing for another lock.
void NoteFilesToRemove(const std::string& lock);
// Puts back the default handlers and forgets the paths.
void StopRemovingFilesOnSignals();

} // namespace Platform
