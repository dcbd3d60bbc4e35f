// The command line of zel-meridan, answered before the toolkit starts: --help and --version
// print on standard output and need no display, --verbose starts the program telling what it
// does; any other argument is refused. Main thread; the
// program's front asks it through the window part's entry before it asks the single-instance
// lock.
#pragma once

#include "app/GuiEntry.h"

#include <wx/string.h>

#include <iosfwd>

// StartProgram for an empty command line, StartVerbose for --verbose alone. Otherwise the exit
// status: 0 once --help or --version (alone) has been answered on `out` (1 when `out` fails), 2
// with a message on `err` for anything else. `version` is asked for only to answer --version.
int AnswerCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                      wxString (*version)());

// The same on standard output and error, with the running bundle's version (the About box's).
int AnswerCommandLine(int argc, const char* const* argv);
