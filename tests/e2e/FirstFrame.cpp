// first-frame OUT.ppm TITLE: on the display in DISPLAY, waits for the next top-level window titled
// TITLE and writes the first frame that the X server shows of it (its pixels read back at its
// first damage once it is viewable) to OUT.ppm, then prints the window's id and where that frame
// showed on the screen ("0x1c00007 410 332": the window's upper-left corner). Prints "ready" once
// it watches, so that the program is started only then. The server is grabbed while the window is
// read, so that its program cannot paint over what the damage reported. Ends with status 1 when no
// such window showed within 20 seconds.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <set>
#include <vector>

#include <poll.h>

namespace
{

int IgnoreXErrors(Display*, XErrorEvent*)
{
    // Windows come and go while they are watched; requests on a window gone fail harmlessly.
    return 0;
}

bool IsTitled(Display* display, Window window, const char* title)
{
    char* name = nullptr;
    const bool titled = XFetchName(display, window, &name) && name && std::strcmp(name, title) == 0;
    if (name)
        XFree(name);
    return titled;
}

// Reads the window while the server is grabbed, and where it is; false when it is not viewable
// yet.
bool WriteFrame(Display* display, Window window, const char* path, int& left, int& top)
{
    XWindowAttributes attributes;
    Window child = None;
    if (!XGetWindowAttributes(display, window, &attributes) || attributes.map_state != IsViewable ||
        attributes.c_class != InputOutput ||
        !XTranslateCoordinates(display, window, attributes.root, 0, 0, &left, &top, &child))
        return false;
    XImage* image =
        XGetImage(display, window, 0, 0, attributes.width, attributes.height, AllPlanes, ZPixmap);
    if (!image)
        return false;
    FILE* out = std::fopen(path, "wb");
    if (!out)
    {
        XDestroyImage(image);
        return false;
    }
    std::fprintf(out, "P6\n%d %d\n255\n", attributes.width, attributes.height);
    for (int y = 0; y < attributes.height; ++y)
        for (int x = 0; x < attributes.width; ++x)
        {
            const unsigned long pixel = XGetPixel(image, x, y);
            const unsigned char rgb[3] = {static_cast<unsigned char>(pixel >> 16),
                                          static_cast<unsigned char>(pixel >> 8),
                                          static_cast<unsigned char>(pixel)};
            std::fwrite(rgb, 1, 3, out);
        }
    XDestroyImage(image);
    return std::fclose(out) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: first-frame OUT.ppm TITLE\n");
        return 2;
    }
    Display* display = XOpenDisplay(nullptr);
    int damageEvent = 0, damageError = 0;
    if (!display || !XDamageQueryExtension(display, &damageEvent, &damageError))
    {
        std::fprintf(stderr, "first-frame: no X display with the DAMAGE extension\n");
        return 2;
    }
    XSetErrorHandler(IgnoreXErrors);
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False);
    std::printf("ready\n");
    std::fflush(stdout);

    std::set<Window> watched;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < end)
    {
        if (!XPending(display))
        {
            pollfd descriptor = {ConnectionNumber(display), POLLIN, 0};
            poll(&descriptor, 1, 50);
            continue;
        }
        XEvent event;
        XNextEvent(display, &event);
        if (event.type == CreateNotify && !event.xcreatewindow.override_redirect &&
            watched.insert(event.xcreatewindow.window).second)
        {
            XDamageCreate(display, event.xcreatewindow.window, XDamageReportNonEmpty);
            continue;
        }
        if (event.type != damageEvent + XDamageNotify)
            continue;
        const auto& damage = reinterpret_cast<const XDamageNotifyEvent&>(event);
        XDamageSubtract(display, damage.damage, None, None);
        XGrabServer(display);
        int left = 0, top = 0;
        const bool written = IsTitled(display, damage.drawable, argv[2]) &&
                             WriteFrame(display, damage.drawable, argv[1], left, top);
        XUngrabServer(display);
        XSync(display, False);
        if (written)
        {
            std::printf("0x%lx %d %d\n", damage.drawable, left, top);
            XCloseDisplay(display);
            return 0;
        }
    }
    std::fprintf(stderr, "first-frame: no window titled %s showed\n", argv[2]);
    XCloseDisplay(display);
    return 1;
}
