// user-idle MS SECONDS: on the display in DISPLAY, waits until the user has been idle (no key,
// button or pointer movement, as the X server counts it) for MS milliseconds, for at most SECONDS.
// Ends with status 0 once idle that long, 1 when input kept coming, 2 without the screen-saver
// extension. A test plays a user who has left the keyboard with it.
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: user-idle MS SECONDS\n");
        return 2;
    }
    const unsigned long wanted = std::strtoul(argv[1], nullptr, 10);
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::milliseconds(std::strtoul(argv[2], nullptr, 10) * 1000);
    Display* display = XOpenDisplay(nullptr);
    int eventBase = 0, errorBase = 0;
    if (!display || !XScreenSaverQueryExtension(display, &eventBase, &errorBase))
    {
        std::fprintf(stderr, "user-idle: no X display with the screen-saver extension\n");
        return 2;
    }
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    int status = 1;
    while (XScreenSaverQueryInfo(display, DefaultRootWindow(display), info))
    {
        if (info->idle >= wanted)
        {
            status = 0;
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        // Idle from now on, the user has been idle long enough then; input on the way restarts it.
        std::this_thread::sleep_for(std::chrono::milliseconds(wanted - info->idle));
    }
    XFree(info);
    XCloseDisplay(display);
    return status;
}
