// Measures, over many plug-ins and unplugs of the simulated instrument, the time from the change
// of the instrument's state to the new status sentence being shown in the main window. The whole
// real path runs: the driver's watcher, the notification worker, the application's events and the
// panel's refresh.
#include "app/AwarenessApp.h"
#include "app/AwarenessFrame.h"
#include "bench/BenchStatistics.h"
#include "driver/SimStateFolder.h"
#include "notifier/ContentPanel.h"
#include "notifier/NotifierPanel.h"

#include <wx/init.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <cstdio>
#include <string>
#include <vector>

wxIMPLEMENT_APP_NO_MAIN(AwarenessApp);

namespace
{

using Clock = std::chrono::steady_clock;

void Pump()
{
    wxTheApp->Yield(true);
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

// The tests' WaitFor sleeps 2 ms between looks; a finer step keeps the measurement honest.
bool PumpUntil(const std::function<bool()>& done, int timeoutMs)
{
    const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done())
    {
        if (Clock::now() > end)
            return false;
        Pump();
        wxMicroSleep(200);
    }
    return true;
}

wxString ShownStatus()
{
    AwarenessFrame* frame = wxGetApp().GetMainWindow();
    if (!frame)
        return wxString();
    return frame->GetContentPanel()->GetNotifierPanel()->GetStatusText()->GetLabel();
}

bool Plug(const SimStateFolder& folder, bool connect, const std::string& serial)
{
    std::string error;
    const bool ok = folder.Update(
        [&](SimState& state, std::string&)
        {
            if (connect)
                state.Connect(serial);
            else
                state.Disconnect();
            return true;
        },
        error);
    if (!ok)
        std::fprintf(stderr, "cannot change the simulated instrument: %s\n", error.c_str());
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    const SimStateFolder folder = SimStateFolder::FromEnvironment();
    if (!Plug(folder, false, std::string()) || !wxEntryStart(argc, argv))
        return 1;
    wxGetApp().CallOnInit();
    if (!PumpUntil([] { return wxGetApp().GetMainWindow() != nullptr; }, 5000))
        return 1;

    std::vector<double> latencies;
    for (int i = 0; i < runs; ++i)
    {
        const bool connect = i % 2 == 0;
        const std::string serial = "B" + std::to_string(i);
        const wxString before = ShownStatus();
        const auto start = Clock::now();
        if (!Plug(folder, connect, serial))
            return 1;
        const bool shown = PumpUntil(
            [&]
            {
                const wxString now = ShownStatus();
                return now != before && (!connect || now.Contains(serial));
            },
            2000);
        if (!shown)
        {
            std::fprintf(stderr, "run %d: the status did not change within 2 s\n", i);
            return 1;
        }
        latencies.push_back(
            std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        PumpUntil([] { return false; }, 30); // let the refresh worker settle
    }
    PrintStatistics("connect/disconnect to status shown", latencies);

    if (AwarenessFrame* frame = wxGetApp().GetMainWindow())
        frame->Destroy();
    PumpUntil([] { return wxGetApp().GetMainWindow() == nullptr; }, 2000);
    wxTheApp->OnExit();
    wxEntryCleanup();
    return 0;
}
