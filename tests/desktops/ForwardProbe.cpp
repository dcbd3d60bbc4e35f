// Measures from outside how long a window takes to come forward: runs a command (the plug-in or
// unplug) and waits until the window manager shows the window restored, on top of every other
// client and active (or, with --without-focus, restored and on top while another window keeps the
// focus). Waits on the X connection for the manager's property changes; nothing polls. Runs on
// the display in DISPLAY.
//
//   forward-probe [--without-focus] WINDOW SECONDS COMMAND [ARG...]
//       prints the milliseconds from starting COMMAND to the window in front; exits 1, printing
//       "missed", when it is not in front within SECONDS, and 2 when it already was.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace
{

// The 32-bit items of a property, empty when it is not set.
std::vector<unsigned long> Property(Display* display, Window window, Atom name, Atom type)
{
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(display, window, name, 0, 4096, False, type, &actualType, &format,
                           &count, &after, &data) == Success &&
        data && format == 32)
    {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    if (data)
        XFree(data);
    return items;
}

struct Atoms
{
    Atom wmState, stacking, active;
};

bool InFront(Display* display, Window window, const Atoms& atoms, bool withFocus)
{
    const Window root = DefaultRootWindow(display);
    const auto state = Property(display, window, atoms.wmState, atoms.wmState);
    const auto stacking = Property(display, root, atoms.stacking, XA_WINDOW);
    const auto active = Property(display, root, atoms.active, XA_WINDOW);
    const long normalState = 1;
    const bool focused = !active.empty() && active[0] == window;
    return !state.empty() && state[0] == normalState && !stacking.empty() &&
           stacking.back() == window && focused == withFocus;
}

} // namespace

int main(int argc, char** argv)
{
    const bool withFocus = !(argc > 1 && std::strcmp(argv[1], "--without-focus") == 0);
    if (!withFocus)
    {
        --argc;
        ++argv;
    }
    if (argc < 4)
    {
        std::fprintf(stderr, "usage: forward-probe [--without-focus] WINDOW SECONDS COMMAND...\n");
        return 2;
    }
    const Window window = std::strtoul(argv[1], nullptr, 0);
    const double seconds = std::atof(argv[2]);
    Display* display = XOpenDisplay(nullptr);
    if (!display)
    {
        std::fprintf(stderr, "cannot open the display\n");
        return 2;
    }
    const Atoms atoms{XInternAtom(display, "WM_STATE", False),
                      XInternAtom(display, "_NET_CLIENT_LIST_STACKING", False),
                      XInternAtom(display, "_NET_ACTIVE_WINDOW", False)};
    XSelectInput(display, DefaultRootWindow(display), PropertyChangeMask);
    XSelectInput(display, window, PropertyChangeMask | StructureNotifyMask);
    XSync(display, False);
    if (InFront(display, window, atoms, withFocus))
    {
        std::fprintf(stderr, "the window is in front already\n");
        return 2;
    }

    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const Clock::time_point deadline =
        start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    pid_t child = 0;
    if (posix_spawnp(&child, argv[3], nullptr, nullptr, argv + 3, environ) != 0)
    {
        std::fprintf(stderr, "cannot start %s\n", argv[3]);
        return 2;
    }
    bool inFront = false;
    for (;;)
    {
        inFront = InFront(display, window, atoms, withFocus);
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (inFront || left <= 0)
            break;
        // Reading the properties may have queued events already read from the connection.
        if (XPending(display) == 0)
        {
            pollfd descriptor{ConnectionNumber(display), POLLIN, 0};
            poll(&descriptor, 1, static_cast<int>(left));
        }
        while (XPending(display))
        {
            XEvent event;
            XNextEvent(display, &event);
        }
    }
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    int status = 0;
    waitpid(child, &status, 0);
    XCloseDisplay(display);
    if (!inFront)
    {
        std::printf("missed\n");
        return 1;
    }
    std::printf("%.1f\n", ms);
    return 0;
}
