#include "platform/SingleInstance.h"

#include "platform/InstanceRequestWatch.h"
#include "tests/harness/WaitFor.h"
#include "tests/platform/TestSupport.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

using Platform::SingleInstance;
using Claim = SingleInstance::Claim;

namespace
{

bool Exists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

// Runs `body` in a child process, pumping the toolkit's events meanwhile so that this process
// can answer; the child's wait status.
template <typename Body> int InChild(Body body)
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    int status = -1;
    WaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 20000);
    return status;
}

} // namespace

TEST(SingleInstance, SecondStartBringsTheFirstForwardAndEnds)
{
    TestFolder folder;
    SingleInstance first(Utf8(folder.Path()), ":5");
    ASSERT_EQ(first.Start(), Claim::Primary);
    int shown = 0;
    Platform::InstanceRequestWatch watch(first, [&] { ++shown; });
    ASSERT_TRUE(watch.IsWatching());

    for (int start = 1; start <= 2; ++start)
    {
        const int status = InChild(
            [&]
            {
                SingleInstance second(Utf8(folder.Path()), ":5");
                return static_cast<int>(second.Start());
            });
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(Claim::Forwarded));
        EXPECT_EQ(shown, start);
    }
    EXPECT_TRUE(first.IsPrimary());
}

TEST(SingleInstance, HolderThatDoesNotAnswerIsNotJoinedByASecondWindow)
{
    TestFolder folder;
    SingleInstance first(Utf8(folder.Path()), ":5");
    ASSERT_EQ(first.Start(), Claim::Primary);
    SingleInstance second(Utf8(folder.Path()), ":5");
    EXPECT_EQ(second.Start(300), Claim::NoAnswer);
    EXPECT_FALSE(second.IsPrimary());
}

TEST(SingleInstance, OneInstancePerDisplay)
{
    struct Pair
    {
        const char* first;
        const char* second;
        bool shared;
    };
    const Pair pairs[] = {
        {":0", ":0", true},       {":0", ":0.1", true},       {":0", ":1", false},
        {":0", "other:0", false}, {"wayland-0", ":0", false}, {"a/b", "a_b", false},
    };
    for (const Pair& pair : pairs)
    {
        SCOPED_TRACE(std::string(pair.first) + " and " + pair.second);
        TestFolder folder;
        SingleInstance first(Utf8(folder.Path()), pair.first);
        ASSERT_EQ(first.Start(), Claim::Primary);
        SingleInstance second(Utf8(folder.Path()), pair.second);
        EXPECT_EQ(second.IsClaimed(), pair.shared);
        EXPECT_EQ(second.Start(200) == Claim::Primary, !pair.shared);
        EXPECT_EQ(Exists(second.GetLockPath()), true);
        EXPECT_EQ(second.GetLockPath().find(folder.Path().utf8_str().data()), 0u);
    }
}

TEST(SingleInstance, ProgramThatCrashedBlocksNoStart)
{
    TestFolder folder;
    SingleInstance probe(Utf8(folder.Path()), ":5");
    // Killed while holding the lock: its files stay behind.
    const pid_t child = ::fork();
    if (child == 0)
    {
        SingleInstance crashing(Utf8(folder.Path()), ":5");
        if (crashing.Start() == Claim::Primary)
            ::raise(SIGKILL);
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
    ASSERT_TRUE(Exists(probe.GetLockPath()));
    ASSERT_TRUE(Exists(probe.GetSocketPath()));

    EXPECT_FALSE(probe.IsClaimed());
    SingleInstance next(Utf8(folder.Path()), ":5");
    EXPECT_EQ(next.Start(300), Claim::Primary);
}

TEST(SingleInstance, EndingRemovesItsFiles)
{
    TestFolder folder;
    SingleInstance probe(Utf8(folder.Path()), ":5");
    {
        SingleInstance first(Utf8(folder.Path()), ":5");
        ASSERT_EQ(first.Start(), Claim::Primary);
        EXPECT_TRUE(Exists(first.GetLockPath()) && Exists(first.GetSocketPath()));
    }
    EXPECT_FALSE(Exists(probe.GetLockPath()));
    EXPECT_FALSE(Exists(probe.GetSocketPath()));

    // A notifier ended with SIGTERM or SIGINT (the session ends, ^C) still ends by the signal.
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
    {
        SCOPED_TRACE(signal);
        const pid_t child = ::fork();
        if (child == 0)
        {
            ::signal(signal, SIG_DFL);
            SingleInstance ended(Utf8(folder.Path()), ":5");
            if (ended.Start() == Claim::Primary)
                ::raise(signal);
            ::_exit(1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_FALSE(Exists(probe.GetLockPath()));
        EXPECT_FALSE(Exists(probe.GetSocketPath()));
    }
}

TEST(SingleInstance, UsesTheRuntimeFolderOnlyWhenPrivate)
{
    TestFolder runtime;
    ScopedEnv folder("XDG_RUNTIME_DIR", runtime.Path().c_str());
    ScopedEnv display("DISPLAY", ":5");
    const std::string prefix = Utf8(runtime.Path()) + "/";
    for (const int mode : {0700, 0750, 0755, 0777})
    {
        SCOPED_TRACE(mode);
        ::chmod(runtime.Path().c_str(), mode);
        SingleInstance instance;
        EXPECT_EQ(instance.GetLockPath().rfind(prefix, 0) == 0, mode == 0700)
            << instance.GetLockPath();
        EXPECT_NE(instance.GetLockPath(), "");
    }
    ::chmod(runtime.Path().c_str(), 0700);
}
