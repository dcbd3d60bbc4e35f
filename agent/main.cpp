// zel-meridan-agent: started at login, it starts the notifier when the instrument is connected.
// It waits in one poll() on the driver's notifications and on the signals it handles, and does
// nothing in between.
#include "agent/Agent.h"
#include "agent/DriverNotifications.h"
#include "agent/SystemHost.h"
#include "driver/MeridanDriver.h"

#include <wx/init.h>

#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace
{

const char* const UsageText =
    "Usage: zel-meridan-agent [--verbose | --help | --version]\n"
    "Started at login: opens the ZEL Meridan window whenever the instrument is connected,\n"
    "unless \"Show this dialog in the future.\" is unticked or the window is already up.\n"
    "\n"
    "  --verbose  print each decision on standard error\n"
    "  --help     show this help\n"
    "  --version  show the version\n";

sigset_t HandledSignals()
{
    sigset_t handled;
    sigemptyset(&handled);
    sigaddset(&handled, SIGTERM);
    sigaddset(&handled, SIGINT);
    // The end of the session may send it.
    sigaddset(&handled, SIGHUP);
    sigaddset(&handled, SIGCHLD);
    return handled;
}

bool g_signalsSetEarly = false;

// Run by the loader before any library's initialisers, so that a signal sent while the agent is
// still starting waits for the descriptor instead of ending it, and before the driver starts its
// thread, which inherits the mask. A reader of --verbose that has gone away
// ("... 2>&1 | head -1") must not end the agent either: a write to it fails, and the line is lost.
// The notifier gets its signals back to their defaults (Platform::StartProcess).
void SetSignalsEarly(int, char**, char**)
{
    const sigset_t handled = HandledSignals();
    g_signalsSetEarly =
        ::sigprocmask(SIG_BLOCK, &handled, nullptr) == 0 && ::signal(SIGPIPE, SIG_IGN) != SIG_ERR;
}

__attribute__((section(".preinit_array"),
               used)) void (*const SetSignalsEarlyEntry)(int, char**, char**) = SetSignalsEarly;

void ReapChildren(Agent& agent)
{
    int status = 0;
    pid_t pid;
    while ((pid = ::waitpid(-1, &status, WNOHANG)) > 0)
        agent.OnProcessEnded(pid, status);
}

// True when the agent is to end.
bool HandleSignals(int fd, Agent& agent)
{
    signalfd_siginfo info;
    bool end = false;
    while (::read(fd, &info, sizeof info) == static_cast<ssize_t>(sizeof info))
    {
        if (info.ssi_signo == SIGCHLD)
            ReapChildren(agent);
        else
            end = true;
    }
    return end;
}

void HandleNotifications(Agent& agent)
{
    const DriverNotifications::Pending pending = DriverNotifications::Take();
    // A burst of plug-ins is one decision: at most one notifier comes of it.
    if (pending.connections > 0)
        agent.OnConnected();
    else if (pending.disconnections > 0)
        agent.OnDisconnected();
}

} // namespace

int main(int argc, char** argv)
{
    bool verbose = false;
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0)
    {
        std::fputs(UsageText, stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0)
    {
        std::printf("zel-meridan-agent %s\n", ZEL_VERSION);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    for (int i = 1; i < argc; ++i)
    {
        if (std::strcmp(argv[i], "--verbose") == 0)
        {
            verbose = true;
        }
        else
        {
            std::fprintf(stderr,
                         "zel-meridan-agent: unexpected argument '%s'\n"
                         "Try 'zel-meridan-agent --help'.\n",
                         argv[i]);
            return 2;
        }
    }

    if (!g_signalsSetEarly)
        return 1;
    const sigset_t handled = HandledSignals();
    const int signals = ::signalfd(-1, &handled, SFD_CLOEXEC | SFD_NONBLOCK);
    if (signals < 0)
        return 1;

    // The settings reader needs the toolkit's base library set up; nothing of it runs a loop.
    wxInitializer toolkit;
    if (!toolkit.IsOk())
        return 1;

    SystemHost host(SystemHost::NotifierBesideThisProgram(), verbose);
    Agent agent(host);
    if (!DriverNotifications::Start())
    {
        host.Log("the driver's notifications are not available");
        return 1;
    }
    host.Log("waiting for the instrument");
    agent.OnStart(I1_IsConnected() == 0);

    for (;;)
    {
        pollfd waits[] = {{signals, POLLIN, 0}, {DriverNotifications::GetDescriptor(), POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            return 1;
        }
        if ((waits[0].revents & POLLIN) && HandleSignals(signals, agent))
            break;
        if (waits[1].revents & POLLIN)
            HandleNotifications(agent);
    }
    host.Log("ending");
    ::close(signals);
    return 0;
}
