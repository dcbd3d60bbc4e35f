#include "platform/Spawn.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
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

    // The grandchild reports a failed exec through this pipe; a successful exec closes it.
    int errorPipe[2];
    if (::pipe2(errorPipe, O_CLOEXEC) != 0)
        return false;

    const pid_t child = ::fork();
    if (child < 0)
    {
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
            ::execv(argv[0], argv.data());
            WriteError(errorPipe[1], errno);
            ::_exit(127);
        }
        if (grandchild < 0)
            WriteError(errorPipe[1], errno);
        // The grandchild is handed to init, which reaps it.
        ::_exit(0);
    }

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
