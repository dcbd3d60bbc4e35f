#include "agent/SystemHost.h"

#include "platform/ProcessStart.h"
#include "settings/NotifierSettings.h"

#include <unistd.h>

#include <cstdio>
#include <vector>

namespace
{

const char* const NotifierName = "zel-meridan";

} // namespace

SystemHost::SystemHost(std::string notifier, bool verbose)
    : m_notifier(std::move(notifier)), m_verbose(verbose)
{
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
