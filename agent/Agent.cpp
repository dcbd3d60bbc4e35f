/*
 * Turns each notification into one Decision. OnStart and OnConnected lead to Consider, which may
 * start a notifier and keep its process id in m_startedPid. While that process runs without the
 * lock, Consider notes the time in m_unshownSince, and OnProcessEnded uses it to choose whether to
 * call Consider again.
 */
#include "agent/Agent.h"

#include "agent/AgentHost.h"

#include <sys/wait.h>

#include <string>

Agent::Agent(AgentHost& host) : m_host(host), m_startedPid(-1), m_unshownSince(-1) {}

Agent::Decision Agent::OnStart(bool connected)
{
    if (!connected)
    {
        m_host.Log("start: no instrument connected, nothing to do");
        return Decision::Ignored;
    }
    return Consider("start with the instrument connected");
}

Agent::Decision Agent::OnConnected()
{
    return Consider("instrument connected");
}

Agent::Decision Agent::OnDisconnected()
{
    m_host.Log("instrument disconnected: nothing to do");
    return Decision::Ignored;
}

Agent::Decision Agent::OnProcessEnded(int pid, int status)
{
    // With no notifier recorded, m_startedPid is -1, which matches no ended process.
    if (pid != m_startedPid)
        return Decision::Ignored;
    // Cleared before Consider can run below, which would otherwise count the ended process as
    // still running and start nothing.
    m_startedPid = -1;
    std::string how;
    if (WIFEXITED(status))
        how = "with status " + std::to_string(WEXITSTATUS(status));
    else if (WIFSIGNALED(status))
        how = "by signal " + std::to_string(WTERMSIG(status));
    else
        how = "";
    m_host.Log("notifier " + std::to_string(pid) + " ended " + how);

    const long long since = m_unshownSince;
    m_unshownSince = -1;
    if (since < 0)
        return Decision::Ignored;
    // Connected at 5000 and ended at 5800 gives 800, so the connection is decided again; ended at
    // 6001 gives 1001 and it is dropped. Exactly 1000 still counts.
    if (m_host.NowMs() - since > ClosingMs)
    {
        m_host.Log("it was starting when the instrument was last connected, and showed that");
        return Decision::Ignored;
    }
    if (!m_host.IsInstrumentConnected())
    {
        m_host.Log("the instrument connected while it closed is gone again, nothing to do");
        return Decision::Ignored;
    }
    return Consider("instrument connected while the notifier closed");
}

Agent::Decision Agent::Consider(const char* reason)
{
    const std::string what = std::string(reason) + ": ";
    // The cheapest answers first: the file is read only when a start is really in question.
    if (m_startedPid >= 0)
    {
        // Holding the lock, it comes forward on its own; without it, it is starting (and will
        // show this) or closing (and will not): known once it ends.
        if (m_host.IsNotifierRunning())
        {
            // The lock holder shows this connection, so an earlier mark must not cause another
            // start when it ends.
            m_unshownSince = -1;
            m_host.Log(what + "the notifier " + std::to_string(m_startedPid) +
                       " started earlier shows it, nothing started");
            return Decision::AlreadyRunning;
        }
        // A later connection overwrites the time, so the wait is measured from the newest one.
        m_unshownSince = m_host.NowMs();
        m_host.Log(what + "the notifier " + std::to_string(m_startedPid) +
                   " started earlier still runs, decided again if it ends soon");
        return Decision::StillStarting;
    }
    if (m_host.IsNotifierRunning())
    {
        m_host.Log(what + "a notifier window runs already, nothing started");
        return Decision::AlreadyRunning;
    }
    if (!m_host.ShowInFuture())
    {
        m_host.Log(what + "the user asked not to show the window, nothing started");
        return Decision::NotWanted;
    }
    const int pid = m_host.StartNotifier();
    // m_startedPid stays -1 here, so the next connection tries again.
    if (pid < 0)
    {
        m_host.Log(what + "the notifier could not be started");
        return Decision::StartFailed;
    }
    m_startedPid = pid;
    m_host.Log(what + "started the notifier, process " + std::to_string(pid));
    return Decision::Started;
}
