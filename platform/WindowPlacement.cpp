#include "platform/WindowPlacement.h"

#include <wx/toplevel.h>

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#endif

#include <algorithm>

namespace Platform
{

namespace
{

GtkWindow* GtkWindowOf(const wxTopLevelWindow& window)
{
    auto* widget = static_cast<GtkWidget*>(window.GetHandle());
    return widget && GTK_IS_WINDOW(widget) ? GTK_WINDOW(widget) : nullptr;
}

// What the window manager puts around a window (left, right, top, bottom), and where the frame
// is to be centred: kept on the window until it is mapped.
struct PendingCentre
{
    wxRect area;
    int extents[4] = {0, 0, 0, 0};
};

const char* const PendingCentreKey = "zel-pending-centre";

#ifdef GDK_WINDOWING_X11
bool ReadFrameExtents(Display* x, Window window, Atom property, int extents[4])
{
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    const bool read = XGetWindowProperty(x, window, property, 0, 4, False, XA_CARDINAL, &type,
                                         &format, &count, &after, &data) == Success &&
                      data && format == 32 && count == 4;
    if (read)
        for (int i = 0; i < 4; ++i)
            extents[i] = int(reinterpret_cast<const long*>(data)[i]);
    if (data)
        XFree(data);
    return read;
}
#endif

// Long enough for any window manager to answer at once, short enough that a manager that never
// answers delays the first show only a little.
const int FrameExtentsWaitMs = 200;

// Asks the window manager what it will put around a normal top-level window, resizable or
// not, as the desktop's window-manager hints provide for placing a window before it is shown.
// Asked for a stand-in window of the same kind on a connection of its own: the window itself is
// not made yet (making it ahead of the toolkit's show leaves the toolkit's layout behind), and
// the answer is not taken from the toolkit's connection.
bool AskFrameExtents(GdkDisplay* display, bool resizable, int extents[4])
{
#ifdef GDK_WINDOWING_X11
    if (!GDK_IS_X11_DISPLAY(display) ||
        !gdk_x11_screen_supports_net_wm_hint(
            gdk_display_get_default_screen(display),
            gdk_atom_intern_static_string("_NET_REQUEST_FRAME_EXTENTS")))
        return false;
    Display* x = XOpenDisplay(DisplayString(GDK_DISPLAY_XDISPLAY(display)));
    if (!x)
        return false;
    const Window root = DefaultRootWindow(x);
    const Window window = XCreateSimpleWindow(x, root, 0, 0, 100, 100, 0, 0, 0);
    XSelectInput(x, window, PropertyChangeMask);
    // Managers leave the resize handles off a window that cannot be resized.
    XSizeHints* hints = XAllocSizeHints();
    if (hints && !resizable)
    {
        hints->flags = PMinSize | PMaxSize;
        hints->min_width = hints->max_width = 100;
        hints->min_height = hints->max_height = 100;
        XSetWMNormalHints(x, window, hints);
    }
    if (hints)
        XFree(hints);
    Atom normal = XInternAtom(x, "_NET_WM_WINDOW_TYPE_NORMAL", False);
    XChangeProperty(x, window, XInternAtom(x, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, reinterpret_cast<unsigned char*>(&normal), 1);
    const Atom property = XInternAtom(x, "_NET_FRAME_EXTENTS", False);
    XEvent request = {};
    request.xclient.type = ClientMessage;
    request.xclient.window = window;
    request.xclient.message_type = XInternAtom(x, "_NET_REQUEST_FRAME_EXTENTS", False);
    request.xclient.format = 32;
    XSendEvent(x, root, False, SubstructureRedirectMask | SubstructureNotifyMask, &request);
    XFlush(x);
    const gint64 deadline = g_get_monotonic_time() + FrameExtentsWaitMs * 1000;
    bool known = false;
    while (!(known = ReadFrameExtents(x, window, property, extents)))
    {
        const gint64 left = (deadline - g_get_monotonic_time()) / 1000;
        if (left <= 0)
            break;
        // Woken by the property's change, or by anything else on the connection.
        GPollFD descriptor = {ConnectionNumber(x), G_IO_IN, 0};
        if (!XPending(x) && g_poll(&descriptor, 1, int(left)) <= 0)
            continue;
        while (XPending(x))
        {
            XEvent event;
            XNextEvent(x, &event);
        }
    }
    XDestroyWindow(x, window);
    XCloseDisplay(x);
    return known;
#else
    (void)display;
    (void)resizable;
    (void)extents;
    return false;
#endif
}

void RequestCentre(GtkWindow* window, const PendingCentre& centre)
{
    int width = 0, height = 0;
    gtk_window_get_size(window, &width, &height);
    const int* e = centre.extents;
    const wxRect& area = centre.area;
    // The manager puts the frame's top-left corner where the window is asked to go.
    gtk_window_move(window, area.x + (area.width - (width + e[0] + e[1])) / 2,
                    area.y + (area.height - (height + e[2] + e[3])) / 2);
}

gboolean OnMapped(GtkWidget* widget, GdkEvent*, gpointer)
{
    g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(OnMapped), nullptr);
    g_object_set_data(G_OBJECT(widget), PendingCentreKey, nullptr);
    gtk_window_set_gravity(GTK_WINDOW(widget), GDK_GRAVITY_NORTH_WEST);
    return FALSE;
}

void ForgetCentre(gpointer data)
{
    delete static_cast<PendingCentre*>(data);
}

} // namespace

bool CentreWhenMapped(wxTopLevelWindow& window, const wxRect& area)
{
    GtkWindow* gtkWindow = GtkWindowOf(window);
    if (!gtkWindow || gtk_widget_get_mapped(GTK_WIDGET(gtkWindow)))
        return false;
    GtkWidget* widget = GTK_WIDGET(gtkWindow);
    auto* waiting =
        static_cast<PendingCentre*>(g_object_get_data(G_OBJECT(widget), PendingCentreKey));
    auto* centre = new PendingCentre;
    centre->area = area;
    if (waiting)
        std::copy(waiting->extents, waiting->extents + 4, centre->extents);
    else
    {
        // A window without a title bar gets no frame from the manager.
        if (window.HasFlag(wxCAPTION) &&
            !AskFrameExtents(gtk_widget_get_display(widget), window.HasFlag(wxRESIZE_BORDER),
                             centre->extents))
            gtk_window_set_gravity(gtkWindow, GDK_GRAVITY_CENTER);
        g_signal_connect(widget, "map-event", G_CALLBACK(OnMapped), nullptr);
    }
    g_object_set_data_full(G_OBJECT(widget), PendingCentreKey, centre, ForgetCentre);
    RequestCentre(gtkWindow, *centre);
    return true;
}

bool UpdatePendingCentre(wxTopLevelWindow& window)
{
    GtkWindow* gtkWindow = GtkWindowOf(window);
    const auto* centre = gtkWindow ? static_cast<const PendingCentre*>(
                                         g_object_get_data(G_OBJECT(gtkWindow), PendingCentreKey))
                                   : nullptr;
    if (!centre)
        return false;
    RequestCentre(gtkWindow, *centre);
    return true;
}

void MoveToCurrentWorkspace(wxTopLevelWindow& window)
{
#ifdef GDK_WINDOWING_X11
    GtkWindow* gtkWindow = GtkWindowOf(window);
    GdkWindow* gdkWindow = gtkWindow ? gtk_widget_get_window(GTK_WIDGET(gtkWindow)) : nullptr;
    if (!gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow))
        return;
    // A window on all workspaces reads as on 0xFFFFFFFF, and GDK leaves it there.
    if (gdk_x11_window_get_desktop(gdkWindow) !=
        gdk_x11_screen_get_current_desktop(gdk_window_get_screen(gdkWindow)))
        gdk_x11_window_move_to_current_desktop(gdkWindow);
#else
    (void)window;
#endif
}

} // namespace Platform
