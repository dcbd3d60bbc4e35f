/*
 * Runs the simulator's command with accepted and refused arguments and checks its exit status, its
 * messages and the state it leaves, then spoils the state folder or file and checks that the
 * command and a driver reading the same folder both refuse it. Exit status 2 is expected for bad
 * arguments, 1 for a well-formed command that the present state or folder does not allow. Tests
 * without a folder of their own share the state under XDG_RUNTIME_DIR, so those that depend on a
 * starting state set it first.
 */
#include "tests/driver/SimCommand.h"

#include "driver/MeridanDriver.h"
#include "driver/SimDriver.h"
#include "driver/SimState.h"
#include "driver/SimStateFolder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace
{

// Must agree with where the command keeps its state, because tests compare, remove and replace the
// file at this path directly.
std::string StateFile(const std::string& runtimeDir)
{
    return runtimeDir + "/zel-meridan-sim/state";
}

// XDG_RUNTIME_DIR must be set before this is called, since a string cannot be made from a null
// pointer.
std::string ProcessRuntimeDir()
{
    return std::getenv("XDG_RUNTIME_DIR");
}

// One refused command line, with a part of the message that must appear in its error output.
struct BadInput
{
    std::vector<std::string> args;
    const char* message;
};

} // namespace

TEST(MeridanSim, BadInput_FailsWithMessageAndLeavesStateUnchanged)
{
    // Starting from a connected 4711 lets a wrongly accepted connect, disconnect or press show as
    // a change in the file.
    ASSERT_EQ(RunSim({"connect", "4711"}).status, 0);
    const std::string stateFile = StateFile(ProcessRuntimeDir());
    const auto before = ReadFileText(stateFile);
    // Without a text here, a file missing both before and after would pass as unchanged.
    ASSERT_TRUE(before);

    // A literal is split where a digit follows a hex escape, because the compiler would otherwise
    // take the digit into the escape.
    const std::vector<BadInput> cases = {
        {{}, "no command given"},
        {{"connect"}, "needs a serial number"},
        {{"connect", ""}, "serial number is empty"},
        {{"connect", "47\t11"}, "control character"},
        {{"connect", "4711\n"}, "control character"},
        {{"connect", "47\x7f"}, "control character"},
        {{"connect", "47\xc2\x85"}, "control character"},
        {{"connect", "47\xff"}, "not valid UTF-8"},
        // Right-to-left override, line and paragraph separators, zero-width space, byte-order
        // mark, left-to-right isolate, soft hyphen, a tag character: each hides or reorders text.
        {{"connect", "47\xe2\x80\xae"
                     "11"},
         "invisible or direction-changing"},
        {{"connect", "47\xe2\x80\xa8"
                     "11"},
         "invisible or direction-changing"},
        {{"connect", "47\xe2\x80\xa9"
                     "11"},
         "invisible or direction-changing"},
        {{"connect", "47\xe2\x80\x8b"
                     "11"},
         "invisible or direction-changing"},
        {{"connect", "\xef\xbb\xbf"
                     "4711"},
         "invisible or direction-changing"},
        {{"connect", "47\xe2\x81\xa6"
                     "11"},
         "invisible or direction-changing"},
        {{"connect", "47\xc2\xad"
                     "11"},
         "invisible or direction-changing"},
        {{"connect", "4711\xf3\xa0\x81\x81"}, "invisible or direction-changing"},
        // Default-ignorable: combining grapheme joiner, a variation selector, the Hangul
        // fillers, a Mongolian variation selector, a variation selector supplement.
        {{"connect", "47\xcd\x8f"
                     "11"},
         "invisible or direction-changing"},
        {{"connect", "4711\xef\xb8\x80"}, "invisible or direction-changing"},
        {{"connect", "47\xe3\x85\xa4"
                     "11"},
         "invisible or direction-changing"},
        {{"connect", "\xe1\x85\x9f"
                     "4711"},
         "invisible or direction-changing"},
        {{"connect", "47\xe1\xa0\x8b"
                     "11"},
         "invisible or direction-changing"},
        {{"connect", "4711\xf3\xa0\x84\x80"}, "invisible or direction-changing"},
        // Private use (BMP and plane 15), unassigned, a noncharacter: empty boxes at best.
        {{"connect", "47\xee\x80\x80"}, "private-use or unassigned"},
        {{"connect", "47\xf3\xb0\x80\x80"}, "private-use or unassigned"},
        {{"connect", "47\xcd\xb8"}, "private-use or unassigned"},
        {{"connect", "47\xef\xb7\x90"}, "private-use or unassigned"},
        {{"connect", " "}, "only spaces"},
        {{"connect", "    "}, "only spaces"},
        {{"connect", "\xc2\xa0\xc2\xa0"}, "only spaces"},
        {{"connect", " \xe2\x80\xaf\xe3\x80\x80"}, "only spaces"},
        // The empty braille pattern is drawn as a blank; marks need a visible character under
        // them, and more than three on one run into the line above.
        {{"connect", "\xe2\xa0\x80\xe2\xa0\x80\xe2\xa0\x80"}, "only spaces or blank"},
        {{"connect", "\xcc\x88\xcc\x81\xe2\x83\x9d"}, "combining mark with no character"},
        {{"connect", "47 \xcc\x88"}, "combining mark with no character"},
        {{"connect", "\xe2\xa0\x80\xcc\x88"}, "combining mark with no character"},
        {{"connect", "A\xcc\x81\xcc\x82\xcc\x83\xcc\x84"}, "more than 3 combining marks"},
        {{"connect",
          []
          {
              // One letter and 63 marks make 64 characters, just within the length limit, so it is
              // the rule on marks that must refuse this serial.
              std::string serial = "A";
              for (int i = 0; i < 63; ++i)
                  serial += "\xcd\x93";
              return serial;
          }()},
         "more than 3 combining marks"},
        {{"connect", std::string(65, '7')}, "longer than 64 characters"},
        {{"connect", std::string(64, '7') + "\xc3\xbc"}, "longer than 64 characters"},
        {{"connect", "4712", "4713"}, "too many arguments"},
        {{"disconnect", "now"}, "too many arguments"},
        {{"press", "twice"}, "too many arguments"},
        {{"status", "-v"}, "too many arguments"},
        {{"--help", "connect"}, "takes no arguments"},
        {{"plug", "4712"}, "unknown command 'plug'"},
        {{"Connect", "4712"}, "unknown command 'Connect'"},
    };
    for (const BadInput& c : cases)
    {
        // The brackets make an empty or blank argument visible in the trace.
        std::string shown;
        for (const std::string& a : c.args)
            shown += "[" + a + "]";
        SCOPED_TRACE("meridan-sim " + shown);
        const SimResult r = RunSim(c.args);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        // Compared after each case, so a change is reported under the arguments that caused it.
        EXPECT_EQ(ReadFileText(stateFile), before);
    }
    EXPECT_EQ(RunSim({"status"}).out, "connected 4711\n");
}

// A serial without ASCII is shown only when some installed font can draw one of its characters:
// with the fonts pinned to DejaVu (which has Cyrillic but neither the Arabic ligature U+FDFD nor
// the ideographs), only the Cyrillic serial is taken.
TEST(MeridanSim, SerialThatNoInstalledFontCanDraw_IsRefused)
{
    const std::string dejaVu = "/usr/share/fonts/truetype/dejavu";
    struct stat info = {};
    if (stat(dejaVu.c_str(), &info) != 0)
        GTEST_SKIP() << "no " << dejaVu << " (the package fonts-dejavu-core)";
    const TempFolder fonts;
    const std::string config = fonts.Path() + "/fonts.conf";
    {
        FILE* file = fopen(config.c_str(), "w");
        ASSERT_TRUE(file);
        // The one dir element limits fontconfig to these fonts, and the cache goes to the
        // temporary folder instead of the user's own.
        fprintf(
            file,
            "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"urn:fontconfig:fonts.dtd\">\n"
            "<fontconfig><dir>%s</dir><cachedir>%s/cache</cachedir></fontconfig>\n",
            dejaVu.c_str(), fonts.Path().c_str());
        // Buffered text may reach the file only here, so an unchecked failure could leave the
        // command with a cut-off configuration.
        ASSERT_EQ(fclose(file), 0);
    }
    // The value is copied because setenv may invalidate the pointer. Afterwards the pointer is
    // only compared with null, to tell a variable that was unset from an empty one.
    const char* before = std::getenv("FONTCONFIG_FILE");
    const std::string saved = before ? before : "";
    setenv("FONTCONFIG_FILE", config.c_str(), 1);

    // Repeated 64 times, the character stays within the length limit, so the refusal must come
    // from the fonts.
    std::string bismillah;
    for (int i = 0; i < 64; ++i)
        bismillah += "\xef\xb7\xbd";
    // One character that can be drawn is enough: two ideographs are refused, but an ideograph
    // beside a Cyrillic letter is taken.
    const struct
    {
        std::string serial;
        bool taken;
    } cases[] = {
        {bismillah, false},
        {"\xe6\x9d\xb1\xe4\xba\xac", false},
        {"\xe6\x9d\xb1\xd0\x96", true},
        {"\xd0\x96\xd0\x9b\xcc\x88", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.serial);
        const SimResult r = RunSim({"connect", c.serial});
        EXPECT_EQ(r.status, c.taken ? 0 : 2) << r.err;
        if (!c.taken)
        {
            EXPECT_NE(r.err.find("no character the installed fonts can draw"), std::string::npos)
                << r.err;
        }
    }
    // The loop above uses EXPECT and not ASSERT, so this point is reached even after a failed case
    // and later tests get their own fonts back. A variable that was not set is removed, not left
    // empty.
    if (before)
        setenv("FONTCONFIG_FILE", saved.c_str(), 1);
    else
        unsetenv("FONTCONFIG_FILE");
    EXPECT_EQ(RunSim({"connect", "4711"}).status, 0);
}

TEST(MeridanSim, Press_WhileDisconnectedFailsAndLeavesStateUnchanged)
{
    ASSERT_EQ(RunSim({"disconnect"}).status, 0);
    const auto before = ReadFileText(StateFile(ProcessRuntimeDir()));
    const SimResult r = RunSim({"press"});
    // Status 1 and not 2: the command line is correct, only the state forbids it.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("no instrument is connected"), std::string::npos) << r.err;
    EXPECT_EQ(ReadFileText(StateFile(ProcessRuntimeDir())), before);
}

TEST(MeridanSim, Connect_AcceptsSerialsAtTheLimits)
{
    // The limit counts characters, not bytes: 63 nines and a two-byte letter are 64 characters in
    // 65 bytes and are taken, while 64 digits and the same letter are refused in the test of bad
    // input.
    for (const std::string& serial :
         {std::string("1"), std::string(64, '9'), std::string(63, '9') + "\xc3\xbc",
          std::string("Z\xc3\xbcrich 07"),
          // Visible neighbours of refused ranges: U+2027, U+2030, U+00AE, and two ideographs.
          std::string("47\xe2\x80\xa7"
                      "11"),
          std::string("47\xe2\x80\xb0"), std::string("47\xc2\xae"),
          // Beside a letter: alone, they would be shown only where a font has them.
          std::string("A\xe6\x9d\xb1\xe4\xba\xac"),
          // Combining marks on a letter: one, two (Vietnamese), three (the most on one).
          std::string("U\xcc\x88"
                      "7734"),
          std::string("Vie\xcc\xa3\xcc\x82t"), std::string("A\xcc\x81\xcc\x82\xcc\x83"),
          // Spaces among shown characters, and the last characters assigned before a gap.
          std::string(" 4711 "),
          std::string("47\xc2\xa0"
                      "11"),
          std::string("47\xcd\xb7"), std::string("47\xf0\x9f\xab\xb8")})
    {
        SCOPED_TRACE(serial);
        const SimResult r = RunSim({"connect", serial});
        EXPECT_EQ(r.status, 0) << r.err;
        // The serial must come back byte for byte, including the spaces around " 4711 ", so
        // nothing may be trimmed or normalised.
        EXPECT_EQ(RunSim({"status"}).out, "connected " + serial + "\n");
    }
    EXPECT_EQ(RunSim({"disconnect"}).status, 0);
    EXPECT_EQ(RunSim({"status"}).out, "disconnected\n");
}

TEST(MeridanSim, StateFolder_IsCreatedPrivate)
{
    const TempFolder runtime;
    // With an empty mask the system takes no permission bits away, so the mode checked below must
    // be what the command itself asked for.
    const mode_t old = umask(0);
    const SimResult r = RunSimIn(runtime.Path(), {"connect", "4711"});
    // Put back before the first ASSERT, which could leave the test with the mask still changed.
    umask(old);
    ASSERT_EQ(r.status, 0) << r.err;
    struct stat info = {};
    // lstat does not follow a link, so a link to a folder would fail the check for a folder.
    ASSERT_EQ(lstat((runtime.Path() + "/zel-meridan-sim").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask includes the set-user, set-group and sticky bits, so none of these may be set
    // either.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(SimDriver(SimStateFolder(runtime.Path())).IsConnected(), I1_OK);
}

TEST(MeridanSim, StateFolder_RefusedWhenOpenToOthersOrNotTheUsersOwn)
{
    // One way to make a good state folder unacceptable, and the part of the message that must name
    // the reason.
    struct Spoil
    {
        const char* name;
        std::function<bool(const std::string& folder)> apply;
        const char* message;
    };
    // A single bit is enough to refuse: 0701 gives others no more than passage through the folder.
    const std::vector<Spoil> cases = {
        {"open to group", [](const std::string& f) { return chmod(f.c_str(), 0750) == 0; },
         "open to group or others (mode 0750)"},
        {"open to others", [](const std::string& f) { return chmod(f.c_str(), 0701) == 0; },
         "open to group or others (mode 0701)"},
        {"a link to a private folder",
         [](const std::string& f)
         {
             // The real folder stays private and the user's own under another name, so the link
             // itself is the only reason left to refuse it.
             return rename(f.c_str(), (f + ".real").c_str()) == 0 &&
                    symlink((f + ".real").c_str(), f.c_str()) == 0;
         },
         "it is not a folder"},
        {"another user's", [](const std::string& f) { return chown(f.c_str(), 65534, 65534) == 0; },
         "belongs to another user"},
    };
    for (const Spoil& c : cases)
    {
        SCOPED_TRACE(c.name);
        if (std::string(c.name) == "another user's" && geteuid() != 0)
            continue; // only root can give a folder away
        const TempFolder runtime;
        const std::string folder = runtime.Path() + "/zel-meridan-sim";
        ASSERT_EQ(RunSimIn(runtime.Path(), {"connect", "4711"}).status, 0);
        ASSERT_TRUE(c.apply(folder));
        // Read after the spoiling and through the same path as below; in the link case both reads
        // follow the link to the same file.
        const auto before = ReadFileText(folder + "/state");
        ASSERT_TRUE(before);

        // One command that only reads and two that would write: a folder that is refused must stop
        // all three.
        for (const std::vector<std::string>& args :
             std::vector<std::vector<std::string>>{{"status"}, {"connect", "4712"}, {"press"}})
        {
            const SimResult r = RunSimIn(runtime.Path(), args);
            EXPECT_EQ(r.status, 1) << args[0];
            EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        }
        EXPECT_EQ(ReadFileText(folder + "/state"), before);
        SimDriver driver{SimStateFolder(runtime.Path())};
        // The driver's callers get no reason: a refused folder looks to them like no instrument,
        // with a null serial number.
        EXPECT_EQ(driver.IsConnected(), I1_ERR_NOT_CONNECTED);
        EXPECT_EQ(driver.GetOption("SerialNumber"), nullptr);
    }
}

TEST(MeridanSim, RuntimeDir_RefusedWhenNoneFoundOrRelative)
{
    // Where the rule finds none (the command's fall-backs are the rule's, tested with the
    // program's), and a relative folder handed in.
    for (const std::string& runtime : {std::string(), std::string("run/user")})
    {
        SCOPED_TRACE(runtime);
        // An empty path stands for no runtime folder found, and the message must differ from the
        // one for a relative path.
        const SimStateFolder folder(runtime);
        SimState state;
        std::string error;
        EXPECT_FALSE(folder.Read(state, error));
        EXPECT_NE(error.find(runtime.empty() ? "no private runtime folder"
                                             : "not an absolute path: run/user"),
                  std::string::npos)
            << error;
        // Cleared so that the message left by Read cannot satisfy the check after Update.
        error.clear();
        // The change itself would report success, so a false result must come from the folder.
        EXPECT_FALSE(folder.Update([](SimState& s, std::string&) { s.Connect("4711"); return true; },
                                   error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(SimDriver(SimStateFolder(runtime)).IsConnected(), I1_ERR_NOT_CONNECTED);
    }
}

TEST(MeridanSim, StateFile_AFifoInItsPlaceIsRefusedWithoutBlocking)
{
    const TempFolder runtime;
    ASSERT_EQ(RunSimIn(runtime.Path(), {"connect", "4711"}).status, 0);
    const std::string state = StateFile(runtime.Path());
    ASSERT_EQ(unlink(state.c_str()), 0);
    // The FIFO belongs to the user and has private permissions, which leaves its type as the
    // reason to refuse it. A plain open for reading would wait here until some writer came.
    ASSERT_EQ(mkfifo(state.c_str(), 0600), 0);

    // Read in a child process that is killed when it blocks, so that the test fails instead of
    // hanging. The child reports through its exit status: 0 when the reader refused the FIFO.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0)
    {
        SimState read;
        std::string error;
        // Both the refusal and its reason count; failing for another reason ends the child with
        // status 1.
        const bool refused = !SimStateFolder(runtime.Path()).Read(read, error) &&
                             error.find("not a file of the user's own") != std::string::npos;
        // _exit skips the exit handlers and static destructors that the child copied from the test
        // program.
        _exit(refused ? 0 : 1);
    }
    int childStatus = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    pid_t ended = 0;
    // With WNOHANG, waitpid returns 0 while the child still runs, so the loop looks every 20
    // milliseconds until the child ends or 10 seconds have passed.
    while ((ended = waitpid(child, &childStatus, WNOHANG)) == 0 &&
           std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    if (ended == 0)
    {
        // The second waitpid may block, as the killed child is sure to end; it collects the child
        // so that no zombie stays behind.
        kill(child, SIGKILL);
        waitpid(child, &childStatus, 0);
        FAIL() << "the reader blocked on the FIFO";
    }
    // A child ended by a signal has no exit status to look at, so this comes before the status is
    // read.
    ASSERT_TRUE(WIFEXITED(childStatus));
    EXPECT_EQ(WEXITSTATUS(childStatus), 0) << "the FIFO was not refused as state file";

    SimState read;
    std::string error;
    // Only now that the child has shown that reading does not block does the test read in its own
    // process, through a driver and through the command.
    const bool readable = SimStateFolder(runtime.Path()).Read(read, error);
    const int32_t connected = SimDriver(SimStateFolder(runtime.Path())).IsConnected();
    const SimResult status = RunSimIn(runtime.Path(), {"status"});
    EXPECT_FALSE(readable);
    EXPECT_NE(error.find("not a file of the user's own"), std::string::npos) << error;
    EXPECT_EQ(connected, I1_ERR_NOT_CONNECTED);
    EXPECT_EQ(status.status, 1);
    EXPECT_NE(status.err.find("not a file of the user's own"), std::string::npos) << status.err;
}

// One driver answers many calls between two changes from what it read last: every kind of change
// must still show at the very next call, with no time for any watcher to catch up.
TEST(MeridanSim, EveryChangeShowsAtTheNextCallOfALongLivedDriver)
{
    const TempFolder runtime;
    const std::string folder = runtime.Path() + "/zel-meridan-sim";
    // Made before the folder exists and kept for all steps, so whatever it remembers from one step
    // could wrongly answer the next.
    SimDriver driver{SimStateFolder(runtime.Path())};
    // Turns the null of a missing serial into a text that can be compared, and copies the rest so
    // that no pointer is kept across a change.
    auto serial = [&]() -> std::string
    {
        const char* text = driver.GetOption("SerialNumber");
        return text ? text : "(none)";
    };
    auto sim = [&](std::vector<std::string> args)
    { return RunSimIn(runtime.Path(), std::move(args)).status == 0; };
    struct Step
    {
        const char* name;
        std::function<bool()> change;
        bool connected;
        const char* serial;
    };
    // Each step builds on the one before. Making the folder private again must bring back 4713
    // from the untouched file. Moving the folder away leaves the file with 4714 whole under
    // another path, so a driver that went on reading an open file would still report it. In the
    // step with a new folder, removal and connect both happen between two calls, so the driver
    // meets only the replacement.
    const std::vector<Step> steps = {
        {"no folder yet", [] { return true; }, false, "(none)"},
        {"connected", [&] { return sim({"connect", "4711"}); }, true, "4711"},
        {"another serial", [&] { return sim({"connect", "4712"}); }, true, "4712"},
        {"disconnected", [&] { return sim({"disconnect"}); }, false, "(none)"},
        {"connected again", [&] { return sim({"connect", "4713"}); }, true, "4713"},
        {"folder opened to group", [&] { return chmod(folder.c_str(), 0750) == 0; }, false,
         "(none)"},
        {"folder private again", [&] { return chmod(folder.c_str(), 0700) == 0; }, true, "4713"},
        {"state file removed", [&] { return unlink((folder + "/state").c_str()) == 0; }, false,
         "(none)"},
        {"connected in a new folder",
         [&] { return std::filesystem::remove_all(folder) > 0 && sim({"connect", "4714"}); }, true,
         "4714"},
        {"folder moved away", [&] { return rename(folder.c_str(), (folder + ".old").c_str()) == 0; },
         false, "(none)"},
        {"a new folder made", [&] { return sim({"connect", "4715"}); }, true, "4715"},
    };
    for (const Step& step : steps)
    {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(step.change());
        // The first call must notice the change; the next two, with nothing changed in between,
        // must give the same answer.
        for (int call = 0; call < 3; ++call)
        {
            EXPECT_EQ(driver.IsConnected() == I1_OK, step.connected);
            EXPECT_EQ(serial(), step.serial);
        }
    }
}
