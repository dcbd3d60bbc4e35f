/*
 * Formats a message into a fixed buffer, escapes it, adds the prefix and newline, and hands the
 * finished line to a writer that keeps SIGPIPE blocked meanwhile. The one state shared between
 * threads is the atomic switch, read before any formatting.
 */
#include "platform/VerboseLog.h"

#include "platform/TerminalText.h"

#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace
{

std::atomic<bool> g_verbose{false};

const char Prefix[] = "zel-meridan: ";
const size_t LongestLine = 1024;

// The signal a closed pipe raises is blocked on this thread for the write and taken back, so that
// a reader gone away ends nothing.
void WriteIgnoringClosedReader(const std::string& line)
{
    sigset_t pipe, previous;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    sigset_t pending;
    sigemptyset(&pending);
    sigpending(&pending);
    // A SIGPIPE that was waiting before the write is not this function's to take.
    const bool alreadyPending = sigismember(&pending, SIGPIPE) == 1;
    ::pthread_sigmask(SIG_BLOCK, &pipe, &previous);
    size_t written = 0;
    while (written < line.size())
    {
        const ssize_t n = ::write(STDERR_FILENO, line.data() + written, line.size() - written);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            // The failed write left a SIGPIPE pending; unless taken now, it would be delivered
            // when the old mask returns. The zero timeout keeps this from waiting.
            if (errno == EPIPE && !alreadyPending)
            {
                const timespec none = {0, 0};
                while (::sigtimedwait(&pipe, nullptr, &none) < 0 && errno == EINTR)
                {
                }
            }
            break;
        }
        // A write may accept only part of the line; the loop sends the rest.
        written += static_cast<size_t>(n);
    }
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

} // namespace

namespace Platform
{

void SetVerbose(bool on)
{
    // Relaxed order is enough, as the flag guards no other data.
    g_verbose.store(on, std::memory_order_relaxed);
}

bool IsVerbose()
{
    return g_verbose.load(std::memory_order_relaxed);
}

void Verbose(const char* format, ...)
{
    if (!IsVerbose())
        return;
    char text[LongestLine];
    va_list arguments;
    va_start(arguments, format);
    const int length = std::vsnprintf(text, sizeof text, format, arguments);
    va_end(arguments);
    if (length < 0)
        return;
    std::string line = Prefix + EscapeControls(text);
    // vsnprintf returns the full length: 1023 characters fit beside the terminating zero, while
    // 1024 lose one and get the dots.
    if (static_cast<size_t>(length) >= sizeof text)
        line += "...";
    line += '\n';
    WriteIgnoringClosedReader(line);
}

} // namespace Platform
