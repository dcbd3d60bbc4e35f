/*
 * Answers questions about monitors by asking GDK on each call and keeps nothing between calls. The
 * two helpers report false when the pointer or the active window cannot be had, and UserWorkArea
 * takes that as the cue to try its next source. Monitors are matched by their full geometry, so a
 * pointer resting on a panel still counts, while the rectangle returned is the chosen monitor's
 * work area.
 */
#include "platform/MonitorWorkAreas.h"

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#endif

namespace Platform
{

namespace
{

wxRect ToRect(const GdkRectangle& r)
{
    return wxRect(r.x, r.y, r.width, r.height);
}

// The pointer's position on the screen, when the back end knows it (X11 does, Wayland not).
bool PointerPosition(GdkDisplay* display, wxPoint& position)
{
#ifdef GDK_WINDOWING_X11
    // A build with X11 support can still run on another back end, so the display is tested at run
    // time. A missing seat ends in a null device and false.
    GdkSeat* seat = GDK_IS_X11_DISPLAY(display) ? gdk_display_get_default_seat(display) : nullptr;
    GdkDevice* pointer = seat ? gdk_seat_get_pointer(seat) : nullptr;
    if (!pointer)
        return false;
    gdk_device_get_position(pointer, nullptr, &position.x, &position.y);
    return true;
#else
    (void)display;
    (void)position;
    return false;
#endif
}

// The active window's rectangle on the screen, as the window manager names it.
bool ActiveWindowRect(GdkDisplay* display, wxRect& rect)
{
#ifdef GDK_WINDOWING_X11
    if (!GDK_IS_X11_DISPLAY(display))
        return false;
    Display* x = GDK_DISPLAY_XDISPLAY(display);
    const Window root = DefaultRootWindow(x);
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    Window active = None;
    // Asks for one item at most. Xlib hands format 32 data over as longs, whatever their size, so
    // the item is read as a Window. An absent property still gives Success, but with a count of 0,
    // and `active` stays None.
    if (XGetWindowProperty(x, root, XInternAtom(x, "_NET_ACTIVE_WINDOW", False), 0, 1, False,
                           XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data && format == 32 && count == 1)
        active = *reinterpret_cast<const Window*>(data);
    if (data)
        XFree(data);
    if (active == None)
        return false;
    // The window may be gone by now.
    gdk_x11_display_error_trap_push(display);
    Window ignored = None;
    int left = 0, top = 0;
    unsigned width = 0, height = 0, border = 0, depth = 0;
    // XGetGeometry gives a position relative to the parent, which is often the window manager's
    // frame. The second call overwrites it with the window's origin in root coordinates.
    const bool known =
        XGetGeometry(x, active, &ignored, &left, &top, &width, &height, &border, &depth) &&
        XTranslateCoordinates(x, active, root, 0, 0, &left, &top, &ignored);
    // Both requests wait for their replies, so an error about a vanished window has arrived before
    // the trap is removed.
    gdk_x11_display_error_trap_pop_ignored(display);
    if (!known)
        return false;
    rect = wxRect(left, top, int(width), int(height));
    return true;
#else
    (void)display;
    (void)rect;
    return false;
#endif
}

} // namespace

std::vector<wxRect> MonitorWorkAreas()
{
    std::vector<wxRect> areas;
    GdkDisplay* display = gdk_display_get_default();
    const int count = display ? gdk_display_get_n_monitors(display) : 0;
    for (int i = 0; i < count; ++i)
    {
        GdkRectangle area;
        gdk_monitor_get_workarea(gdk_display_get_monitor(display, i), &area);
        areas.push_back(ToRect(area));
    }
    return areas;
}

wxRect UserWorkArea()
{
    GdkDisplay* display = gdk_display_get_default();
    // Past this check monitor 0 exists, which the last fallback relies on.
    if (!display || gdk_display_get_n_monitors(display) == 0)
        return wxRect();
    const int count = gdk_display_get_n_monitors(display);
    GdkMonitor* chosen = nullptr;
    wxPoint pointer;
    if (PointerPosition(display, pointer))
    {
        // The first match wins where monitors overlap. A pointer in a gap between monitors matches
        // none, and the active window decides.
        for (int i = 0; i < count && !chosen; ++i)
        {
            GdkRectangle geometry;
            gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &geometry);
            if (ToRect(geometry).Contains(pointer))
                chosen = gdk_display_get_monitor(display, i);
        }
    }
    wxRect active;
    if (!chosen && ActiveWindowRect(display, active))
    {
        // Starting from 0 with a strict comparison, a monitor without overlap is never chosen and
        // a tie goes to the earlier one. A window 500 high from x 1500 to 2500 across two monitors
        // 1920 wide scores 210000 and 290000, so the second is chosen.
        long most = 0;
        for (int i = 0; i < count; ++i)
        {
            GdkRectangle geometry;
            gdk_monitor_get_geometry(gdk_display_get_monitor(display, i), &geometry);
            const wxRect overlap = ToRect(geometry).Intersect(active);
            // Widened before multiplying, so that the product is not computed in int.
            const long size = overlap.IsEmpty() ? 0 : long(overlap.width) * overlap.height;
            if (size > most)
            {
                most = size;
                chosen = gdk_display_get_monitor(display, i);
            }
        }
    }
    // GDK may know no primary monitor, hence the further step to monitor 0.
    if (!chosen)
        chosen = gdk_display_get_primary_monitor(display);
    if (!chosen)
        chosen = gdk_display_get_monitor(display, 0);
    GdkRectangle area;
    gdk_monitor_get_workarea(chosen, &area);
    return ToRect(area);
}

} // namespace Platform
