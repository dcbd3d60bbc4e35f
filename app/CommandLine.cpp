/*
 * Turns the argument vector into a negative start code or an exit status from 0 to 2. The short
 * overload supplies the standard streams and the bundle's version to the full one, which reaches
 * its output and version only through parameters. Each accepted option needs argc to be exactly 2,
 * so whatever falls through the checks has an argument to refuse.
 */
#include "app/CommandLine.h"

#include "app/AboutBox.h"
#include "platform/BundleInfo.h"
#include "platform/TerminalText.h"

#include <cstring>
#include <iostream>
#include <ostream>

namespace
{

const char* const Usage =
    "Usage: zel-meridan [--verbose | --help | --version]\n"
    "Opens the ZEL Meridan window, which tells whether the instrument is connected and whether\n"
    "the Ondrel Chromaset suite is installed, and brings it forward whenever the instrument is\n"
    "plugged in or out. A second start brings the running window forward.\n"
    "\n"
    "  --verbose  tell on standard error why a start is forwarded or runs unguarded and\n"
    "             whether the window came forward\n"
    "  --help     show this help\n"
    "  --version  show the version\n";

wxString RunningBundleVersion()
{
    return GetBundleVersion(Platform::GetMainBundlePath());
}

} // namespace

int AnswerCommandLine(int argc, const char* const* argv, std::ostream& out, std::ostream& err,
                      wxString (*version)())
{
    // Also covers an argc of 0, so argv[1] is not read below unless there is an argument.
    if (argc <= 1)
        return StartProgram;
    if (argc == 2 && std::strcmp(argv[1], "--verbose") == 0)
        return StartVerbose;
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        // Flushed before the stream is tested, since a failed write, say to a full disk, may show
        // only once the buffer is emptied.
        out << Usage << std::flush;
        return out ? 0 : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
    {
        // The version comes from the bundle's list, which anyone may have written.
        out << "zel-meridan " << Platform::EscapeControls(version().utf8_str().data()) << std::endl;
        return out ? 0 : 1;
    }
    // After a known option, the argument that came with it is the one not expected.
    const bool known = std::strcmp(argv[1], "--help") == 0 ||
                       std::strcmp(argv[1], "--version") == 0 ||
                       std::strcmp(argv[1], "--verbose") == 0;
    // argv[2] exists whenever the first is known, because a known option on its own has returned
    // above. So "--help foo" names foo, and "foo --help" names foo too.
    const char* const unexpected = known ? argv[2] : argv[1];
    err << "zel-meridan: unexpected argument '" << unexpected << "'\n"
        << "Try 'zel-meridan --help'." << std::endl;
    return 2;
}

int AnswerCommandLine(int argc, const char* const* argv)
{
    return AnswerCommandLine(argc, argv, std::cout, std::cerr, RunningBundleVersion);
}
