/*
 * Tests SystemHost against the real system: settings files on disk, the single-instance lock,
 * child processes and their signal state. Each test points the environment at folders of its own
 * before it asks the host, so the user's real settings and notifier play no part. Questions that
 * need another user, or that might block, are asked in a forked child which answers through its
 * exit code. The parent has to reap each child, because the last process test relies on none being
 * left.
 */
#include "agent/SystemHost.h"

#include "platform/SingleInstance.h"
#include "tests/platform/TestSupport.h"

#include <wx/filename.h>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

namespace
{

const char* const SettingsName = "ZEL Notifier.conf";

// A settings folder of the test's own that any user may pass through, so that a reader without
// the rights to the file itself can be tried.
// (The test run's temporary folder is private, hence one in /tmp.)
class SettingsFolder
{
public:
    // The members are initialised in the order of their declaration: the folder is made first, the
    // config path is built from it, and the environment variable is then set from that path.
    // Reordering the declarations would break this.
    SettingsFolder()
        : m_folder(MakeFolder()), m_config(m_folder + "/config"),
          m_env("XDG_CONFIG_HOME", m_config.c_str())
    {
        ::mkdir(m_config.c_str(), 0711);
    }
    // This body runs before the members are destroyed, so the folder goes while XDG_CONFIG_HOME
    // still names it; m_env is destroyed after that.
    ~SettingsFolder() { wxFileName::Rmdir(m_folder, wxPATH_RMDIR_RECURSIVE); }
    std::string File() const { return std::string(m_config.utf8_str()) + "/" + SettingsName; }
    bool CanPassThrough() const
    {
        // Every folder above must let another user through.
        std::string path = File();
        // Cuts one name off the end per round and checks the folder that is left, until only the
        // root remains. For /tmp/a/config/file these are /tmp/a/config, /tmp/a and /tmp.
        while (true)
        {
            const size_t slash = path.rfind('/');
            if (slash == 0 || slash == std::string::npos)
                return true;
            path.erase(slash);
            struct stat info;
            // 01 is the execute bit for others, which on a folder is the right to pass through it.
            if (::stat(path.c_str(), &info) != 0 || (info.st_mode & 01) == 0)
                return false;
        }
    }

private:
    static wxString MakeFolder()
    {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char name[] = "/tmp/zel-agent-test-XXXXXX";
        const char* made = ::mkdtemp(name);
        EXPECT_TRUE(made);
        // mkdtemp makes the folder with mode 0700. 0711 lets other users reach a path they know
        // without being able to list the folder.
        if (made)
            ::chmod(made, 0711);
        return made ? wxString(made) : wxString();
    }

    // A failed mkdtemp leaves this empty, and the expectation in MakeFolder has then already
    // failed the test.
    wxString m_folder;
    wxString m_config;
    ScopedEnv m_env;
};

// ShowInFuture as a user read it who may not read the file: this user when not root, otherwise
// "nobody" in a child process (root reads any file).
bool ShowInFutureWithoutRights(const SettingsFolder& folder)
{
    // Made before the fork, so the child asks a host that was set up while it still had its full
    // rights.
    SystemHost host("", false);
    if (::geteuid() != 0)
        return host.ShowInFuture();
    EXPECT_TRUE(folder.CanPassThrough()) << "the test folder's parents keep other users out";
    const pid_t child = ::fork();
    if (child == 0)
    {
        // The group has to change first: once the user id is given up, the process no longer has
        // the right to change its group.
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(3);
        // Proves that the file is really closed to the new user. Without this, a readable file
        // could give an answer that says nothing about missing rights.
        std::ifstream probe(folder.File());
        if (probe.is_open())
            ::_exit(4);
        ::_exit(host.ShowInFuture() ? 0 : 1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status));
    // 0 and 1 are the two answers of ShowInFuture; anything from 2 up means that the question was
    // never properly asked.
    EXPECT_LT(WEXITSTATUS(status), 2) << "the child could not become another user who cannot "
                                         "read the file (3: no user change, 4: readable)";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string Text(const std::string& path)
{
    std::ifstream in(path);
    // Reads the file byte for byte, line ends included. A file that cannot be opened gives an
    // empty text.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

} // namespace

TEST(SystemHost, ReadsTheLatestStoredChoice)
{
    SettingsFolder folder;
    // One host serves all three questions, so an answer remembered from the first would fail the
    // later ones.
    SystemHost host("", false);
    EXPECT_TRUE(host.ShowInFuture()) << "no settings file";
    WriteBytes(folder.File(), "ShowInFuture=0\n");
    EXPECT_FALSE(host.ShowInFuture());
    WriteBytes(folder.File(), "ShowInFuture=1\n");
    EXPECT_TRUE(host.ShowInFuture());
}

TEST(SystemHost, SettingsFileThatCannotBeReadCountsAsShow)
{
    struct BadFile
    {
        const char* name;
        std::function<void(const std::string&)> make;
    };
    // The binary text is given an explicit length because it begins with a null byte; taken as a C
    // string it would be empty.
    const BadFile files[] = {
        {"binary, with the key inside", [](const std::string& path)
         { WriteBytes(path, std::string("\x00\xff\xfe\x01ShowInFuture=0\n\x00\x80\xc0", 21)); }},
        {"huge",
         [](const std::string& path)
         {
             // 1023 characters and a line end make 1024 bytes, and 12 * 1024 such lines make a
             // file of 12 MiB.
             std::string line(1023, 'x');
             line += '\n';
             std::string bytes;
             for (int i = 0; i < 12 * 1024; ++i)
                 bytes += line;
             WriteBytes(path, bytes);
         }},
        {"a folder in its place",
         [](const std::string& path)
         {
             ::mkdir(path.c_str(), 0700);
             WriteBytes(path + "/ShowInFuture", "ShowInFuture=0\n");
         }},
    };
    for (const BadFile& file : files)
    {
        SCOPED_TRACE(file.name);
        SettingsFolder folder;
        file.make(folder.File());
        SystemHost host("", false);
        EXPECT_TRUE(host.ShowInFuture());
    }
}

TEST(SystemHost, UnreadableSettingsFileCountsAsShow)
{
    SettingsFolder folder;
    // Mode 0 takes the read right even from the owner, which is enough unless the test runs as
    // root.
    WriteBytes(folder.File(), "ShowInFuture=0\n", 0);
    EXPECT_TRUE(ShowInFutureWithoutRights(folder));
}

TEST(SystemHost, NotifierRunningIsTheHeldSingleInstanceLock)
{
    TestFolder runtime;
    ::chmod(runtime.Path().c_str(), 0700);
    ScopedEnv folder("XDG_RUNTIME_DIR", runtime.Path().c_str());
    // The display is part of what tells one lock from another, so it is fixed here and changed
    // further down.
    ScopedEnv display("DISPLAY", ":47");
    SystemHost host("", false);
    EXPECT_FALSE(host.IsNotifierRunning());
    {
        Platform::SingleInstance notifier;
        ASSERT_EQ(notifier.Start(), Platform::SingleInstance::Claim::Primary);
        EXPECT_TRUE(host.IsNotifierRunning());
        // Asking never takes the lock away from a notifier that starts now.
        Platform::SingleInstance another;
        // The host has just asked about the lock, and a second instance must still find it claimed
        // by the first.
        ASSERT_TRUE(another.IsClaimed());
    }
    // The inner scope has destroyed the notifier's instance and with it released the lock.
    EXPECT_FALSE(host.IsNotifierRunning()) << "a notifier that has ended";
    {
        ScopedEnv otherDisplay("DISPLAY", ":48");
        Platform::SingleInstance notifier;
        ASSERT_EQ(notifier.Start(), Platform::SingleInstance::Claim::Primary);
        EXPECT_FALSE(host.IsNotifierRunning()) << "a notifier on another display";
    }
}

TEST(SystemHost, FifoAtTheLockPathIsNoRunningNotifierAndNoWait)
{
    TestFolder runtime;
    ::chmod(runtime.Path().c_str(), 0700);
    ScopedEnv folder("XDG_RUNTIME_DIR", runtime.Path().c_str());
    ScopedEnv display("DISPLAY", ":47");
    // This instance is only asked for its path and never started, so it claims nothing and the
    // FIFO can take the lock's place.
    ASSERT_EQ(::mkfifo(Platform::SingleInstance().GetLockPath().c_str(), 0600), 0);
    // Opening a FIFO can block until its other end is opened. In a child such a wait ends with the
    // alarm instead of hanging the whole test run.
    const pid_t child = ::fork();
    if (child == 0)
    {
        // Killed by the alarm should the question wait on the FIFO.
        ::alarm(5);
        SystemHost host("", false);
        ::_exit(host.IsNotifierRunning() ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by the alarm has not exited, so WIFEXITED is false for it and the test fails.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(SystemHost, StartsTheNotifierByItsPathWithTheEnvironmentAndDefaultSignals)
{
    TestFolder folder;
    const std::string record = std::string(folder.Sub("record").utf8_str());
    // The space, semicolon and dollar sign would split or change the path if it went through a
    // shell. argv0 shows below that it arrived whole.
    const std::string notifier = std::string(folder.Sub("with space; $x").utf8_str());
    WriteBytes(notifier,
               "#!/bin/sh\n"
               "{ echo \"argv0=$0\"; echo \"count=$#\"; echo \"marker=$ZEL_AGENT_MARKER\"\n"
               "  grep -E '^Sig(Blk|Ign):' /proc/self/status\n"
               "  echo \"session=$(ps -o sid= -p $$ | tr -d ' ')\"; } >'" +
                   record + ".tmp'\nmv '" + record + ".tmp' '" + record + "'\n",
               0755);
    ScopedEnv marker("ZEL_AGENT_MARKER", "from the agent");

    // As the agent runs: the signals it waits for are blocked, and one is ignored.
    sigset_t blocked, previous;
    // Blocked and ignored signals are both inherited through fork and exec. Setting them here
    // shows that StartNotifier resets them for the child.
    sigemptyset(&blocked);
    sigaddset(&blocked, SIGTERM);
    sigaddset(&blocked, SIGCHLD);
    ::pthread_sigmask(SIG_BLOCK, &blocked, &previous);
    struct sigaction ignore = {}, oldPipe = {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &oldPipe);

    SystemHost host(notifier, false);
    const int pid = host.StartNotifier();

    ::sigaction(SIGPIPE, &oldPipe, nullptr);
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    // Checked only after the test's own signal state is restored, since a failed ASSERT leaves the
    // function at once and would carry the blocked signals into later tests.
    ASSERT_GT(pid, 0);

    // It is the agent's child, reaped by the agent.
    int status = 0;
    // Waiting for the child also makes sure that the script has finished before its record is
    // read.
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const std::string text = Text(record);
    EXPECT_NE(text.find("argv0=" + notifier + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("count=0\n"), std::string::npos) << text;
    EXPECT_NE(text.find("marker=from the agent\n"), std::string::npos) << text;
    EXPECT_NE(text.find("SigBlk:\t0000000000000000\n"), std::string::npos) << text;
    // The C library's own signals above 31 are beyond what a program may reset.
    const size_t ignored = text.find("SigIgn:\t");
    ASSERT_NE(ignored, std::string::npos) << text;
    // Skips the eight characters of "SigIgn:" and the tab, then reads the hexadecimal mask. Bit n
    // - 1 stands for signal n, so 0x7fffffff keeps signals 1 to 31; SIGPIPE, number 13, would show
    // as 0x1000.
    EXPECT_EQ(std::strtoull(text.c_str() + ignored + 8, nullptr, 16) & 0x7fffffffULL, 0u) << text;
    // The leader of a new session has its own pid as session id.
    EXPECT_NE(text.find("session=" + std::to_string(pid) + "\n"), std::string::npos)
        << "not in a session of its own: " << text;
}

TEST(SystemHost, NotifierThatCannotBeStartedGivesNoProcess)
{
    TestFolder folder;
    WriteBytes(folder.Sub("not executable"), "#!/bin/sh\n", 0644);
    // An empty path, a missing file and a file without the execute right must all fail in the call
    // itself, not later in a child that then ends.
    for (const std::string& path : {std::string(), std::string(folder.Sub("missing").utf8_str()),
                                    std::string(folder.Sub("not executable").utf8_str())})
    {
        SCOPED_TRACE(path);
        SystemHost host(path, false);
        EXPECT_EQ(host.StartNotifier(), -1);
    }
    // With no children at all waitpid returns -1; it would return 0 for one still running and a
    // pid for one that has ended but was not reaped.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1) << "a child was left";
}

// A USB device names itself: its vendor and product strings reach the terminal of whoever reads
// --verbose, and must not move its cursor or forge a line of the agent's.
TEST(SystemHost, DriverLinesReachTheTerminalWithTheirControlsEscaped)
{
    // Escape and carriage return become the visible texts \x1B and \x0D, so the forged prefix
    // stays in the middle of the one real line.
    EXPECT_EQ(SystemHost::DriverLine("USB device 1-1 (Acme\x1b[2J\rzel-meridan-agent: forged)"),
              "zel-meridan-agent: driver: USB device 1-1 (Acme\\x1B[2J\\x0Dzel-meridan-agent: "
              "forged)\n");
    EXPECT_EQ(SystemHost::DriverLine("udev: available"),
              "zel-meridan-agent: driver: udev: available\n");
}
