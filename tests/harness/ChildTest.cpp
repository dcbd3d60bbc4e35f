/*
 * Starts the running program again with posix_spawn, collects what it writes through a pipe, and
 * turns its exit status and marked lines into a result. ReportToParent is the child's half of that
 * line format. The reader splits at the first equals sign, so a key cannot contain one, while a
 * value can.
 */
#include "tests/harness/ChildTest.h"

#include <cerrno>
#include <iostream>
#include <sstream>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

ChildTestResult RunChildTest(const std::string& test, const std::vector<std::string>& environment)
{
    ChildTestResult result;
    std::vector<std::string> env;
    for (char** entry = environ; *entry; ++entry)
    {
        // A variable the caller sets is left out of the copy, so the child does not get two
        // entries of one name.
        const std::string current = *entry;
        const std::string name = current.substr(0, current.find('='));
        bool replaced = false;
        for (const std::string& change : environment)
            replaced = replaced || change.substr(0, change.find('=')) == name;
        if (!replaced)
            env.push_back(current);
    }
    env.insert(env.end(), environment.begin(), environment.end());
    std::vector<char*> envp;
    for (std::string& entry : env)
        envp.push_back(entry.data());
    envp.push_back(nullptr);

    std::string filter = "--gtest_filter=" + test;
    std::string disabled = "--gtest_also_run_disabled_tests";
    std::string self = "/proc/self/exe";
    char* argv[] = {self.data(), filter.data(), disabled.data(), nullptr};

    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on standard output stays open across the exec, while O_CLOEXEC closes both
    // original pipe ends in the child.
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    pid_t pid = 0;
    const int spawned = ::posix_spawn(&pid, self.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    if (spawned != 0)
    {
        ::close(pipeFds[0]);
        return result;
    }
    char buffer[4096];
    ssize_t n;
    // The pipe is drained to its end before waitpid: a child that filled it would block in its
    // write and never exit.
    while ((n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR))
    {
        if (n > 0)
            result.output.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR)
    {
    }
    // A filter that matched nothing passes too: the child must also have run one test.
    result.passed = WIFEXITED(status) && WEXITSTATUS(status) == 0 &&
                    result.output.find("[  PASSED  ] 1 test") != std::string::npos;
    std::istringstream lines(result.output);
    for (std::string line; std::getline(lines, line);)
    {
        const size_t equals = line.find('=');
        // For example "@size=a=b" is stored under "size" with the value "a=b".
        if (line.size() > 1 && line[0] == '@' && equals != std::string::npos)
            result.values[line.substr(1, equals - 1)] = line.substr(equals + 1);
    }
    return result;
}

void ReportToParent(const std::string& key, const std::string& value)
{
    std::cout << '@' << key << '=' << value << std::endl;
}
