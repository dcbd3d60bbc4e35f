#include "agent/SystemHost.h"

#include "driver/MeridanDriver.h"
#include "platform/ProcessStart.h"
#include "platform/TerminalText.h"
#include "settings/NotifierSettings.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <vector>

namespace
{

const char* const NotifierName = "zel-meridan";

} // namespace

namespace
{

void SayDriverLine(const char* line)
{
    std::fputs(SystemHost::DriverLine(line).c_str(), stderr);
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
    return Platform::StartProcess({m_notifier}, Platform::ProcessLink::Child);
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

std::string SystemHost::DriverLine(const char* line)
{
    // The driver's lines carry what a device says of itself (its vendor and product strings):
    // a device must not be able to write escape sequences to the terminal or forge a line.
    return "zel-meridan-agent: driver: " + Platform::EscapeControls(line) + "\n";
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
