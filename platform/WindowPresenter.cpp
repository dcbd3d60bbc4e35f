#include "platform/WindowPresenter.h"

#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif
#ifdef GDK_WINDOWING_X11
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/gdkx.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Platform
{

namespace
{

// Long enough for every window manager to have answered an activation request, short enough
// that a refused window is marked before the user wonders where it went.
const guint AttentionCheckMs = 500;

// The X server's current time, or GDK_CURRENT_TIME when the window is not on X11.
guint32 ServerTime(GtkWidget* widget)
{
#ifdef GDK_WINDOWING_X11
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    if (gdkWindow && GDK_IS_X11_WINDOW(gdkWindow))
        return gdk_x11_get_server_time(gdkWindow);
#else
    (void)widget;
#endif
    return GDK_CURRENT_TIME;
}

// Whether the desktop has made the window its active one: on X11 as the window manager says on
// the root window (GTK's own flag does not follow it under the toolkit), elsewhere as GTK knows.
bool IsActiveWindow(GtkWidget* widget)
{
#ifdef GDK_WINDOWING_X11
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    if (gdkWindow && GDK_IS_X11_WINDOW(gdkWindow))
    {
        Display* display = GDK_WINDOW_XDISPLAY(gdkWindow);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        bool active = false;
        if (XGetWindowProperty(display, DefaultRootWindow(display),
                               XInternAtom(display, "_NET_ACTIVE_WINDOW", False), 0, 1, False,
                               XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
            data && format == 32 && count == 1)
            active = *reinterpret_cast<const Window*>(data) == GDK_WINDOW_XID(gdkWindow);
        if (data)
            XFree(data);
        return active;
    }
#endif
    return gtk_window_is_active(GTK_WINDOW(widget));
}

const char* const ActivationsKey = "zel-activations";

// How often the window has been activated, counted from 1 once counting has begun.
guint Activations(wxTopLevelWindow& window)
{
    return GPOINTER_TO_UINT(g_object_get_data(G_OBJECT(window.GetHandle()), ActivationsKey));
}

void CountActivations(wxTopLevelWindow& window)
{
    if (Activations(window))
        return;
    g_object_set_data(G_OBJECT(window.GetHandle()), ActivationsKey, GUINT_TO_POINTER(1));
    window.Bind(wxEVT_ACTIVATE,
                [&window](wxActivateEvent& event)
                {
                    if (event.GetActive())
                        g_object_set_data(G_OBJECT(window.GetHandle()), ActivationsKey,
                                          GUINT_TO_POINTER(Activations(window) + 1));
                    event.Skip();
                });
}

const char* const PendingCheckKey = "zel-attention-check";

// The look at whether a request to come forward was granted, pending for one window.
struct AttentionCheck
{
    wxWeakRef<wxTopLevelWindow> window;
    guint activationsBefore;
};

gboolean CheckAttention(gpointer data)
{
    const auto* check = static_cast<const AttentionCheck*>(data);
    wxTopLevelWindow* window = check->window.get();
    if (window)
        g_object_steal_data(G_OBJECT(window->GetHandle()), PendingCheckKey);
    // Activated since the request, even if the user has turned to something else already, is
    // granted. The toolkit's attention request stays until the window is activated.
    if (window && window->IsShown() && Activations(*window) == check->activationsBefore &&
        !IsActiveWindow(static_cast<GtkWidget*>(window->GetHandle())))
        window->RequestUserAttention(wxUSER_ATTENTION_ERROR);
    return G_SOURCE_REMOVE;
}

void ForgetCheck(gpointer data)
{
    delete static_cast<AttentionCheck*>(data);
}

void ForgetWindow(gpointer data)
{
    delete static_cast<wxWeakRef<wxTopLevelWindow>*>(data);
}

// The check may have run already when the window ends.
void RemoveSource(gpointer id)
{
    if (GSource* source = g_main_context_find_source_by_id(nullptr, GPOINTER_TO_UINT(id)))
        g_source_destroy(source);
}

// One check per window, from the latest request: a storm of requests must not leave a storm of
// checks behind it.
void ScheduleAttentionCheck(wxTopLevelWindow& window)
{
    CountActivations(window);
    const guint id =
        g_timeout_add_full(G_PRIORITY_DEFAULT, AttentionCheckMs, CheckAttention,
                           new AttentionCheck{&window, Activations(window)}, ForgetCheck);
    // Replacing the pending one removes it; so does the window's end.
    g_object_set_data_full(G_OBJECT(window.GetHandle()), PendingCheckKey, GUINT_TO_POINTER(id),
                           RemoveSource);
}

void PresentWithServerTime(wxTopLevelWindow& window)
{
    GtkWidget* widget = static_cast<GtkWidget*>(window.GetHandle());
    gtk_window_present_with_time(GTK_WINDOW(widget), ServerTime(widget));
    ScheduleAttentionCheck(window);
}

// Other programs may have had input since the window was given its user time: asking again
// once the manager has mapped it, with a time later than theirs, still brings it forward.
gboolean OnFirstMap(GtkWidget* widget, GdkEvent*, gpointer data)
{
    // Disconnecting deletes `data`.
    wxTopLevelWindow* window = static_cast<wxWeakRef<wxTopLevelWindow>*>(data)->get();
    g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(OnFirstMap), data);
    if (window)
        PresentWithServerTime(*window);
    return FALSE;
}

void ForgetWindowClosure(gpointer data, GClosure*)
{
    ForgetWindow(data);
}

// A window the manager maps with the X server's current time as its user time is given the
// focus by managers that compare it with the focused window's.
void SetServerUserTime(GtkWidget* widget, gpointer)
{
#ifdef GDK_WINDOWING_X11
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    if (gdkWindow && GDK_IS_X11_WINDOW(gdkWindow))
        gdk_x11_window_set_user_time(gdkWindow, gdk_x11_get_server_time(gdkWindow));
#else
    (void)widget;
#endif
}

} // namespace

void PresentWindow(wxTopLevelWindow& window)
{
    GtkWidget* widget = static_cast<GtkWidget*>(window.GetHandle());
    if (!widget || !GTK_IS_WINDOW(widget))
    {
        window.Show(true);
        window.Raise();
        return;
    }
    GtkWindow* gtkWindow = GTK_WINDOW(widget);
    // Asked only when the desktop has dropped it: every request is a message to the manager.
    GdkWindow* state = gtk_widget_get_window(widget);
    if (!state || !(gdk_window_get_state(state) & GDK_WINDOW_STATE_ABOVE))
        gtk_window_set_keep_above(gtkWindow, TRUE);
    if (!window.IsShown())
    {
        // The user time is set as the window is made, by the toolkit's own show: realising it
        // here ahead of the toolkit left its layout behind the content's later changes.
        if (gtk_widget_get_realized(widget))
            SetServerUserTime(widget, nullptr);
        else
            g_signal_connect(widget, "realize", G_CALLBACK(SetServerUserTime), nullptr);
        g_signal_connect_data(widget, "map-event", G_CALLBACK(OnFirstMap),
                              new wxWeakRef<wxTopLevelWindow>(&window), ForgetWindowClosure,
                              GConnectFlags(0));
        window.Show(true);
        return;
    }
    // Also restores a minimised window: the activation request asks the manager to, and a
    // manager that unmapped it maps it again on the map that presenting makes.
    PresentWithServerTime(window);
}

bool HasClientSideDecorations(const wxTopLevelWindow& window)
{
    auto* widget = static_cast<GtkWidget*>(window.GetHandle());
    return widget && gtk_style_context_has_class(gtk_widget_get_style_context(widget), "csd");
}

void ReportWaylandFallback()
{
#ifdef GDK_WINDOWING_WAYLAND
    static bool said = false;
    const char* backends = std::getenv("GDK_BACKEND");
    GdkDisplay* display = gdk_display_get_default();
    if (said || !backends || std::strncmp(backends, "x11,", 4) != 0 || !display ||
        !GDK_IS_WAYLAND_DISPLAY(display))
        return;
    said = true;
    const char* x = std::getenv("DISPLAY");
    std::fprintf(stderr,
                 "zel-meridan: the X display \"%s\" refused the connection, so the window opens on "
                 "Wayland, where it cannot stay above other windows or come forward by itself\n",
                 x ? x : "");
#endif
}

} // namespace Platform
