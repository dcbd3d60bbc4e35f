// Between the program's small front, which asks the single-instance lock without the toolkit, and
// the window part, which it loads only when this process is to show the window: a second start
// then never loads the toolkit. The front calls the entry once, on the main thread, before any
// other thread exists, and keeps what it passes alive until the entry returns.
#pragma once

namespace Platform
{
class SingleInstance;
}

struct GuiStart
{
    // The claim of the lock; requests of later starts arrive on it while it is the primary.
    Platform::SingleInstance* instance;
    // Takes the environment choices made for the toolkit out of the environment again, once the
    // toolkit has read them. Runs the front's own copies, which know what the front set.
    void (*forgetToolkitChoices)();
    // Started with --verbose: the window part tells what it does on standard error too.
    bool verbose;
};

// The window part's file name, in the bundle's Frameworks folder beside the instrument driver.
#define ZEL_GUI_LIBRARY "libzel-meridan-gui.so"
#define ZEL_GUI_ENTRY "ZelMeridanRunGui"
#define ZEL_COMMAND_LINE_ENTRY "ZelMeridanAnswerCommandLine"

// What the command-line entry returns when the program is to start (no argument to answer),
// and when it is to start telling what it does.
constexpr int StartProgram = -1;
constexpr int StartVerbose = -2;

// Runs the toolkit and the window to the end; returns the program's exit status.
extern "C" int ZelMeridanRunGui(int argc, char** argv, const GuiStart* start);
using GuiEntryFunction = int (*)(int argc, char** argv, const GuiStart* start);

// Answers --help and --version, or refuses any other argument, without starting the toolkit;
// StartProgram for a command line without arguments, StartVerbose for --verbose. Otherwise the
// exit status.
extern "C" int ZelMeridanAnswerCommandLine(int argc, char** argv);
using CommandLineEntryFunction = int (*)(int argc, char** argv);
