// The login agent's decisions: on each instrument connection (and once at start when the
// instrument is already connected) it starts the notifier, unless the user has asked not to be
// shown it again or a notifier window already runs. Each connection starts at most one notifier,
// and while one it started is still running (perhaps not yet holding its lock) no other is
// started, so a storm of plug-ins gives one notifier and a notifier that crashes on start is not
// restarted before the next connection. A connection that comes while the notifier it started
// runs without holding the lock is one that notifier may never show: it may be closing. When
// that notifier ends soon after (ClosingMs), the connection is decided again if the instrument
// is still connected; a notifier that lives on for longer was starting, and showed it.
// Main thread only; no process or file of its own.
#pragma once

class AgentHost;

class Agent
{
public:
    enum class Decision
    {
        Started,
        StartFailed,
        // The user unticked "Show this dialog in the future.".
        NotWanted,
        // A notifier holds the lock: it comes forward on its own.
        AlreadyRunning,
        // The notifier this agent started has not ended.
        StillStarting,
        // Nothing to do for this notification.
        Ignored
    };

    explicit Agent(AgentHost& host);

    Agent(const Agent&) = delete;
    Agent& operator=(const Agent&) = delete;

    Decision OnStart(bool connected);
    Decision OnConnected();
    Decision OnDisconnected();
    // A child process of this agent has ended with the wait status `status`. Ignored unless a
    // connection is decided again (see above).
    Decision OnProcessEnded(int pid, int status);

    // The longest a notifier takes from giving up its lock to its end (tens of milliseconds as
    // a rule), and less than anyone takes to see a window that came up and dismiss it.
    static constexpr long long ClosingMs = 1000;

    // The notifier this agent started and that has not ended yet; -1 when there is none.
    int GetStartedPid() const { return m_startedPid; }

private:
    Decision Consider(const char* reason);

    AgentHost& m_host;
    int m_startedPid;
    // When the latest connection came that the running notifier may not show; -1 for none.
    long long m_unshownSince;
};
