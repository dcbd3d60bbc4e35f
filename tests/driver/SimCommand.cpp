/*
 * Runs the simulator's command-line program as a child process and hands back its exit status and
 * what it wrote. RunSim passes this process's own XDG_RUNTIME_DIR on to RunSimIn, which sends the
 * child's two output streams into files in a TempFolder, waits for its end and only then reads
 * them with ReadFileText, so the child can't block on a full pipe. A program that can't be started
 * or a folder that can't be made is reported as a test failure, not as an exception.
 */
#include "tests/driver/SimCommand.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{

const char* const RuntimeVariable = "XDG_RUNTIME_DIR=";

} // namespace

SimResult RunSimIn(const std::optional<std::string>& runtimeDir,
                   const std::vector<std::string>& args)
{
    // Copied without the inherited XDG_RUNTIME_DIR, so that the child never finds two of them, and
    // finds none for nullopt.
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
    {
        if (std::strncmp(*e, RuntimeVariable, std::strlen(RuntimeVariable)) != 0)
            env.push_back(*e);
    }
    if (runtimeDir)
        env.push_back(RuntimeVariable + *runtimeDir);

    std::vector<std::string> argStrings = {ZEL_MERIDAN_SIM};
    argStrings.insert(argStrings.end(), args.begin(), args.end());
    // These pointers, like those in envp, point into the strings above, so neither vector of
    // strings may change before the spawn.
    std::vector<char*> argv;
    for (std::string& a : argStrings)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    const TempFolder output;
    const std::string outPath = output.Path() + "/out";
    const std::string errPath = output.Path() + "/err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT, 0600);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // No exit status is negative, so -1 tells a failed start apart.
    SimResult result = {-1, "", ""};
    if (spawned != 0)
    {
        ADD_FAILURE() << "cannot start " << argv[0] << ": " << std::strerror(spawned);
        return result;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    // As in a shell, death by a signal gives 128 plus its number: SIGKILL (9) gives 137.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.out = ReadFileText(outPath).value_or("");
    result.err = ReadFileText(errPath).value_or("");
    return result;
}

SimResult RunSim(const std::vector<std::string>& args)
{
    const char* dir = std::getenv("XDG_RUNTIME_DIR");
    return RunSimIn(dir ? std::optional<std::string>(dir) : std::nullopt, args);
}

std::optional<std::string> ReadFileText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

TempFolder::TempFolder()
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/driver-test-XXXXXX";
    // mkdtemp writes the name it chose over the X's, so pattern is then the real path. On failure
    // m_path stays empty and the destructor removes nothing.
    if (mkdtemp(pattern.data()))
        m_path = pattern;
    else
        ADD_FAILURE() << "cannot create a temporary folder from " << pattern;
}

TempFolder::~TempFolder()
{
    if (m_path.empty())
        return;
    std::error_code ignored;
    // A test may have closed the folder to us: open it again so that it can be removed.
    std::filesystem::permissions(m_path, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(m_path, ignored);
}
