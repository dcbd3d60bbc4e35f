/*
 * Keeps two paths with the device and inode each named, and removes those files from a signal
 * handler. Everything the handler needs lies in static storage, filled in before the handlers are
 * installed, so it never allocates. The inode numbers must be noted again whenever the files are
 * remade, or the handler will take the new files for someone else's and leave them.
 */
#include "platform/SignalCleanup.h"

#include <limits.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace Platform
{

namespace
{

const int EndingSignals[] = {SIGTERM, SIGINT, SIGHUP};

struct FileToRemove
{
    char path[PATH_MAX];
    dev_t device;
    ino_t inode;
};
// The socket and the lock file.
FileToRemove g_removeOnSignal[2];
volatile pid_t g_primaryPid = 0;

void RemoveFilesAndEnd(int signal)
{
    // getpid, lstat, unlink and raise are safe in a handler; the disposition is back to the
    // default.
    if (::getpid() == g_primaryPid)
    {
        for (const FileToRemove& file : g_removeOnSignal)
        {
            struct stat named;
            if (file.path[0] && ::lstat(file.path, &named) == 0 && named.st_dev == file.device &&
                named.st_ino == file.inode)
                ::unlink(file.path);
        }
    }
    ::raise(signal);
}

} // namespace

void RemoveFilesOnEndingSignals(const std::string& socket, const std::string& lock)
{
    // The comparison leaves room for the NUL. A path that is too long installs nothing.
    if (socket.size() >= sizeof g_removeOnSignal[0].path ||
        lock.size() >= sizeof g_removeOnSignal[1].path)
        return;
    std::memcpy(g_removeOnSignal[0].path, socket.c_str(), socket.size() + 1);
    std::memcpy(g_removeOnSignal[1].path, lock.c_str(), lock.size() + 1);
    // Must follow the copies, since it compares `lock` with the stored path.
    NoteFilesToRemove(lock);
    g_primaryPid = ::getpid();
    for (const int signal : EndingSignals)
    {
        // A handler that the program set up itself is left alone.
        struct sigaction current;
        // An ignored signal differs from SIG_DFL too, so it stays ignored.
        if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler != SIG_DFL)
            continue;
        struct sigaction removal;
        std::memset(&removal, 0, sizeof removal);
        removal.sa_handler = RemoveFilesAndEnd;
        sigemptyset(&removal.sa_mask);
        // Resets the signal to its default action as the handler starts. The signal is blocked
        // meanwhile, so the one raised there ends the process when the handler returns.
        removal.sa_flags = SA_RESETHAND;
        ::sigaction(signal, &removal, nullptr);
    }
}

void NoteFilesToRemove(const std::string& lock)
{
    if (lock != g_removeOnSignal[1].path)
        return;
    for (FileToRemove& file : g_removeOnSignal)
    {
        struct stat named;
        // When lstat fails, the identity noted before stays.
        if (file.path[0] && ::lstat(file.path, &named) == 0)
        {
            file.device = named.st_dev;
            file.inode = named.st_ino;
        }
    }
}

void StopRemovingFilesOnSignals()
{
    for (const int signal : EndingSignals)
    {
        struct sigaction current;
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == RemoveFilesAndEnd)
            ::signal(signal, SIG_DFL);
    }
    g_removeOnSignal[0].path[0] = '\0';
    g_removeOnSignal[1].path[0] = '\0';
}

} // namespace Platform
