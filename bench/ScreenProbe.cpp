// Measures what a user sees, from outside the program: the time from starting a program to its
// window's first pixels on the X screen (X DAMAGE on the program's own top-level window, plus a
// check of the pixels read back), its peak resident memory, and the time from an instrument
// change to the window's pixels changing. Runs on the display in DISPLAY; prints one line of
// figures per measurement for run-benchmarks.sh.
//
//   ScreenProbe startup RUNS 'LABEL|MIN_COLOURS|PROGRAM|ARG...' ...
//       RUNS interleaved rounds after one warm-up round; prints
//       "startup LABEL n median p90 p99 rss_median_kB rss_p90_kB" per program, and for every
//       later program A and earlier one B the quantiles of the per-round ratios A / B:
//       "ratio A B n median p90 p99 rss_median".
//   ScreenProbe startup-usb RUNS COUNT,... PROGRAM BASELINE      (with umockdev)
//       The same with COUNT mocked USB devices present (one of them the instrument), for each
//       COUNT, the program as "usb-COUNT" and the baseline as "base-COUNT".
//   ScreenProbe fresh 'LABEL|MIN_COLOURS|PROGRAM|ARG...'
//       The first start on this display (no warm-up), then a second one: prints
//       "fresh LABEL first_ms first_rss_kB warm_ms warm_rss_kB".
//   ScreenProbe second RUNS 'LABEL|MIN_COLOURS|PROGRAM|ARG...' ...
//       Starts each program once and keeps it; then RUNS interleaved rounds of starting it
//       again, timed from exec to the second process's end, with that process's peak memory:
//       "second LABEL n median p90 p99 rss_median_kB" and ratio lines as for startup.
//   ScreenProbe agent RUNS MERIDAN_SIM AGENT PROGRAM
//       The agent running, RUNS rounds of a plug-in to the first pixels of the window the agent
//       starts, each beside a start of PROGRAM by exec: "agent n median p90 p99" and
//       "ratio agent exec ..." for the per-round ratio.
//   ScreenProbe status-usb RUNS COUNT,... PROGRAM STILL_MS     (with umockdev)
//       Starts with COUNT mocked USB devices, the instrument among them, in interleaved rounds:
//       when the window first shows the instrument (its status rows as in the settled window
//       with it), and whether its first frame does. Prints "status COUNT n first_median
//       first_p90 right_median right_p90 right_ratio_median right_ratio_p90 right_in_first
//       never_right", the ratio per round against the first COUNT.
//   ScreenProbe floor sim CHANGES FLOOR MERIDAN_SIM PROGRAM
//   ScreenProbe floor usb CHANGES FLOOR PROGRAM           (with umockdev)
//       The program and FLOOR (a plain label that changes on SIGUSR1, sent by an exec'd kill)
//       both on screen; CHANGES rounds of one change each (a connection or disconnection of the
//       instrument for the program), in alternating order, random pauses of 50-400 ms between. Prints
//       "floor sim|usb n prog_median prog_p90 floor_median floor_p90 ratio_median ratio_p90
//       prog_cpu_ms floor_cpu_ms prog_configures floor_configures missed": times to pixels, the
//       per-round ratio, CPU per change of each process (all its threads, ended ones included)
//       and ConfigureNotify events per change on each one's window.
#include "bench/BenchStatistics.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#ifdef ZEL_BENCH_UMOCKDEV
#include <umockdev.h>
#endif

extern char** environ;

namespace
{

using Clock = std::chrono::steady_clock;

// The peak-memory command, beside this one.
std::string g_peakMemory;

double MillisSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

int IgnoreXErrors(Display*, XErrorEvent*)
{
    // Windows come and go while they are watched (a damage on an input-only window, a window
    // read after it closed): such requests fail harmlessly.
    return 0;
}

pid_t Spawn(const std::vector<std::string>& command, char** env = environ)
{
    std::vector<char*> argv;
    for (const std::string& part : command)
        argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), env) != 0)
        return -1;
    return pid;
}

void Stop(pid_t pid)
{
    if (pid <= 0)
        return;
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
}

long PeakRssKb(pid_t pid)
{
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

// Watches the top-level windows of one process on the screen.
class Screen
{
public:
    Screen() : m_display(XOpenDisplay(nullptr))
    {
        if (!m_display)
            return;
        XSetErrorHandler(IgnoreXErrors);
        int error = 0;
        m_ok = XDamageQueryExtension(m_display, &m_damageEvent, &error);
        m_root = DefaultRootWindow(m_display);
        m_pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
        XSelectInput(m_display, m_root, SubstructureNotifyMask);
        XSync(m_display, False);
    }
    ~Screen()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }

    bool IsOk() const { return m_display && m_ok; }

    // For Reset: any process's windows.
    static constexpr pid_t AnyProcess = -1;
    // The process owning the window last accepted.
    pid_t Owner() const { return m_owner; }

    // Forgets every window watched so far; the next process's windows are watched anew.
    void Reset(pid_t pid)
    {
        m_pid = pid;
        for (const auto& watched : m_damages)
            XDamageDestroy(m_display, watched.second);
        m_damages.clear();
        XSync(m_display, False);
    }

    // Waits until a window of the process shows pixels that `accept` takes, or the time is up.
    // Returns the window, or 0.
    template <typename Accept> Window WaitForPixels(double timeoutMs, Accept accept)
    {
        const Clock::time_point start = Clock::now();
        while (MillisSince(start) < timeoutMs)
        {
            if (!XPending(m_display))
            {
                pollfd descriptor = {ConnectionNumber(m_display), POLLIN, 0};
                poll(&descriptor, 1, 5);
                continue;
            }
            XEvent event;
            XNextEvent(m_display, &event);
            Count(event);
            if (event.type == CreateNotify && !event.xcreatewindow.override_redirect)
            {
                const Window window = event.xcreatewindow.window;
                m_damages[window] = XDamageCreate(m_display, window, XDamageReportNonEmpty);
            }
            else if (event.type == m_damageEvent + XDamageNotify)
            {
                const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
                XDamageSubtract(m_display, damage.damage, None, None);
                const Window window = damage.drawable;
                if (IsOurs(window) && accept(window))
                    return window;
            }
        }
        return 0;
    }

    // Watches an existing window too (for a program already running).
    void Watch(Window window)
    {
        if (!m_damages.count(window))
            m_damages[window] = XDamageCreate(m_display, window, XDamageReportNonEmpty);
    }

    // Counts the ConfigureNotify events of `window` from now on, synthetic ones included.
    void CountConfigures(Window window)
    {
        m_counted[window] = 0;
        XSelectInput(m_display, window, StructureNotifyMask);
        XSync(m_display, False);
    }
    long Configures(Window window) const
    {
        const auto found = m_counted.find(window);
        return found == m_counted.end() ? 0 : found->second;
    }

    // Drains what has happened so far without judging it.
    void Drain()
    {
        while (XPending(m_display))
        {
            XEvent event;
            XNextEvent(m_display, &event);
            Count(event);
            if (event.type == m_damageEvent + XDamageNotify)
            {
                const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
                XDamageSubtract(m_display, damage.damage, None, None);
            }
        }
    }

    // The window's width, 0 when it cannot be read.
    int Width(Window window)
    {
        XWindowAttributes attributes;
        return XGetWindowAttributes(m_display, window, &attributes) ? attributes.width : 0;
    }

    // The window's pixels as read back from the screen; empty when it cannot be read.
    std::vector<unsigned long> Pixels(Window window)
    {
        XWindowAttributes attributes;
        if (!XGetWindowAttributes(m_display, window, &attributes) ||
            attributes.map_state != IsViewable || attributes.c_class != InputOutput)
            return {};
        XImage* image = XGetImage(m_display, window, 0, 0, attributes.width, attributes.height,
                                  AllPlanes, ZPixmap);
        if (!image)
            return {};
        std::vector<unsigned long> pixels;
        pixels.reserve(size_t(attributes.width) * attributes.height);
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x)
                pixels.push_back(XGetPixel(image, x, y) & 0xffffff);
        XDestroyImage(image);
        return pixels;
    }

private:
    void Count(const XEvent& event)
    {
        if (event.type != ConfigureNotify)
            return;
        const auto found = m_counted.find(event.xconfigure.window);
        if (found != m_counted.end())
            ++found->second;
    }

    bool IsOurs(Window window)
    {
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        bool ours = false;
        if (XGetWindowProperty(m_display, window, m_pidAtom, 0, 1, False, XA_CARDINAL, &type,
                               &format, &count, &after, &data) == Success &&
            data && count == 1 && format == 32)
        {
            const pid_t owner = pid_t(*reinterpret_cast<unsigned long*>(data));
            ours = m_pid == AnyProcess ? owner != getpid() : owner == m_pid;
            m_owner = owner;
        }
        if (data)
            XFree(data);
        return ours;
    }

    Display* m_display;
    bool m_ok = false;
    int m_damageEvent = 0;
    Window m_root = 0;
    Atom m_pidAtom = None;
    pid_t m_pid = 0;
    pid_t m_owner = 0;
    std::map<Window, Damage> m_damages;
    std::map<Window, long> m_counted;
};

// Really painted: not all black, and with at least `minColours` different colours.
bool IsPainted(const std::vector<unsigned long>& pixels, size_t minColours)
{
    std::set<unsigned long> colours;
    bool lit = false;
    for (unsigned long pixel : pixels)
    {
        lit = lit || pixel != 0;
        if (colours.size() < minColours)
            colours.insert(pixel);
    }
    return lit && colours.size() >= minColours;
}

const double Missing = std::nan("");

struct Program
{
    std::string label;
    size_t minColours = 1;
    std::vector<std::string> command;
    // "NAME=VALUE" entries added to the environment, for this program only.
    std::vector<std::string> environment;
    // One entry per round, Missing where the round failed.
    std::vector<double> millis;
    std::vector<double> rssKb;
};

std::vector<double> Present(const std::vector<double>& values)
{
    std::vector<double> present;
    for (double value : values)
        if (!std::isnan(value))
            present.push_back(value);
    return present;
}

// The quantiles of per-round ratios a / b, over the rounds where both were measured.
void PrintRatios(const std::vector<Program>& programs)
{
    for (size_t a = 0; a < programs.size(); ++a)
        for (size_t b = 0; b < a; ++b)
        {
            std::vector<double> times, memory;
            const Program& x = programs[a];
            const Program& y = programs[b];
            for (size_t round = 0; round < x.millis.size() && round < y.millis.size(); ++round)
            {
                if (std::isnan(x.millis[round]) || std::isnan(y.millis[round]) ||
                    y.millis[round] <= 0)
                    continue;
                times.push_back(x.millis[round] / y.millis[round]);
                if (y.rssKb[round] > 0)
                    memory.push_back(x.rssKb[round] / y.rssKb[round]);
            }
            std::printf("ratio %s %s %zu %.3f %.3f %.3f %.3f\n", x.label.c_str(), y.label.c_str(),
                        times.size(), Quantile(times, 0.5), Quantile(times, 0.9),
                        Quantile(times, 0.99), Quantile(memory, 0.5));
        }
}

std::vector<char*> Environment(const Program& program, std::vector<std::string>& storage)
{
    storage.clear();
    for (char** entry = environ; *entry; ++entry)
    {
        const std::string text = *entry;
        bool replaced = false;
        for (const std::string& extra : program.environment)
            replaced = replaced ||
                       text.compare(0, extra.find('=') + 1, extra, 0, extra.find('=') + 1) == 0;
        if (!replaced)
            storage.push_back(text);
    }
    for (const std::string& extra : program.environment)
        storage.push_back(extra);
    std::vector<char*> pointers;
    for (std::string& entry : storage)
        pointers.push_back(const_cast<char*>(entry.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

Program ParseProgram(const std::string& entry)
{
    Program program;
    std::stringstream stream(entry);
    std::string part;
    std::getline(stream, program.label, '|');
    std::getline(stream, part, '|');
    program.minColours = std::strtoul(part.c_str(), nullptr, 10);
    while (std::getline(stream, part, '|'))
        program.command.push_back(part);
    return program;
}

// One start: exec to accepted pixels, then the peak memory once the window is up. Leaves the
// program running when `leave` is given, and sets it to its process.
bool StartOnce(Screen& screen, Program& program, bool keep, pid_t* leave = nullptr)
{
    std::vector<std::string> storage;
    std::vector<char*> env = Environment(program, storage);
    const Clock::time_point start = Clock::now();
    const pid_t pid = Spawn(program.command, env.data());
    if (pid < 0)
        return false;
    screen.Reset(pid);
    double millis = -1;
    const Window window =
        screen.WaitForPixels(10000,
                             [&](Window candidate)
                             {
                                 const double at = MillisSince(start);
                                 if (!IsPainted(screen.Pixels(candidate), program.minColours))
                                     return false;
                                 millis = at;
                                 return true;
                             });
    // Start-up is over once the window is up: what it holds a moment later is its peak.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const long rss = PeakRssKb(pid);
    if (leave && window)
        *leave = pid;
    else
        Stop(pid);
    screen.Reset(0);
    if (keep)
    {
        program.millis.push_back(window ? millis : Missing);
        program.rssKb.push_back(window ? double(rss) : Missing);
    }
    return window != 0;
}

void PrintStartups(const char* kind, const std::vector<Program>& programs)
{
    for (const Program& program : programs)
    {
        const std::vector<double> millis = Present(program.millis);
        const std::vector<double> rss = Present(program.rssKb);
        std::printf("%s %s %zu %.2f %.2f %.2f %.0f %.0f\n", kind, program.label.c_str(),
                    millis.size(), Quantile(millis, 0.5), Quantile(millis, 0.9),
                    Quantile(millis, 0.99), Quantile(rss, 0.5), Quantile(rss, 0.9));
    }
    PrintRatios(programs);
}

int RunStartup(int runs, std::vector<Program> programs)
{
    Screen screen;
    if (!screen.IsOk())
    {
        std::fprintf(stderr, "ScreenProbe: no X display with the DAMAGE extension\n");
        return 1;
    }
    // The first client of a fresh X server pays one-off costs (GL probe, font caches).
    for (Program& program : programs)
        StartOnce(screen, program, false);
    for (int round = 0; round < runs; ++round)
    {
        // Interleaved, each round in a rotated order, so that drifts of a shared machine fall
        // on every program alike.
        for (size_t i = 0; i < programs.size(); ++i)
        {
            Program& program = programs[(i + round) % programs.size()];
            if (!StartOnce(screen, program, true))
                std::fprintf(stderr, "ScreenProbe: %s showed no window\n", program.label.c_str());
        }
    }
    PrintStartups("startup", programs);
    return 0;
}

int RunFresh(Program program)
{
    Screen screen;
    if (!screen.IsOk())
        return 1;
    StartOnce(screen, program, true);
    StartOnce(screen, program, true);
    std::printf("fresh %s %.2f %.0f %.2f %.0f\n", program.label.c_str(), program.millis[0],
                program.rssKb[0], program.millis[1], program.rssKb[1]);
    return std::isnan(program.millis[0]) || std::isnan(program.millis[1]) ? 1 : 0;
}

// A second start of a program already running: exec to its end, and its peak memory, both as
// peak-memory (beside this program) reports them.
bool SecondStart(Program& program)
{
    std::vector<std::string> storage;
    std::vector<char*> env = Environment(program, storage);
    std::vector<std::string> command = program.command;
    command.insert(command.begin(), g_peakMemory);
    int out[2];
    if (pipe(out) != 0)
        return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (const std::string& part : command)
        argv.push_back(const_cast<char*>(part.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    const bool spawned =
        posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), env.data()) == 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char text[128] = {};
    ssize_t got = 0;
    while (spawned && got < ssize_t(sizeof text) - 1)
    {
        const ssize_t n = read(out[0], text + got, sizeof text - 1 - got);
        if (n <= 0)
            break;
        got += n;
    }
    close(out[0]);
    if (spawned)
        waitpid(pid, nullptr, 0);
    double millis = 0;
    long rss = 0;
    int status = -1;
    const bool ok =
        spawned && std::sscanf(text, "%lf %ld %d", &millis, &rss, &status) == 3 && status == 0;
    program.millis.push_back(ok ? millis : Missing);
    program.rssKb.push_back(ok ? double(rss) : Missing);
    return ok;
}

int RunSecond(int runs, std::vector<Program> programs)
{
    Screen screen;
    if (!screen.IsOk())
        return 1;
    std::vector<pid_t> first(programs.size(), -1);
    for (size_t i = 0; i < programs.size(); ++i)
    {
        Program once = programs[i];
        if (!StartOnce(screen, once, false, &first[i]))
        {
            std::fprintf(stderr, "ScreenProbe: %s showed no window\n", once.label.c_str());
            return 1;
        }
    }
    // A warm-up round, as for the first start.
    for (Program& program : programs)
    {
        Program warm = program;
        SecondStart(warm);
    }
    for (int round = 0; round < runs; ++round)
        for (size_t i = 0; i < programs.size(); ++i)
        {
            Program& program = programs[(i + round) % programs.size()];
            if (!SecondStart(program))
                std::fprintf(stderr, "ScreenProbe: a second %s failed\n", program.label.c_str());
        }
    for (pid_t pid : first)
        Stop(pid);
    PrintStartups("second", programs);
    return 0;
}

int RunAgent(int runs, const std::string& simulator, const std::string& agent,
             const std::string& program)
{
    Screen screen;
    if (!screen.IsOk())
        return 1;
    auto sim = [&](std::vector<std::string> args)
    {
        args.insert(args.begin(), simulator);
        const pid_t pid = Spawn(args);
        int status = 0;
        return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0;
    };
    if (!sim({"disconnect"}))
        return 1;
    const pid_t agentPid = Spawn({agent});
    if (agentPid < 0)
        return 1;
    // The agent's start reads the instrument once; a plug-in before that is its start's.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    Program viaAgent{"agent", 16, {}, {}, {}, {}};
    Program byExec{"exec", 16, {program}, {}, {}, {}};
    for (int round = -1; round < runs; ++round)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        screen.Reset(Screen::AnyProcess);
        const Clock::time_point start = Clock::now();
        if (!sim({"connect", "4711"}))
            break;
        double millis = Missing;
        const Window window = screen.WaitForPixels(10000,
                                                   [&](Window candidate)
                                                   {
                                                       const double at = MillisSince(start);
                                                       if (!IsPainted(screen.Pixels(candidate), 16))
                                                           return false;
                                                       millis = at;
                                                       return true;
                                                   });
        const pid_t shown = window ? screen.Owner() : -1;
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        const long rss = shown > 0 ? PeakRssKb(shown) : -1;
        if (shown > 0)
        {
            kill(shown, SIGTERM);
            // Not our child: gone once its process entry is.
            for (int i = 0; i < 500 && kill(shown, 0) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        screen.Reset(0);
        sim({"disconnect"});
        if (round < 0)
            continue;
        viaAgent.millis.push_back(millis);
        viaAgent.rssKb.push_back(rss > 0 ? double(rss) : Missing);
        // Disconnected, so that the agent starts no window of its own meanwhile.
        StartOnce(screen, byExec, true);
    }
    Stop(agentPid);
    std::vector<Program> both = {byExec, viaAgent};
    PrintStartups("agent", both);
    return 0;
}

// Makes an instrument change; true once it has been started.
using Change = bool (*)(void* context, bool connect);

// CPU time of a whole process so far, its threads and the ended ones included, in milliseconds.
double CpuMs(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const size_t close = text.rfind(')');
    if (close == std::string::npos)
        return Missing;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    double ticks = 0;
    // After the name: state is the first field; user and system time the 12th and 13th.
    for (int i = 1; i <= 13 && fields >> field; ++i)
        if (i >= 12)
            ticks += std::strtod(field.c_str(), nullptr);
    return ticks * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

// A program on screen, with what its window shows.
struct OnScreen
{
    pid_t pid = -1;
    Window window = 0;
    std::vector<unsigned long> pixels;
};

bool ShowOnScreen(Screen& screen, const std::vector<std::string>& command, char** env,
                  OnScreen& shown)
{
    shown.pid = Spawn(command, env);
    if (shown.pid < 0)
        return false;
    screen.Reset(shown.pid);
    shown.window = screen.WaitForPixels(10000,
                                        [&](Window candidate)
                                        {
                                            shown.pixels = screen.Pixels(candidate);
                                            return IsPainted(shown.pixels, 1);
                                        });
    return shown.window != 0;
}

// Makes one change and waits for `shown`'s window to show other pixels: the milliseconds that
// took, or Missing.
template <typename Make> double TimeChange(Screen& screen, OnScreen& shown, Make make)
{
    screen.Drain();
    const Clock::time_point start = Clock::now();
    if (!make())
        return Missing;
    double at = Missing;
    screen.WaitForPixels(3000,
                         [&](Window candidate)
                         {
                             if (candidate != shown.window)
                                 return false;
                             const double when = MillisSince(start);
                             std::vector<unsigned long> now = screen.Pixels(shown.window);
                             if (now.empty() || now == shown.pixels)
                                 return false;
                             shown.pixels = std::move(now);
                             at = when;
                             return true;
                         });
    return at;
}

int RunFloor(const char* name, int changes, const std::string& floor,
             const std::vector<std::string>& command, Change change, void* context)
{
    Screen screen;
    if (!screen.IsOk())
        return 1;
    OnScreen program, plain;
    if (!ShowOnScreen(screen, command, environ, program) ||
        !ShowOnScreen(screen, {floor}, environ, plain))
    {
        std::fprintf(stderr, "ScreenProbe: the program or the floor showed no window\n");
        Stop(program.pid);
        Stop(plain.pid);
        return 1;
    }
    screen.Reset(Screen::AnyProcess);
    screen.Watch(program.window);
    screen.Watch(plain.window);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    screen.Drain();
    program.pixels = screen.Pixels(program.window);
    plain.pixels = screen.Pixels(plain.window);
    screen.CountConfigures(program.window);
    screen.CountConfigures(plain.window);

    const std::string floorPid = std::to_string(plain.pid);
    auto signal = [&]
    {
        const pid_t kill = Spawn({"/bin/kill", "-USR1", floorPid});
        int status = 0;
        return kill > 0 && waitpid(kill, &status, 0) == kill;
    };
    std::mt19937 random(4711);
    std::uniform_int_distribution<int> pause(50, 400);
    std::vector<double> programMs, floorMs, ratios;
    int missed = 0;
    const double programCpu = CpuMs(program.pid);
    const double floorCpu = CpuMs(plain.pid);
    for (int i = 0; i < changes; ++i)
    {
        double times[2] = {Missing, Missing};
        // Alternating which goes first, so that a drift falls on both alike.
        for (int turn = 0; turn < 2; ++turn)
        {
            const bool programTurn = (turn + i) % 2 == 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(pause(random)));
            if (programTurn)
                times[0] = TimeChange(screen, program, [&] { return change(context, i % 2 == 0); });
            else
                times[1] = TimeChange(screen, plain, signal);
        }
        while (waitpid(-1, nullptr, WNOHANG) > 0)
        {
        }
        if (std::isnan(times[0]) || std::isnan(times[1]))
        {
            ++missed;
            continue;
        }
        programMs.push_back(times[0]);
        floorMs.push_back(times[1]);
        ratios.push_back(times[0] / times[1]);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    screen.Drain();
    const double programCpuPer = (CpuMs(program.pid) - programCpu) / changes;
    const double floorCpuPer = (CpuMs(plain.pid) - floorCpu) / changes;
    std::printf("floor %s %zu %.2f %.2f %.2f %.2f %.3f %.3f %.2f %.2f %.2f %.2f %d\n", name,
                ratios.size(), Quantile(programMs, 0.5), Quantile(programMs, 0.9),
                Quantile(floorMs, 0.5), Quantile(floorMs, 0.9), Quantile(ratios, 0.5),
                Quantile(ratios, 0.9), programCpuPer, floorCpuPer,
                double(screen.Configures(program.window)) / changes,
                double(screen.Configures(plain.window)) / changes, missed);
    Stop(program.pid);
    Stop(plain.pid);
    return 0;
}

struct SimContext
{
    std::string simulator;
};

bool SimChange(void* context, bool connect)
{
    const auto* sim = static_cast<SimContext*>(context);
    const std::vector<std::string> command =
        connect ? std::vector<std::string>{sim->simulator, "connect", "4711"}
                : std::vector<std::string>{sim->simulator, "disconnect"};
    return Spawn(command) > 0;
}

#ifdef ZEL_BENCH_UMOCKDEV
struct UsbContext
{
    UMockdevTestbed* testbed = nullptr;
    gchar* device = nullptr;
};

bool UsbChange(void* context, bool connect)
{
    auto* usb = static_cast<UsbContext*>(context);
    if (connect)
    {
        usb->device = umockdev_testbed_add_device(
            usb->testbed, "usb", "meridan", nullptr, "idVendor", "1209", "idProduct", "0001",
            "serial", "U7734", nullptr, "DEVTYPE", "usb_device", "ID_ZEL_MERIDAN", "1",
            "ID_SERIAL_SHORT", "U7734", nullptr);
        if (!usb->device)
            return false;
        umockdev_testbed_uevent(usb->testbed, usb->device, "add");
        return true;
    }
    umockdev_testbed_uevent(usb->testbed, usb->device, "remove");
    umockdev_testbed_remove_device(usb->testbed, usb->device);
    g_free(usb->device);
    usb->device = nullptr;
    return true;
}
#endif

#ifdef ZEL_BENCH_UMOCKDEV
// COUNT devices in a bed of their own, the first of them the instrument unless told otherwise.
UMockdevTestbed* BedWith(int count, bool instrument = true)
{
    UMockdevTestbed* bed = umockdev_testbed_new();
    for (int i = 0; i < count; ++i)
    {
        const std::string name = "bench-" + std::to_string(i);
        const std::string serial = "B" + std::to_string(i);
        const bool ours = instrument && i == 0;
        gchar* device = umockdev_testbed_add_device(
            bed, "usb", name.c_str(), nullptr, "idVendor", ours ? "1209" : "abcd", "idProduct",
            "0001", "serial", serial.c_str(), nullptr, "DEVTYPE", "usb_device", "ID_ZEL_MERIDAN",
            ours ? "1" : "0", "ID_SERIAL_SHORT", serial.c_str(), nullptr);
        g_free(device);
    }
    return bed;
}
#endif

// One start under `env`: every frame of the window, with its time from exec, until the window
// has been still for `stillMs` after its first pixels (at most 3 s).
struct Frame
{
    double ms;
    std::vector<unsigned long> pixels;
    size_t width;
};
std::vector<Frame> Frames(Screen& screen, const std::string& program, char** env, double stillMs)
{
    std::vector<Frame> frames;
    const Clock::time_point start = Clock::now();
    const pid_t pid = Spawn({program}, env);
    if (pid < 0)
        return frames;
    screen.Reset(pid);
    double last = 0;
    for (;;)
    {
        const double budget =
            frames.empty() ? 10000 : std::min(stillMs - (MillisSince(start) - last), 3000.0);
        if (budget <= 0 || (!frames.empty() && MillisSince(start) - frames[0].ms > 3000))
            break;
        const Window window = screen.WaitForPixels(budget,
                                                   [&](Window candidate)
                                                   {
                                                       const double at = MillisSince(start);
                                                       std::vector<unsigned long> now =
                                                           screen.Pixels(candidate);
                                                       if (!IsPainted(now, 16) ||
                                                           (!frames.empty() &&
                                                            now == frames.back().pixels))
                                                           return false;
                                                       frames.push_back(
                                                           {at, std::move(now),
                                                            size_t(screen.Width(candidate))});
                                                       last = at;
                                                       return true;
                                                   });
        if (!window)
            break;
    }
    Stop(pid);
    screen.Reset(0);
    return frames;
}

// The rows of two equally sized pictures of `width` that differ.
std::vector<size_t> RowsThatDiffer(const std::vector<unsigned long>& a,
                                   const std::vector<unsigned long>& b, size_t width)
{
    std::vector<size_t> rows;
    if (a.size() != b.size() || width == 0)
        return rows;
    for (size_t row = 0; row * width < a.size(); ++row)
        if (!std::equal(a.begin() + row * width, a.begin() + (row + 1) * width,
                        b.begin() + row * width))
            rows.push_back(row);
    return rows;
}

std::vector<std::string> Rest(int argc, char** argv, int from)
{
    return std::vector<std::string>(argv + from, argv + argc);
}

#ifdef ZEL_BENCH_UMOCKDEV
// Starts with COUNT mocked USB devices present, the instrument among them: when the window first
// shows the right status (its status rows, those in which a window with the instrument differs
// from one without, are mostly those of the instrument's window), and whether that is its first
// frame. Rounds interleave the counts; ratios are per round against the first count.
int RunStatus(int runs, const std::string& countList, const std::string& program, int stillMs)
{
    Screen screen;
    if (!screen.IsOk())
        return 1;
    std::vector<int> counts;
    std::stringstream list(countList);
    std::string item;
    while (std::getline(list, item, ','))
        counts.push_back(std::atoi(item.c_str()));
    struct Bed
    {
        UMockdevTestbed* bed;
        std::vector<std::string> storage;
        std::vector<char*> env;
    };
    auto envFor = [](UMockdevTestbed* bed, Bed& into)
    {
        Program p;
        p.environment = {std::string("UMOCKDEV_DIR=") + umockdev_testbed_get_root_dir(bed)};
        into.bed = bed;
        into.env = Environment(p, into.storage);
    };
    std::vector<Bed> beds(counts.size());
    for (size_t i = 0; i < counts.size(); ++i)
        envFor(BedWith(counts[i]), beds[i]);
    Bed without;
    envFor(BedWith(1, false), without);

    // The references: the settled window with the instrument, and the first frame without it.
    const std::vector<Frame> plain = Frames(screen, program, without.env.data(), stillMs);
    const std::vector<Frame> with = Frames(screen, program, beds[0].env.data(), stillMs);
    if (plain.empty() || with.empty())
    {
        std::fprintf(stderr, "ScreenProbe: no window to take the references from\n");
        return 1;
    }
    const size_t width = with.back().width;
    const std::vector<size_t> rows =
        RowsThatDiffer(with.back().pixels, plain.front().pixels, width);
    if (rows.empty())
    {
        std::fprintf(stderr, "ScreenProbe: the window looks the same with and without\n");
        return 1;
    }
    auto isRight = [&](const std::vector<unsigned long>& pixels)
    {
        if (pixels.size() != with.back().pixels.size())
            return false;
        size_t same = 0;
        for (size_t row : rows)
            same += std::equal(pixels.begin() + row * width, pixels.begin() + (row + 1) * width,
                               with.back().pixels.begin() + row * width)
                        ? 1
                        : 0;
        return same * 2 > rows.size();
    };

    std::vector<std::vector<double>> first(counts.size()), right(counts.size());
    std::vector<int> rightFirst(counts.size(), 0), wrong(counts.size(), 0);
    for (int round = 0; round < runs; ++round)
        for (size_t k = 0; k < counts.size(); ++k)
        {
            const size_t i = (k + size_t(round)) % counts.size();
            const std::vector<Frame> frames = Frames(screen, program, beds[i].env.data(), stillMs);
            double firstMs = Missing, rightMs = Missing;
            if (!frames.empty())
                firstMs = frames[0].ms;
            for (const Frame& frame : frames)
                if (isRight(frame.pixels))
                {
                    rightMs = frame.ms;
                    break;
                }
            first[i].push_back(firstMs);
            right[i].push_back(rightMs);
            if (!frames.empty() && isRight(frames[0].pixels))
                ++rightFirst[i];
            if (std::isnan(rightMs))
                ++wrong[i];
        }
    for (size_t i = 0; i < counts.size(); ++i)
    {
        std::vector<double> ratios;
        for (size_t r = 0; r < right[i].size(); ++r)
            if (!std::isnan(right[i][r]) && !std::isnan(right[0][r]) && right[0][r] > 0)
                ratios.push_back(right[i][r] / right[0][r]);
        const std::vector<double> f = Present(first[i]), g = Present(right[i]);
        std::printf("status %d %zu %.2f %.2f %.2f %.2f %.3f %.3f %d %d\n", counts[i], f.size(),
                    Quantile(f, 0.5), Quantile(f, 0.9), Quantile(g, 0.5), Quantile(g, 0.9),
                    Quantile(ratios, 0.5), Quantile(ratios, 0.9), rightFirst[i], wrong[i]);
    }
    for (Bed& bed : beds)
        g_object_unref(bed.bed);
    g_object_unref(without.bed);
    return 0;
}
#endif

} // namespace

int main(int argc, char** argv)
{
    {
        char self[4096] = {};
        const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
        const std::string path = n > 0 ? std::string(self, size_t(n)) : std::string();
        g_peakMemory = path.substr(0, path.rfind('/') + 1) + "peak-memory";
    }
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "startup" && argc > 3)
    {
        std::vector<Program> programs;
        for (int i = 3; i < argc; ++i)
            programs.push_back(ParseProgram(argv[i]));
        return RunStartup(std::atoi(argv[2]), programs);
    }
    if (mode == "fresh" && argc == 3)
        return RunFresh(ParseProgram(argv[2]));
    if (mode == "second" && argc > 3)
    {
        std::vector<Program> programs;
        for (int i = 3; i < argc; ++i)
            programs.push_back(ParseProgram(argv[i]));
        return RunSecond(std::atoi(argv[2]), programs);
    }
    if (mode == "agent" && argc == 6)
        return RunAgent(std::atoi(argv[2]), argv[3], argv[4], argv[5]);
    if (mode == "startup-usb" && argc == 6)
    {
#ifdef ZEL_BENCH_UMOCKDEV
        if (!std::getenv("ZEL_PROBE_UNDER_PRELOAD"))
        {
            setenv("ZEL_PROBE_UNDER_PRELOAD", "1", 1);
            std::vector<char*> again = {const_cast<char*>("umockdev-wrapper")};
            for (int i = 0; i < argc; ++i)
                again.push_back(argv[i]);
            again.push_back(nullptr);
            execvp("umockdev-wrapper", again.data());
            std::fprintf(stderr, "ScreenProbe: umockdev-wrapper did not start\n");
            return 2;
        }
        std::vector<UMockdevTestbed*> beds;
        std::vector<Program> programs;
        std::stringstream counts(argv[3]);
        std::string count;
        while (std::getline(counts, count, ','))
        {
            UMockdevTestbed* bed = BedWith(std::atoi(count.c_str()));
            beds.push_back(bed);
            const std::string dir =
                std::string("UMOCKDEV_DIR=") + umockdev_testbed_get_root_dir(bed);
            programs.push_back({"base-" + count, 16, {argv[5]}, {dir}, {}, {}});
            programs.push_back({"usb-" + count, 16, {argv[4]}, {dir}, {}, {}});
        }
        const std::string header =
            std::getenv("ZEL_BENCH_HEADER") ? std::getenv("ZEL_BENCH_HEADER") : "";
        for (Program& program : programs)
            if (program.label.rfind("base-", 0) == 0 && !header.empty())
                program.command.push_back(header);
        const int result = RunStartup(std::atoi(argv[2]), programs);
        for (UMockdevTestbed* bed : beds)
            g_object_unref(bed);
        return result;
#else
        std::fprintf(stderr, "ScreenProbe: built without umockdev\n");
        return 2;
#endif
    }
    if (mode == "status-usb" && argc == 6)
    {
#ifdef ZEL_BENCH_UMOCKDEV
        if (!std::getenv("ZEL_PROBE_UNDER_PRELOAD"))
        {
            setenv("ZEL_PROBE_UNDER_PRELOAD", "1", 1);
            std::vector<char*> again = {const_cast<char*>("umockdev-wrapper")};
            for (int i = 0; i < argc; ++i)
                again.push_back(argv[i]);
            again.push_back(nullptr);
            execvp("umockdev-wrapper", again.data());
            std::fprintf(stderr, "ScreenProbe: umockdev-wrapper did not start\n");
            return 2;
        }
        return RunStatus(std::atoi(argv[2]), argv[3], argv[4], std::atoi(argv[5]));
#else
        std::fprintf(stderr, "ScreenProbe: built without umockdev\n");
        return 2;
#endif
    }
    if (mode == "floor" && argc > 6 && std::strcmp(argv[2], "sim") == 0)
    {
        SimContext sim{argv[5]};
        return RunFloor("sim", std::atoi(argv[3]), argv[4], Rest(argc, argv, 6), SimChange, &sim);
    }
    if (mode == "floor" && argc > 5 && std::strcmp(argv[2], "usb") == 0)
    {
#ifdef ZEL_BENCH_UMOCKDEV
        if (!std::getenv("ZEL_PROBE_UNDER_PRELOAD"))
        {
            setenv("ZEL_PROBE_UNDER_PRELOAD", "1", 1);
            // The test bed's own uevents need its libudev redirected as well: the probe runs
            // under umockdev's preload, and the program it starts inherits it, as under
            // umockdev-wrapper.
            std::vector<char*> again = {const_cast<char*>("umockdev-wrapper")};
            for (int i = 0; i < argc; ++i)
                again.push_back(argv[i]);
            again.push_back(nullptr);
            execvp("umockdev-wrapper", again.data());
            std::fprintf(stderr, "ScreenProbe: umockdev-wrapper did not start\n");
            return 2;
        }
        UsbContext usb;
        usb.testbed = umockdev_testbed_new();
        const int result =
            RunFloor("usb", std::atoi(argv[3]), argv[4], Rest(argc, argv, 5), UsbChange, &usb);
        g_object_unref(usb.testbed);
        return result;
#else
        std::fprintf(stderr, "ScreenProbe: built without umockdev\n");
        return 2;
#endif
    }
    std::fprintf(stderr, "usage: see the comment at the top of bench/ScreenProbe.cpp\n");
    return 2;
}
