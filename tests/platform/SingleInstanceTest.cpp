/*
 * Drives single-instance locking with real files, sockets and processes: one holder per display
 * takes a lock, and a later start finds it and asks it over a socket to come forward. A typical
 * test makes a fresh folder, claims ":5" in this process and attaches a watch whose callback
 * answers requests. Later starts that need an answer run in forked children, because this process
 * must keep its event loop turning to reply. Children report a claim as their exit status. Where a
 * silent holder is wanted, no watch is attached or the holder's process handles no events.
 */
#include "platform/SingleInstance.h"

#include "platform/InstanceRequestWatch.h"
#include "tests/harness/WaitFor.h"
#include "tests/platform/TestSupport.h"

#include <gtest/gtest.h>

#include <wx/app.h>
#include <wx/filename.h>
#include <wx/stopwatch.h>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

using Platform::SingleInstance;
using Claim = SingleInstance::Claim;

namespace
{

// lstat does not follow a symbolic link, so a link counts as present even when its target is
// missing.
bool Exists(const std::string& path)
{
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
}

// The bytes are copied into the string, since the buffer behind utf8_str() may be a temporary.
std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

// Runs `body` in a child process, pumping the toolkit's events meanwhile so that this process
// can answer; the child's wait status.
template <typename Body> int InChild(Body body)
{
    const pid_t child = ::fork();
    // The body has returned before _exit runs, so its local objects are already destroyed in the
    // child. _exit then skips the exit handlers and stdio buffers inherited from the test program.
    if (child == 0)
        ::_exit(body());
    // Stays -1 when the wait times out. On Linux the low seven bits of -1 are set, so WIFEXITED is
    // false and a timeout cannot pass for a normal exit.
    int status = -1;
    // WNOHANG makes each check return at once, so events are handled between checks. A blocking
    // wait would keep this process from answering the very child it waits for.
    WaitFor([&] { return ::waitpid(child, &status, WNOHANG) == child; }, 20000);
    return status;
}

// A second start from `folder` for display :5, in a child process: its claim, or -1 when the
// child did not end by itself.
int SecondStartInChild(const std::string& folder)
{
    const int status = InChild(
        [&]
        {
            // Built in the child, so that the second start opens its own files instead of sharing
            // descriptors with the holder through fork.
            SingleInstance second(folder, ":5");
            return static_cast<int>(second.Start());
        });
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs `body` in a child process that is killed unless it ends within `ms`; its exit status,
// or -1 when it had to be killed.
template <typename Body> int WithinMs(int ms, Body body)
{
    // Unlike InChild this handles no events while it waits, so it suits only bodies that need no
    // answer from this process.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(body());
    int status = 0;
    wxStopWatch watch;
    while (::waitpid(child, &status, WNOHANG) != child)
    {
        // SIGKILL cannot be caught, so the blocking wait after it ends soon and leaves no zombie.
        // The -1 cannot be mistaken for an exit status, which lies between 0 and 255.
        if (watch.Time() > ms)
        {
            ::kill(child, SIGKILL);
            ::waitpid(child, &status, 0);
            return -1;
        }
        ::usleep(1000);
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A client connected to the socket at `path` that says nothing; -1 when it cannot connect at
// once (the holder's backlog is full).
int ConnectSilently(const std::string& path)
{
    // Non-blocking, so that connect fails at once on a full queue instead of waiting for the
    // holder to accept.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_un address;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    // One byte less than the array is copied into zeroed memory, which keeps the path terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Whether the holder has closed the client's connection.
bool ClosedByHolder(int fd)
{
    char byte;
    // At the end of the stream recv returns 0. While the connection is open and silent,
    // MSG_DONTWAIT makes it return -1, which reads as not closed.
    return ::recv(fd, &byte, 1, MSG_DONTWAIT) == 0;
}

} // namespace

TEST(SingleInstance, SecondStartBringsTheFirstForwardAndEnds)
{
    TestFolder folder;
    SingleInstance first(Utf8(folder.Path()), ":5");
    ASSERT_EQ(first.Start(), Claim::Primary);
    // Declared before the watch, whose callback refers to it, so that it outlives the watch.
    int shown = 0;
    Platform::InstanceRequestWatch watch(first,
                                         [&]
                                         {
                                             ++shown;
                                             return true;
                                         });
    ASSERT_TRUE(watch.IsWatching());

    // Round 1 expects the count to be 1 and round 2 expects 2: each start must reach the callback
    // exactly once, and the watch must go on serving after its first answer.
    for (int start = 1; start <= 2; ++start)
    {
        EXPECT_EQ(SecondStartInChild(Utf8(folder.Path())), static_cast<int>(Claim::Forwarded));
        EXPECT_EQ(shown, start);
    }
    EXPECT_TRUE(first.IsPrimary());
}

TEST(SingleInstance, SecondStartToldNotShownTakesOverOnceTheLockGoes)
{
    TestFolder folder;
    SingleInstance first(Utf8(folder.Path()), ":5");
    ASSERT_EQ(first.Start(), Claim::Primary);
    int refused = 0;
    // Held by pointer so that the watch can be destroyed before the test ends, while the second
    // start is still waiting.
    std::unique_ptr<Platform::InstanceRequestWatch> watch;
    watch = std::make_unique<Platform::InstanceRequestWatch>(first,
                                                             [&]
                                                             {
                                                                 // As a primary that is closing:
                                                                 // its window is gone, its lock
                                                                 // goes a moment later.
                                                                 if (++refused == 2)
                                                                 {
                                                                     // Deferred to the event loop, because resetting the
                                                                     // watch here would destroy the callback while it is
                                                                     // still running.
                                                                     wxTheApp->CallAfter(
                                                                         [&]
                                                                         {
                                                                             // The watch goes first, since it works on the
                                                                             // instance whose lock is then released.
                                                                             watch.reset();
                                                                             first.Release();
                                                                         });
                                                                 }
                                                                 return false;
                                                             });
    EXPECT_EQ(SecondStartInChild(Utf8(folder.Path())), static_cast<int>(Claim::Primary));
    // The first refusal leaves the lock in place, so the child can become primary only by asking
    // again. More than two requests are allowed, as another may arrive before the deferred release
    // runs.
    EXPECT_GE(refused, 2);
    EXPECT_FALSE(first.IsPrimary());
}

TEST(SingleInstance, HolderThatDoesNotAnswerIsNotJoinedByASecondWindow)
{
    TestFolder folder;
    SingleInstance first(Utf8(folder.Path()), ":5");
    ASSERT_EQ(first.Start(), Claim::Primary);
    SingleInstance second(Utf8(folder.Path()), ":5");
    // Nothing answers: no watch is attached and this thread is inside the call. Both objects live
    // in one process, so the lock must also exclude within a process, which classic fcntl record
    // locks would not do.
    EXPECT_EQ(second.Start(300), Claim::NoAnswer);
    EXPECT_FALSE(second.IsPrimary());
}

TEST(SingleInstance, OneInstancePerDisplay)
{
    struct Pair
    {
        const char* first;
        const char* second;
        // Whether the two names must lead to the same lock. ":0" and ":0.1" differ only in the
        // screen and share it. "a/b" and "a_b" must not, so replacing the slash by an underscore
        // would not be enough to make a file name.
        bool shared;
    };
    const Pair pairs[] = {
        {":0", ":0", true},         {":0", ":0.1", true},       {":0", ":1", false},
        {":0", "other:0", false},   {"wayland-0", ":0", false}, {"a/b", "a_b", false},
        {":781", "unix:781", true}, {"unix:0.1", ":0", true},   {"unix:0", "unix:1", false},
        {"unix:0", "unix", false},  {":0417", ":417", true},    {"unix/:417", ":417", true},
    };
    for (const Pair& pair : pairs)
    {
        SCOPED_TRACE(std::string(pair.first) + " and " + pair.second);
        // A new folder for each pair, so that a lock from an earlier pair cannot influence the
        // next.
        TestFolder folder;
        SingleInstance first(Utf8(folder.Path()), pair.first);
        ASSERT_EQ(first.Start(), Claim::Primary);
        SingleInstance second(Utf8(folder.Path()), pair.second);
        // Asked before second.Start(), which may take the lock itself and so change what the
        // question is about.
        EXPECT_EQ(second.IsClaimed(), pair.shared);
        // For a shared display any result but Primary will do. For separate displays the second
        // start must become Primary although the first still holds its own lock.
        EXPECT_EQ(second.Start(200) == Claim::Primary, !pair.shared);
        EXPECT_EQ(Exists(second.GetLockPath()), true);
        // Position 0 means that the lock path begins with the folder, so a slash or dot in the
        // display name has not led out of it.
        EXPECT_EQ(second.GetLockPath().find(folder.Path().utf8_str().data()), 0u);
    }
}

TEST(SingleInstance, DisplayNamesAreReadAsTheXLibraryReadsThem)
{
    // Each spelling beside ":417", the local X server 417, screen 0.
    const struct
    {
        const char* name;
        // Whether the name must give the lock path of ":417". With the unix protocol the host does
        // not matter, so "unix/host:417" matches while "tcp/host:417" does not. ":4170" and ":41"
        // would catch a comparison by prefix.
        bool same;
    } spellings[] = {
        {":417", true},           {":0417", true},      {":00417", true},
        {":+417", true},          {":417.0", true},     {":417.3", true},
        {"unix:417", true},       {"unix/:417", true},  {"unix/unix:417", true},
        {"unix/host:417", true},  {"unix:417.1", true}, {":4170", false},
        {":41", false},           {"host:417", false},  {"tcp/host:417", false},
        {"localhost:417", false}, {":417x", false},     {":417.", false},
        {":417.1x", false},       {":", false},         {"417", false},
        {"wayland-417", false},   {"", false},
    };
    // Start() is not called in this test: only the computed paths are compared, so the folder
    // serves as plain text.
    const std::string folder = "/run/user/1000";
    const std::string local = SingleInstance(folder, ":417").GetLockPath();
    for (const auto& spelling : spellings)
    {
        SCOPED_TRACE(spelling.name);
        EXPECT_EQ(SingleInstance(folder, spelling.name).GetLockPath() == local, spelling.same)
            << SingleInstance(folder, spelling.name).GetLockPath();
    }
    // Over the network the host tells servers apart, not the protocol; a name the library would
    // refuse keeps its own spelling.
    EXPECT_EQ(SingleInstance(folder, "tcp/host:4").GetLockPath(),
              SingleInstance(folder, "host:04").GetLockPath());
    // The number is the same and only the host differs, so the host has to be part of the file
    // name.
    EXPECT_NE(SingleInstance(folder, "host:4").GetLockPath(),
              SingleInstance(folder, "other:4").GetLockPath());
    EXPECT_NE(SingleInstance(folder, ":4x").GetLockPath(),
              SingleInstance(folder, ":4y").GetLockPath());
}

TEST(SingleInstance, ProgramThatCrashedBlocksNoStart)
{
    TestFolder folder;
    // Never started: it only supplies the paths and asks whether the display is claimed, so it
    // creates no claim of its own.
    SingleInstance probe(Utf8(folder.Path()), ":5");
    // Killed while holding the lock: its files stay behind.
    const pid_t child = ::fork();
    if (child == 0)
    {
        // SIGKILL runs neither destructors nor handlers, so nothing in the child can tidy up. The
        // exit with 1 is reached only if the claim failed, which the check on the wait status
        // below tells apart.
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

    // Both files exist at this point, yet the answer must be no: a claim has to depend on a living
    // holder and not on the presence of files.
    EXPECT_FALSE(probe.IsClaimed());
    SingleInstance next(Utf8(folder.Path()), ":5");
    EXPECT_EQ(next.Start(300), Claim::Primary);
}

TEST(SingleInstance, EndingRemovesItsFiles)
{
    TestFolder folder;
    SingleInstance probe(Utf8(folder.Path()), ":5");
    {
        // The inner scope ends the instance before the probe looks, so this part tests the
        // destructor.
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
            // Made after the default action is set, so an ignored signal inherited from the test's
            // own parent cannot let the child survive the raise.
            SingleInstance ended(Utf8(folder.Path()), ":5");
            if (ended.Start() == Claim::Primary)
                ::raise(signal);
            ::_exit(1);
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        // A raised signal runs no destructor, so the missing files below show that cleaning up
        // does not depend on one. The wait status shows that the process still died by the signal
        // and did not turn it into an exit code.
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
    // With the slash at its end, the prefix cannot match a neighbouring folder whose name merely
    // starts the same.
    const std::string prefix = Utf8(runtime.Path()) + "/";
    for (const int mode : {0700, 0750, 0755, 0777})
    {
        SCOPED_TRACE(mode);
        ::chmod(runtime.Path().c_str(), mode);
        // Built anew for each mode, after the chmod, because the default constructor takes folder
        // and display from the environment set above.
        SingleInstance instance;
        // rfind with position 0 tests only the start of the string. Just 0700 keeps group and
        // others out: 0750 already lets the group read and enter, so the path must then lie
        // elsewhere.
        EXPECT_EQ(instance.GetLockPath().rfind(prefix, 0) == 0, mode == 0700)
            << instance.GetLockPath();
        // Turning the runtime folder down must still leave a usable path, not an empty one.
        EXPECT_NE(instance.GetLockPath(), "");
    }
    ::chmod(runtime.Path().c_str(), 0700);
}

namespace
{

// Something that is no regular file, made at `path` as a user could: its identity, to find it
// again where it was moved.
struct Planted
{
    dev_t device;
    ino_t inode;
};

// The checks here are EXPECT and not ASSERT, because ASSERT can only be used in a function that
// returns void.
Planted PlantAt(const std::string& kind, const std::string& path, const TestFolder& folder)
{
    if (kind == "fifo")
    {
        EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
    }
    else if (kind == "folder")
    {
        EXPECT_EQ(::mkdir(path.c_str(), 0700), 0);
    }
    else if (kind == "link")
    {
        // The target has known content, so ExpectMovedAside can tell whether anything wrote
        // through the link.
        WriteBytes(folder.Sub("target"), "kept", 0600);
        EXPECT_EQ(::symlink(Utf8(folder.Sub("target")).c_str(), path.c_str()), 0);
    }
    else
    {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address;
        std::memset(&address, 0, sizeof address);
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        // bind creates the socket file, and closing the descriptor does not remove it. What stays
        // is a socket with nobody listening.
        EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }
    struct stat info;
    // lstat gives the identity of a link itself; stat would record its target, and the later
    // comparison would fail.
    EXPECT_EQ(::lstat(path.c_str(), &info), 0);
    return {info.st_dev, info.st_ino};
}

// The lock path names a regular file again, and what was planted is beside it, untouched.
void ExpectMovedAside(const std::string& kind, const std::string& lock, const Planted& planted,
                      const TestFolder& folder)
{
    // A failed ASSERT leaves only this function, so the calling test goes on with its next step.
    struct stat now, aside;
    ASSERT_EQ(::lstat(lock.c_str(), &now), 0);
    EXPECT_TRUE(S_ISREG(now.st_mode));
    ASSERT_EQ(::lstat((lock + ".aside").c_str(), &aside), 0);
    // The same device and inode prove that the object was renamed, not deleted and made again
    // under the new name.
    EXPECT_EQ(aside.st_dev, planted.device);
    EXPECT_EQ(aside.st_ino, planted.inode);
    if (kind == "link")
    {
        EXPECT_EQ(ReadBytes(folder.Sub("target")), "kept");
    }
}

// The last name has no branch of its own in PlantAt, which makes a socket for any kind it does not
// know.
const char* const NotAFile[] = {"fifo", "folder", "link", "socket"};

} // namespace

TEST(SingleInstance, AnythingButAFileAtTheLockPathIsMovedAsideByTheNextStart)
{
    for (const char* kind : NotAFile)
    {
        SCOPED_TRACE(kind);
        TestFolder folder;
        // The temporary instance is used only for its path and is gone before anything is planted
        // there.
        const std::string lock = SingleInstance(Utf8(folder.Path()), ":5").GetLockPath();
        const Planted planted = PlantAt(kind, lock, folder);
        // What the login agent asks: answered at once, and nothing is moved by the question.
        EXPECT_EQ(
            WithinMs(3000,
                     [&] { return SingleInstance(Utf8(folder.Path()), ":5").IsClaimed() ? 1 : 0; }),
            0);
        struct stat still;
        ASSERT_EQ(::lstat(lock.c_str(), &still), 0);
        EXPECT_EQ(still.st_ino, planted.inode);

        SingleInstance first(Utf8(folder.Path()), ":5");
        // The child works on its own copy of the instance, so this process's object stays
        // unstarted. The child leaves by _exit without destroying that copy, which belongs to the
        // enclosing scope.
        EXPECT_EQ(WithinMs(3000, [&] { return static_cast<int>(first.Start(200)); }),
                  static_cast<int>(Claim::Primary));
        // The object was already moved aside by the child's start. This start has to succeed over
        // what the child left behind, and its lock is the one held from here on.
        ASSERT_EQ(first.Start(200), Claim::Primary);
        ExpectMovedAside(kind, lock, planted, folder);
        // One window after two starts.
        Platform::InstanceRequestWatch watch(first, [] { return true; });
        EXPECT_EQ(SecondStartInChild(Utf8(folder.Path())), static_cast<int>(Claim::Forwarded));
    }
}

TEST(SingleInstance, HolderMovesAsideWhatReplacedItsLockFile)
{
    for (const char* kind : NotAFile)
    {
        SCOPED_TRACE(kind);
        TestFolder folder;
        SingleInstance first(Utf8(folder.Path()), ":5");
        ASSERT_EQ(first.Start(), Claim::Primary);
        Platform::InstanceRequestWatch watch(first, [] { return true; });
        // No event is handled in between: the holder sees the removal and the new object at
        // once.
        ASSERT_EQ(::unlink(first.GetLockPath().c_str()), 0);
        const Planted planted = PlantAt(kind, first.GetLockPath(), folder);
        // No new start is made while waiting: the holder must notice the change through its watch
        // and repair the path by itself.
        EXPECT_TRUE(WaitFor(
            [&]
            {
                struct stat info;
                return ::lstat(first.GetLockPath().c_str(), &info) == 0 && S_ISREG(info.st_mode);
            }));
        ExpectMovedAside(kind, first.GetLockPath(), planted, folder);
        // A regular file at the path is not enough. The holder must also have locked the new one,
        // or a second start would become primary beside it.
        EXPECT_TRUE(SingleInstance(Utf8(folder.Path()), ":5").IsClaimed());
        EXPECT_EQ(SecondStartInChild(Utf8(folder.Path())), static_cast<int>(Claim::Forwarded));
    }
}

TEST(SingleInstance, SilentClientsDelayNeitherASecondStartNorTheMainLoop)
{
    TestFolder folder;
    SingleInstance first(Utf8(folder.Path()), ":5");
    ASSERT_EQ(first.Start(), Claim::Primary);
    int shown = 0;
    Platform::InstanceRequestWatch watch(first,
                                         [&]
                                         {
                                             ++shown;
                                             return true;
                                         });

    std::vector<int> silent;
    for (int i = 0; i < 100; ++i)
    {
        // This loop handles no events, so the connections pile up in the socket's queue; a full
        // queue shows as -1 and fails the check below.
        silent.push_back(ConnectSilently(first.GetSocketPath()));
        ASSERT_GE(silent.back(), 0);
    }
    // Events posted meanwhile, as a plug-in's are, are handled at once.
    wxStopWatch loop;
    // Negative until the posted call has run, which tells "not yet handled" from a time of 0 ms.
    long handledAfter = -1;
    wxTheApp->CallAfter([&] { handledAfter = loop.Time(); });
    EXPECT_TRUE(WaitFor([&] { return handledAfter >= 0; }, 20000));
    EXPECT_LT(handledAfter, 100);

    // This is a wait status, not a time. The child packs its time into its exit status: 40 ms
    // gives 40, 300 ms is capped to 254, and 255 is kept for a start that was not forwarded.
    const int ms = InChild(
        [&]
        {
            wxStopWatch start;
            SingleInstance second(Utf8(folder.Path()), ":5");
            return second.Start() == Claim::Forwarded
                       ? static_cast<int>(std::min(start.Time(), 254L))
                       : 255;
        });
    ASSERT_TRUE(WIFEXITED(ms));
    EXPECT_LT(WEXITSTATUS(ms), 100) << "ms; 255: not forwarded";
    // Only the real request may reach the callback; the hundred silent connections must not count
    // as requests.
    EXPECT_EQ(shown, 1);

    // No more of them are kept than the bound, and each only until its deadline.
    int closedAtOnce = 0;
    for (const int fd : silent)
        closedAtOnce += ClosedByHolder(fd) ? 1 : 0;
    // If the holder keeps at most N silent clients, at least 100 - N of them must already be
    // closed at this point.
    EXPECT_GE(closedAtOnce, 100 - SingleInstance::MaxPendingClients);
    EXPECT_TRUE(WaitFor(
        [&]
        {
            for (const int fd : silent)
            {
                // Repeated checks are harmless: once the other end is closed, recv returns 0 each
                // time, so a closed connection stays closed in every pass.
                if (!ClosedByHolder(fd))
                    return false;
            }
            return true;
        },
        SingleInstance::RequestWaitMs * 20));
    for (const int fd : silent)
        ::close(fd);
}

TEST(SingleInstance, FolderTooLongForASocketAddressStillGuards)
{
    TestFolder root;
    wxString deep = root.Path();
    // Each round adds 26 characters. A root of 20 grows to 46, 72, 98 and 124, where the loop
    // stops, past the 108 bytes that Linux allows for a socket path.
    while (deep.length() < 120)
        deep += "/a-rather-long-folder-name";
    ASSERT_TRUE(wxFileName::Mkdir(deep, 0700, wxPATH_MKDIR_FULL));
    SingleInstance first(Utf8(deep), ":5");
    // Makes sure the case is really tested: the path alone must exceed the address field, whatever
    // the length of the temporary folder.
    ASSERT_GT(first.GetSocketPath().size(), sizeof(sockaddr_un{}.sun_path));
    ASSERT_EQ(first.Start(), Claim::Primary);
    // The full path does not fit into an address, so binding has to reach this place some other
    // way, and the second start below has to connect by such a way too.
    EXPECT_TRUE(Exists(first.GetSocketPath()));
    Platform::InstanceRequestWatch watch(first, [] { return true; });
    EXPECT_EQ(SecondStartInChild(Utf8(deep)), static_cast<int>(Claim::Forwarded));
}

TEST(SingleInstance, HolderMakesItsRemovedFilesAgain)
{
    TestFolder folder;
    SingleInstance first(Utf8(folder.Path()), ":5");
    ASSERT_EQ(first.Start(), Claim::Primary);
    int shown = 0;
    Platform::InstanceRequestWatch watch(first,
                                         [&]
                                         {
                                             ++shown;
                                             return true;
                                         });

    // As a cleaner of old files would: both gone at once.
    ASSERT_EQ(::unlink(first.GetSocketPath().c_str()), 0);
    ASSERT_EQ(::unlink(first.GetLockPath().c_str()), 0);
    // The wait lets the watch handle events; the holder must restore both files without being
    // asked by a new start.
    EXPECT_TRUE(
        WaitFor([&] { return Exists(first.GetSocketPath()) && Exists(first.GetLockPath()); }));

    EXPECT_EQ(SecondStartInChild(Utf8(folder.Path())), static_cast<int>(Claim::Forwarded));
    EXPECT_EQ(shown, 1);
    // Shows that the lock file made again is also locked, not just present.
    EXPECT_TRUE(SingleInstance(Utf8(folder.Path()), ":5").IsClaimed());
}

TEST(SingleInstance, SecondStartEndedWhileItWaitsLeavesTheHoldersFiles)
{
    TestFolder folder;
    // A holder that does not answer: its main thread is busy.
    SingleInstance first(Utf8(folder.Path()), ":5");
    // No watch is attached in this test, so each child stays in Start() until its signal arrives.
    ASSERT_EQ(first.Start(), Claim::Primary);
    for (const int signal : {SIGTERM, SIGINT, SIGHUP})
    {
        SCOPED_TRACE(signal);
        const pid_t child = ::fork();
        if (child == 0)
        {
            ::signal(signal, SIG_DFL);
            SingleInstance second(Utf8(folder.Path()), ":5");
            ::_exit(static_cast<int>(second.Start(20000)));
        }
        // Its request is waiting at the holder: it waits for the answer.
        pollfd request = {first.GetRequestDescriptor(), POLLIN, 0};
        ASSERT_EQ(::poll(&request, 1, 10000), 1);
        ::kill(child, signal);
        int status = 0;
        ::waitpid(child, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        // The waiting process never held the lock, so whatever it does when ended by a signal must
        // not touch files that belong to the holder.
        EXPECT_TRUE(Exists(first.GetLockPath()));
        EXPECT_TRUE(Exists(first.GetSocketPath()));
        EXPECT_TRUE(SingleInstance(Utf8(folder.Path()), ":5").IsClaimed());
    }
}

TEST(SingleInstance, PrimaryThatLostItsFilesLeavesTheNewerPrimarysWhenEnded)
{
    TestFolder folder;
    // Carries one byte from the child, 'P' for a successful claim, so that the files are not
    // removed before the older primary has made them.
    int started[2];
    ASSERT_EQ(::pipe(started), 0);
    // A primary whose main loop is busy: it cannot make its files again in time.
    const pid_t older = ::fork();
    if (older == 0)
    {
        SingleInstance first(Utf8(folder.Path()), ":5");
        const char claimed = first.Start() == Claim::Primary ? 'P' : '-';
        if (::write(started[1], &claimed, 1) != 1)
            ::_exit(1);
        // pause returns after a handled signal, so the loop keeps the process alive until a signal
        // really ends it.
        for (;;)
            ::pause();
    }
    ::close(started[1]);
    char claimed = 0;
    // Blocks until the child has reported. As this process has closed its writing end, a child
    // that dies early gives 0 here instead of a test that hangs.
    ASSERT_EQ(::read(started[0], &claimed, 1), 1);
    ::close(started[0]);
    ASSERT_EQ(claimed, 'P');

    // The older instance exists only in the child, so this one, with the same folder and display,
    // supplies the same paths.
    SingleInstance probe(Utf8(folder.Path()), ":5");
    ASSERT_EQ(::unlink(probe.GetSocketPath().c_str()), 0);
    ASSERT_EQ(::unlink(probe.GetLockPath().c_str()), 0);
    SingleInstance newer(Utf8(folder.Path()), ":5");
    // The older process is still alive, but its lock belongs to a file that no longer has a name.
    // The newer start makes fresh files at the same paths and must succeed.
    ASSERT_EQ(newer.Start(300), Claim::Primary);

    ::kill(older, SIGTERM);
    int status = 0;
    ASSERT_EQ(::waitpid(older, &status, 0), older);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    // Both primaries know the same paths, so the older one may not remove files by name alone when
    // it ends: what lies there now belongs to the newer one.
    EXPECT_TRUE(Exists(newer.GetLockPath()));
    EXPECT_TRUE(Exists(newer.GetSocketPath()));
    EXPECT_TRUE(probe.IsClaimed());
}
