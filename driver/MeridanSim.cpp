// meridan-sim: plugs the simulated instrument in and out, and presses its button, for every
// program of the login session that uses the simulated driver.

#include "driver/SimState.h"
#include "driver/SimStateFolder.h"

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace
{

// Exit status for a command line that cannot be carried out, such as an unknown command or a
// refused serial. Failures met while reading or changing the state end with 1 instead, so a script
// can tell the two apart.
const int UsageError = 2;
const int FailureStatus = 1;

const char* const UsageText =
    "Usage: meridan-sim COMMAND\n"
    "Plugs the simulated ZEL Meridan instrument in and out for every program of this login\n"
    "session that uses the simulated driver.\n"
    "\n"
    "Commands:\n"
    "  connect SERIAL  connect an instrument with this serial number (1 to 64 characters,\n"
    "                  no control characters); one already connected is disconnected first\n"
    "  disconnect      disconnect the instrument\n"
    "  press           press the button of the connected instrument\n"
    "  status          print \"connected SERIAL\" or \"disconnected\"\n"
    "  --help          show this help\n"
    "  --version       show the version\n"
    "\n"
    "The state is kept in zel-meridan-sim/ in the user's private runtime folder, as the program\n"
    "finds it: $XDG_RUNTIME_DIR, else /run/user/UID, else ~/.cache/zel-meridan.\n";

// Returns the status it was given, so that a caller can print and leave in one statement. The hint
// at --help follows only for usage errors, where the help text can be of use.
int Fail(int status, const std::string& message)
{
    std::fprintf(stderr, "meridan-sim: %s\n", message.c_str());
    if (status == UsageError)
        std::fprintf(stderr, "Try 'meridan-sim --help'.\n");
    return status;
}

int Change(const std::function<bool(SimState&, std::string&)>& change)
{
    std::string error;
    if (!SimStateFolder::FromEnvironment().Update(change, error))
        return Fail(FailureStatus, error);
    return 0;
}

int Status()
{
    SimState state;
    std::string error;
    if (!SimStateFolder::FromEnvironment().Read(state, error))
        return Fail(FailureStatus, error);
    if (state.connected)
        std::printf("connected %s\n", state.serial.c_str());
    else
        std::printf("disconnected\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Without the program's name, so the command is args[0] and counts as one: "connect 4711"
    // gives a size of 2.
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty())
        return Fail(UsageError, "no command given");
    const std::string& command = args[0];
    // Counts the command word too. An unknown command also gets 1 here, but is turned away by name
    // before its count is looked at.
    const size_t expected = command == "connect" ? 2 : 1;
    if (command == "--help" || command == "-h")
    {
        if (args.size() != expected)
            return Fail(UsageError, "--help takes no arguments");
        std::fputs(UsageText, stdout);
        // Output to a file or pipe is buffered, so a failed write, as on a full disk, may show
        // only in the flush.
        return std::fflush(stdout) == 0 ? 0 : FailureStatus;
    }
    if (command == "--version")
    {
        if (args.size() != 1)
            return Fail(UsageError, "--version takes no arguments");
        std::printf("meridan-sim %s\n", ZEL_VERSION);
        return std::fflush(stdout) == 0 ? 0 : FailureStatus;
    }
    if (command != "connect" && command != "disconnect" && command != "press" &&
        command != "status")
        return Fail(UsageError, "unknown command '" + command + "'");
    // Only connect can fall short: args is not empty here, and the other commands expect just the
    // one word. So the message may name connect.
    if (args.size() < expected)
        return Fail(UsageError, "connect needs a serial number: meridan-sim connect SERIAL");
    if (args.size() > expected)
        return Fail(UsageError, "too many arguments for " + command);

    if (command == "status")
        return Status();
    if (command == "connect")
    {
        const std::string& serial = args[1];
        std::string why;
        // Checked before the state is touched: a refused serial ends with status 2 and leaves the
        // connected instrument as it was.
        if (!IsValidSerial(serial, why))
            return Fail(UsageError, why);
        return Change(
            [&serial](SimState& state, std::string&)
            {
                // Connecting the serial that is already connected changes nothing and still
                // succeeds.
                state.Connect(serial);
                return true;
            });
    }
    if (command == "disconnect")
    {
        return Change(
            [](SimState& state, std::string&)
            {
                // Not an error when nothing is connected; the state then stays as it is.
                state.Disconnect();
                return true;
            });
    }
    // Only press is left by now. Its false return, unlike the other two changes, reports that the
    // command could not be done.
    return Change(
        [](SimState& state, std::string& error)
        {
            if (state.Press())
                return true;
            error = "no instrument is connected";
            return false;
        });
}
