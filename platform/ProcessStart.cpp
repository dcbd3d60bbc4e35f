#include "platform/ProcessStart.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Platform
{

namespace
{

// Gives every descriptor from 3 on close-on-exec, so that the program receives only its
// standard streams, whatever this process left open. Async-signal-safe.
void MarkDescriptorsCloseOnExec(int highest)
{
    if (::close_range(3, ~0U, CLOSE_RANGE_CLOEXEC) == 0)
        return;
    // Kernels before 5.11 know no such flag: each descriptor is marked on its own.
    for (int fd = 3; fd <= highest; ++fd)
    {
        const int flags = ::fcntl(fd, F_GETFD);
        if (flags >= 0)
            ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
}

// Leaves the program the signal state a program started from a login shell has: no signal
// ignored or caught (the toolkit ignores SIGPIPE, for one) and none blocked. Async-signal-safe.
void ResetSignals(const sigset_t& empty)
{
    struct sigaction action;
    std::memset(&action, 0, sizeof action);
    action.sa_handler = SIG_DFL;
    ::sigemptyset(&action.sa_mask);
    for (int signal = 1; signal < NSIG; ++signal)
    {
        // SIGKILL, SIGSTOP and the C library's own signals refuse; nothing is lost.
        ::sigaction(signal, &action, nullptr);
    }
    ::sigprocmask(SIG_SETMASK, &empty, nullptr);
}

void WriteError(int fd, int error)
{
    ssize_t written;
    do
        written = ::write(fd, &error, sizeof error);
    while (written < 0 && errno == EINTR);
}

// What the forked process does; returns only through _exit or a successful exec.
[[noreturn]] void RunChild(char* const* argv, ProcessLink link, int highestDescriptor,
                           int errorPipe, const sigset_t& empty)
{
    ::setsid();
    if (link == ProcessLink::Detached)
    {
        const pid_t grandchild = ::fork();
        if (grandchild < 0)
            WriteError(errorPipe, errno);
        // The grandchild is handed to init, which reaps it.
        if (grandchild != 0)
            ::_exit(0);
    }
    MarkDescriptorsCloseOnExec(highestDescriptor);
    ResetSignals(empty);
    ::execv(argv[0], argv);
    WriteError(errorPipe, errno);
    ::_exit(127);
}

int HighestDescriptor()
{
    struct rlimit files;
    return ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < 65536
               ? static_cast<int>(files.rlim_cur) - 1
               : 65535;
}

void Reap(pid_t pid)
{
    while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR)
    {
    }
}

// The C strings of `argv` for exec, ending in null; false for no program or a NUL within an
// argument, which exec would cut there.
bool ArgumentPointers(const std::vector<std::string>& argv, std::vector<char*>& pointers)
{
    if (argv.empty() || argv[0].empty())
        return false;
    for (const std::string& argument : argv)
    {
        if (argument.find('\0') != std::string::npos)
            return false;
        pointers.push_back(const_cast<char*>(argument.c_str()));
    }
    pointers.push_back(nullptr);
    return true;
}

// Whether the started program's exec succeeded: its end of the pipe closed without a word.
bool ExecSucceeded(int errorPipe)
{
    int error = 0;
    ssize_t got;
    do
        got = ::read(errorPipe, &error, sizeof error);
    while (got < 0 && errno == EINTR);
    return got == 0;
}

} // namespace

int StartProcess(const std::vector<std::string>& argv, ProcessLink link)
{
    // Everything the child needs is prepared before fork(): a child of a multi-threaded process
    // may only make async-signal-safe calls.
    std::vector<char*> pointers;
    if (!ArgumentPointers(argv, pointers))
        return -1;
    const int highestDescriptor = HighestDescriptor();
    sigset_t all;
    sigset_t empty;
    ::sigfillset(&all);
    ::sigemptyset(&empty);

    // The started program's process reports a failed exec through this pipe; a successful exec
    // closes it.
    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0)
        return -1;

    // With every signal blocked across the forks, none of this process's handlers can run in a
    // child before the child has reset them.
    sigset_t previous;
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::close(errorPipe[0]);
        RunChild(pointers.data(), link, highestDescriptor, errorPipe[1], empty);
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::close(errorPipe[1]);
    if (child < 0)
    {
        ::close(errorPipe[0]);
        return -1;
    }
    if (link == ProcessLink::Detached)
        Reap(child);
    const bool started = ExecSucceeded(errorPipe[0]);
    ::close(errorPipe[0]);
    if (!started && link == ProcessLink::Child)
        Reap(child);
    if (!started)
        return -1;
    return link == ProcessLink::Child ? static_cast<int>(child) : 0;
}

} // namespace Platform
