// What the agent's decisions need from the system: the user's setting, whether a notifier
// window runs, a way to start one, the instrument's state, a clock, and somewhere to say what was
// decided. The real one is
// SystemHost; tests give their own. Called on the agent's main thread only.
#pragma once

#include <string>

class AgentHost
{
public:
    virtual ~AgentHost() = default;

    // The user's latest "Show this dialog in the future." choice, read afresh.
    virtual bool ShowInFuture() = 0;
    // Whether a notifier holds this user's and display's single-instance lock.
    virtual bool IsNotifierRunning() = 0;
    // Starts the notifier; its process id, or -1 when it could not be started.
    virtual int StartNotifier() = 0;
    // Whether the instrument is connected now.
    virtual bool IsInstrumentConnected() = 0;
    // A monotonic clock, in milliseconds.
    virtual long long NowMs() = 0;
    // One decision, for a user who asked to see them.
    virtual void Log(const std::string& line) = 0;
};
