// The agent's link to the system: the setting through the notifier's own reader, the
// single-instance lock the notifier holds, and the notifier's start. Main thread only: the
// settings reader and the process list of the agent are not shared.
#pragma once

#include "agent/AgentHost.h"
#include "platform/SingleInstance.h"

#include <string>

class SystemHost : public AgentHost
{
public:
    // `notifier`: the full path of the notifier's executable. With `verbose`, Log writes each
    // line to standard error, and so does the driver with what it finds (udev, USB devices), as
    // DriverLine gives it; otherwise nothing is written. A write that fails (a reader gone)
    // loses the line and nothing else.
    SystemHost(std::string notifier, bool verbose);

    bool ShowInFuture() override;
    bool IsNotifierRunning() override;
    // The notifier by its full path as argv[0], no other argument, started as a child with
    // Platform::StartProcess's guarantees (the agent blocks the signals it waits for; the
    // notifier gets none blocked). The agent reaps it.
    int StartNotifier() override;
    bool IsInstrumentConnected() override;
    long long NowMs() override;
    void Log(const std::string& line) override;

    // The driver's `line` as the agent prints it, with a newline: its control characters
    // escaped (Platform::EscapeControls), since it holds what USB devices say of themselves.
    static std::string DriverLine(const char* line);

    // The notifier beside the running executable (both live in the bundle's Contents/MacOS);
    // empty when this executable's own path cannot be found.
    static std::string NotifierBesideThisProgram();

private:
    std::string m_notifier;
    bool m_verbose;
    Platform::SingleInstance m_instance;
};
