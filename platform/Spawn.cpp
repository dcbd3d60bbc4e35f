#include "platform/Spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace Platform
{

namespace
{

bool ToFileNameBytes(const wxString& text, std::string& bytes)
{
    const wxCharBuffer converted = text.fn_str();
    if (!converted.data() || (converted.length() == 0 && !text.empty()))
        return false;
    bytes.assign(converted.data(), converted.length());
    return true;
}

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

} // namespace

bool SpawnDetached(const wxString& program, const wxArrayString& arguments)
{
    // Everything the child needs is prepared before fork(): a child of a multi-threaded process
    // may only make async-signal-safe calls.
    std::vector<std::string> texts(arguments.size() + 1);
    if (program.empty() || !ToFileNameBytes(program, texts[0]))
        return false;
    for (size_t i = 0; i < arguments.size(); ++i)
    {
        if (!ToFileNameBytes(arguments[i], texts[i + 1]))
            return false;
    }
    std::vector<char*> argv;
    for (std::string& text : texts)
        argv.push_back(&text[0]);
    argv.push_back(nullptr);

    struct rlimit files;
    const int highestDescriptor = ::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < 65536
                                      ? static_cast<int>(files.rlim_cur) - 1
                                      : 65535;
    sigset_t all;
    sigset_t empty;
    ::sigfillset(&all);
    ::sigemptyset(&empty);

    // The grandchild reports a failed exec through this pipe; a successful exec closes it.
    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0)
        return false;

    // With every signal blocked across the forks, none of this process's handlers can run in a
    // child before the child has reset them.
    sigset_t previous;
    ::pthread_sigmask(SIG_SETMASK, &all, &previous);
    const pid_t child = ::fork();
    if (child < 0)
    {
        ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
        ::close(errorPipe[0]);
        ::close(errorPipe[1]);
        return false;
    }
    if (child == 0)
    {
        ::close(errorPipe[0]);
        ::setsid();
        const pid_t grandchild = ::fork();
        if (grandchild == 0)
        {
            MarkDescriptorsCloseOnExec(highestDescriptor);
            ResetSignals(empty);
            ::execv(argv[0], argv.data());
            WriteError(errorPipe[1], errno);
            ::_exit(127);
        }
        if (grandchild < 0)
            WriteError(errorPipe[1], errno);
        // The grandchild is handed to init, which reaps it.
        ::_exit(0);
    }

    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    ::close(errorPipe[1]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR)
    {
    }
    int error = 0;
    ssize_t got;
    do
        got = ::read(errorPipe[0], &error, sizeof error);
    while (got < 0 && errno == EINTR);
    ::close(errorPipe[0]);
    return got == 0;
}

} // namespace Platform
