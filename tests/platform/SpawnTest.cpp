#include "platform/ProcessStart.h"
#include "platform/Spawn.h"

#include "tests/harness/WaitFor.h"
#include "tests/platform/TestSupport.h"

#include <wx/arrstr.h>
#include <wx/filefn.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace
{

// The value of the field `name` ("SigIgn", "SigBlk") in a copy of /proc/<pid>/status, as a
// bit mask; all bits set when it is missing.
unsigned long long StatusMask(const std::string& status, const std::string& name)
{
    std::istringstream lines(status);
    std::string line;
    while (std::getline(lines, line))
    {
        if (line.compare(0, name.size() + 1, name + ":") == 0)
            return std::strtoull(line.c_str() + name.size() + 1, nullptr, 16);
    }
    return ~0ULL;
}

// The launcher starts programs detached through the toolkit's strings, the agent as children
// through plain ones; both get the same start.
struct Starter
{
    const char* name;
    bool (*start)(const wxArrayString& shellArguments);
};

bool StartDetached(const wxArrayString& shellArguments)
{
    return Platform::SpawnDetached("/bin/sh", shellArguments);
}

bool StartChild(const wxArrayString& shellArguments)
{
    std::vector<std::string> argv{"/bin/sh"};
    for (const wxString& argument : shellArguments)
        argv.emplace_back(argument.utf8_str());
    const int pid = Platform::StartProcess(argv, Platform::ProcessLink::Child);
    if (pid <= 0)
        return false;
    int status = 0;
    return ::waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

const Starter Starters[] = {{"detached", StartDetached}, {"child", StartChild}};

void CheckStart(const Starter& starter)
{
    TestFolder folder;
    const wxString record = folder.Sub("record");
    // This process ignores SIGPIPE and SIGHUP, blocks SIGUSR2, and holds a descriptor open
    // across exec, as the toolkit or a library might.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction oldPipe;
    struct sigaction oldHup;
    ASSERT_EQ(0, ::sigaction(SIGPIPE, &ignore, &oldPipe));
    ASSERT_EQ(0, ::sigaction(SIGHUP, &ignore, &oldHup));
    sigset_t usr2;
    sigset_t oldMask;
    sigemptyset(&usr2);
    sigaddset(&usr2, SIGUSR2);
    ASSERT_EQ(0, ::pthread_sigmask(SIG_BLOCK, &usr2, &oldMask));
    const int inherited = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(inherited, 3);

    // The shell execs cat without forking, so the status is that of the started process
    // itself; a second start looks for the inherited descriptor.
    const wxString fdRecord = folder.Sub("descriptor");
    wxArrayString status;
    status.push_back("-c");
    status.push_back("exec cat /proc/self/status > \"$0\"");
    status.push_back(record);
    wxArrayString descriptor;
    descriptor.push_back("-c");
    descriptor.push_back("if [ -e /proc/$$/fd/$1 ]; then echo open; else echo closed; fi > \"$0\"");
    descriptor.push_back(fdRecord);
    descriptor.push_back(wxString::Format("%d", inherited));
    const bool started = starter.start(status) && starter.start(descriptor);

    ::close(inherited);
    ::pthread_sigmask(SIG_SETMASK, &oldMask, nullptr);
    ::sigaction(SIGHUP, &oldHup, nullptr);
    ::sigaction(SIGPIPE, &oldPipe, nullptr);

    ASSERT_TRUE(started);
    // Each file is complete once its last line is.
    ASSERT_TRUE(WaitFor(
        [&]
        {
            return ReadBytes(record).find("\nSigCgt:") != std::string::npos &&
                   ReadBytes(record).back() == '\n';
        },
        10000));
    ASSERT_TRUE(
        WaitFor([&] { return ReadBytes(fdRecord).find('\n') != std::string::npos; }, 10000));
    const std::string text = ReadBytes(record);
    EXPECT_EQ(0ULL, StatusMask(text, "SigIgn")) << text;
    EXPECT_EQ(0ULL, StatusMask(text, "SigBlk")) << text;
    EXPECT_EQ("closed\n", ReadBytes(fdRecord));
}

} // namespace

TEST(StartProcess, TheProgramStartsWithDefaultSignalsAndOnlyTheStandardDescriptors)
{
    for (const Starter& starter : Starters)
    {
        SCOPED_TRACE(starter.name);
        CheckStart(starter);
    }
}

TEST(StartProcess, RefusesWhatCannotRunAndLeavesNoProcess)
{
    TestFolder folder;
    const std::string missing(folder.Sub("missing").utf8_str());
    const std::vector<std::vector<std::string>> refused = {
        {}, {""}, {missing}, {"/bin/sh", std::string("-c\0true", 7)}, {"sh", "-c", "true"}};
    for (const Platform::ProcessLink link :
         {Platform::ProcessLink::Child, Platform::ProcessLink::Detached})
    {
        for (const std::vector<std::string>& argv : refused)
        {
            SCOPED_TRACE(argv.empty() ? std::string("no arguments") : argv[0]);
            EXPECT_EQ(-1, Platform::StartProcess(argv, link));
        }
    }
    EXPECT_EQ(-1, ::waitpid(-1, nullptr, WNOHANG)) << "a child was left";
}
