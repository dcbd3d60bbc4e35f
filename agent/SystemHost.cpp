#include "agent/SystemHost.h"

#include "driver/MeridanDriver.h"
#include "settings/NotifierSettings.h"

#include <signal.h>
#include <spawn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <vector>

extern char** environ;

namespace
{

const char* const NotifierName = "zel-meridan";

} // namespace

namespace
{

void SayDriverLine(const char* line)
{
    std::fprintf(stderr, "zel-meridan-agent: driver: %s\n", line);
}

} // namespace

SystemHost::SystemHost(std::string notifier, bool verbose)
    : m_notifier(std::move(notifier)), m_verbose(verbose)
{
    // Before the driver starts, so that its first look at udev is told too.
    if (verbose)
        I1_SetDiagnosticHandler(SayDriverLine);
}

bool SystemHost::ShowInFuture()
{
    return NotifierSettings::GetShowInFuture();
}

bool SystemHost::IsNotifierRunning()
{
    return m_instance.IsClaimed();
}

int SystemHost::StartNotifier()
{
    if (m_notifier.empty())
        return -1;

    posix_spawnattr_t attributes;
    if (posix_spawnattr_init(&attributes) != 0)
        return -1;
    sigset_t none, defaults;
    sigemptyset(&none);
    sigfillset(&defaults);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

    std::vector<char> program(m_notifier.begin(), m_notifier.end());
    program.push_back('\0');
    char* argv[] = {program.data(), nullptr};
    pid_t pid = -1;
    const int error = posix_spawn(&pid, program.data(), nullptr, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    return error == 0 ? static_cast<int>(pid) : -1;
}

bool SystemHost::IsInstrumentConnected()
{
    return I1_IsConnected() == I1_OK;
}

long long SystemHost::NowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void SystemHost::Log(const std::string& line)
{
    if (m_verbose)
        std::fprintf(stderr, "zel-meridan-agent: %s\n", line.c_str());
}

std::string SystemHost::NotifierBesideThisProgram()
{
    std::vector<char> path(4096);
    const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
    if (length <= 0 || static_cast<size_t>(length) >= path.size())
        return std::string();
    std::string self(path.data(), static_cast<size_t>(length));
    const size_t slash = self.rfind('/');
    if (slash == std::string::npos)
        return std::string();
    return self.substr(0, slash + 1) + NotifierName;
}
