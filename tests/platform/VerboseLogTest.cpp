/*
 * Runs the verbose log in forked children whose standard error is a pipe, then checks the text
 * that arrived and how the child ended. Since each body runs in its own process, the switch it
 * sets does not carry over to the parent or to the next test.
 */
#include "platform/VerboseLog.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace
{

// What `body` writes on standard error in a child process, and how the child ended.
struct ChildRun
{
    std::string err;
    int status;
};

template <typename Body> ChildRun InChildWithStderr(Body body, bool closeReader = false)
{
    int pipeFds[2];
    EXPECT_EQ(::pipe(pipeFds), 0);
    // Closed before the fork so that the child inherits no read end either; otherwise its writes
    // would still have a reader.
    if (closeReader)
        ::close(pipeFds[0]);
    const pid_t child = ::fork();
    if (child == 0)
    {
        ::dup2(pipeFds[1], STDERR_FILENO);
        ::close(pipeFds[1]);
        // A body may call _exit with a status of its own; one that returns ends with 0, without
        // running the parent's exit handlers or flushing its copied buffers.
        body();
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    ChildRun run{std::string(), 0};
    if (!closeReader)
    {
        char buffer[512];
        ssize_t n;
        // Ends at end of file, which comes only once the parent's own write end is closed as well.
        while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0)
            run.err.append(buffer, static_cast<size_t>(n));
        ::close(pipeFds[0]);
    }
    ::waitpid(child, &run.status, 0);
    return run;
}

} // namespace

TEST(VerboseLog, SaysOneLineEachOnlyWhenSwitchedOnWithControlCharactersEscaped)
{
    const ChildRun off = InChildWithStderr(
        []
        {
            Platform::SetVerbose(false);
            Platform::Verbose("lock %s", "taken");
        });
    EXPECT_EQ(off.err, "");

    const ChildRun on = InChildWithStderr(
        []
        {
            Platform::SetVerbose(true);
            Platform::Verbose("lock %s", "taken");
            // ESC and carriage return must come out as the visible text \x1B and \x0D.
            Platform::Verbose("display '%s'", ":0\x1b[2J\rforged");
        });
    EXPECT_EQ(on.err, "zel-meridan: lock taken\n"
                      "zel-meridan: display ':0\\x1B[2J\\x0Dforged'\n");
}

TEST(VerboseLog, ReaderGoneEndsNothing)
{
    const ChildRun run = InChildWithStderr(
        []
        {
            Platform::SetVerbose(true);
            for (int i = 0; i < 3; ++i)
                Platform::Verbose("line %d", i);
            ::_exit(7);
        },
        true);
    // Writing to a pipe without a reader raises SIGPIPE, which kills by default. Status 7 shows
    // that the body got past all three lines.
    ASSERT_TRUE(WIFEXITED(run.status)) << "ended by signal " << WTERMSIG(run.status);
    EXPECT_EQ(WEXITSTATUS(run.status), 7);
}
