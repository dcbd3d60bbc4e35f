/*
 * Asks the X screen-saver extension for the milliseconds since the last input, once the display is
 * known to be X11 and to have the extension; `idle` is written only after the query has succeeded.
 */
#include "platform/UserIdleTime.h"

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_X11
#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <gdk/gdkx.h>
#endif

namespace Platform
{

bool GetUserIdleTime(std::chrono::milliseconds& idle)
{
#ifdef GDK_WINDOWING_X11
    GdkDisplay* display = gdk_display_get_default();
    if (!display || !GDK_IS_X11_DISPLAY(display))
        return false;
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    int eventBase = 0, errorBase = 0;
    if (!XScreenSaverQueryExtension(x, &eventBase, &errorBase))
        return false;
    XScreenSaverInfo* info = XScreenSaverAllocInfo();
    if (!info)
        return false;
    const bool known = XScreenSaverQueryInfo(x, DefaultRootWindow(x), info) != 0;
    if (known)
        idle = std::chrono::milliseconds(info->idle);
    // The structure belongs to the caller, so it is freed after a failed query too.
    XFree(info);
    return known;
#else
    (void)idle;
    return false;
#endif
}

} // namespace Platform
