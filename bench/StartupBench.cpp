// Measures the time from a program's start to its window being first painted, for the real
// program and, beside it, for a bare toolkit window shown and closed in the same way. Each run
// is a new process: this program starts itself as the child, which reports when the first paint
// event of its window arrives and then closes the window.
#include "app/AwarenessApp.h"
#include "bench/BenchStatistics.h"

#include <wx/event.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/panel.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

wxIMPLEMENT_APP_NO_MAIN(AwarenessApp);

namespace
{

using Clock = std::chrono::steady_clock;

int64_t NowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
        .count();
}

class BareApp : public wxApp
{
public:
    bool OnInit() override
    {
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Bare", wxDefaultPosition, wxDefaultSize,
                                  wxDEFAULT_FRAME_STYLE | wxSTAY_ON_TOP);
        new wxPanel(frame);
        frame->SetClientSize(460, 350);
        frame->Centre(wxBOTH);
        SetTopWindow(frame);
        frame->Show(true);
        return true;
    }
};

// Reports the first paint of any window inside a frame, then closes that frame.
class FirstPaintFilter : public wxEventFilter
{
public:
    explicit FirstPaintFilter(int64_t startNs) : m_startNs(startNs) {}

    int FilterEvent(wxEvent& event) override
    {
        if (m_reported || event.GetEventType() != wxEVT_PAINT)
            return Event_Skip;
        auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
        wxWindow* top = window ? wxGetTopLevelParent(window) : nullptr;
        if (!wxDynamicCast(top, wxFrame))
            return Event_Skip;
        m_reported = true;
        std::printf("%.3f\n", (NowNs() - m_startNs) / 1e6);
        std::fflush(stdout);
        top->CallAfter([top] { top->Close(false); });
        return Event_Skip;
    }

private:
    int64_t m_startNs;
    bool m_reported = false;
};

int RunChild(bool real, int64_t startNs, int argc, char** argv)
{
    FirstPaintFilter filter(startNs);
    wxEvtHandler::AddFilter(&filter);
    if (real)
        wxApp::SetInstance(new AwarenessApp);
    else
        wxApp::SetInstance(new BareApp);
    const int result = wxEntry(argc, argv);
    wxEvtHandler::RemoveFilter(&filter);
    return result;
}

// Starts this program as a child; `programName` becomes its argv[0], so that the real program's
// catalogue is found next to it as it is for the installed one.
bool RunOnce(const char* self, const std::string& programName, bool real, double& millis)
{
    int output[2];
    if (pipe(output) != 0)
        return false;
    const std::string mode = real ? "--real" : "--bare";
    const std::string start = std::to_string(NowNs());
    char* const args[] = {const_cast<char*>(programName.c_str()), const_cast<char*>("--child"),
                          const_cast<char*>(mode.c_str()), const_cast<char*>(start.c_str()),
                          nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, output[0]);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, self, &actions, nullptr, args, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (spawned != 0)
    {
        close(output[0]);
        return false;
    }
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = read(output[0], buffer, sizeof buffer)) > 0)
        text.append(buffer, static_cast<size_t>(n));
    close(output[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty())
        return false;
    millis = std::atof(text.c_str());
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 4 && std::strcmp(argv[1], "--child") == 0)
        return RunChild(std::strcmp(argv[2], "--real") == 0, std::atoll(argv[3]), 1, argv);

    if (argc < 2)
    {
        std::fprintf(stderr, "usage: %s PROGRAM-PATH [RUNS]\n", argv[0]);
        return 2;
    }
    const std::string programName = argv[1];
    const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 20;
    char self[4096];
    const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0)
        return 1;
    self[length] = '\0';

    std::vector<double> real, bare;
    for (int i = 0; i < runs; ++i)
    {
        double millis = 0;
        if (!RunOnce(self, programName, true, millis))
            return 1;
        real.push_back(millis);
        if (!RunOnce(self, "bare", false, millis))
            return 1;
        bare.push_back(millis);
    }
    PrintStatistics("start to first paint, the program", real);
    PrintStatistics("start to first paint, a bare window", bare);
    std::printf("ratio of the medians: %.2f\n", Median(real) / Median(bare));
    return 0;
}
