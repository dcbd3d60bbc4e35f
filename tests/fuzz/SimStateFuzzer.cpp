// Fuzz target for the simulated instrument's state record: the input is the state file. What
// must hold: SimState::Parse never crashes; a record it accepts formats to a record it accepts
// again, unchanged, with a valid serial when connected; SimStateFolder::Read of the same bytes
// agrees with Parse; and an update (a button press) of an accepted record is read back.
#include "driver/SimState.h"
#include "driver/SimStateFolder.h"
#include "tests/fuzz/FuzzSupport.h"

#include <string>

#include <sys/stat.h>

namespace
{

const size_t MaxStateBytes = 64 * 1024;

std::string g_runtimeDir;
std::string g_stateFile;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    g_runtimeDir = Fuzz::MakeScratchFolder("sim-state");
    const std::string folder = SimStateFolder(g_runtimeDir).Path();
    Fuzz::Require(::mkdir(folder.c_str(), 0700) == 0, "the state folder can be made");
    g_stateFile = folder + "/state";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);

    SimState parsed;
    const bool accepted = SimState::Parse(text, parsed);
    if (accepted)
    {
        std::string why;
        Fuzz::Require(!parsed.connected || IsValidSerial(parsed.serial, why),
                      "an accepted record holds a valid serial");
        const std::string formatted = parsed.Format();
        SimState again;
        Fuzz::Require(SimState::Parse(formatted, again) && again.Format() == formatted,
                      "an accepted record formats to itself");
        for (const int32_t code : parsed.NotificationsSince(SimState()))
            Fuzz::Require(code == 0 || code == 1 || code == 1000, "only known notifications");
    }

    Fuzz::WriteFileBytes(g_stateFile, data, size);
    const SimStateFolder folder(g_runtimeDir);
    SimState read;
    std::string error;
    const bool readOk = folder.Read(read, error);
    Fuzz::Require(readOk == (accepted && size <= MaxStateBytes),
                  "the folder accepts exactly the records Parse accepts");
    Fuzz::Require(readOk ? read.Format() == parsed.Format() : !error.empty(),
                  "the folder reads what Parse reads, or says why not");
    if (!readOk)
        return 0;

    const auto press = [](SimState& state, std::string&)
    {
        state.Press();
        return true;
    };
    const bool pressed = folder.Update(press, error);
    Fuzz::Require(pressed, "an accepted record can be updated");
    SimState after;
    Fuzz::Require(folder.Read(after, error), "an updated record reads back");
    Fuzz::Require(after.presses == read.presses + (read.connected ? 1 : 0),
                  "a press is counted while connected only");
    return 0;
}
