#include "platform/WindowAttention.h"

#include "platform/UserIdleTime.h"
#include "platform/VerboseLog.h"
#include "platform/WaylandActivation.h"

#include <wx/toplevel.h>
#include <wx/weakref.h>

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

// Also takes back the urgency hint on activation: the window has the user's attention then.
void CountActivations(wxTopLevelWindow& window)
{
    if (Activations(window))
        return;
    g_object_set_data(G_OBJECT(window.GetHandle()), ActivationsKey, GUINT_TO_POINTER(1));
    window.Bind(wxEVT_ACTIVATE,
                [&window](wxActivateEvent& event)
                {
                    if (event.GetActive())
                    {
                        g_object_set_data(G_OBJECT(window.GetHandle()), ActivationsKey,
                                          GUINT_TO_POINTER(Activations(window) + 1));
                        gtk_window_set_urgency_hint(GTK_WINDOW(window.GetHandle()), FALSE);
                    }
                    event.Skip();
                });
}

const char* const PendingCheckKey = "zel-attention-check";

// The look at whether a request to come forward was granted, pending for one window.
struct AttentionCheck
{
    wxWeakRef<wxTopLevelWindow> window;
    guint activationsBefore;
    bool askAgain; // once more with a fresh time before marking the window
    std::chrono::milliseconds busyPeriod;
};

gboolean CheckAttention(gpointer data)
{
    const auto* check = static_cast<const AttentionCheck*>(data);
    wxTopLevelWindow* window = check->window.get();
    // Activated since the request, even if the user has turned to something else already, is
    // granted.
    if (!window || !window->IsShown() || Activations(*window) != check->activationsBefore ||
        IsActiveWindow(static_cast<GtkWidget*>(window->GetHandle())))
    {
        if (window)
            g_object_steal_data(G_OBJECT(window->GetHandle()), PendingCheckKey);
        return G_SOURCE_REMOVE;
    }
    // Another program's input between the time fetched and the request reaching the manager
    // makes the request look older than that input: the same request with a later time is not.
    // Unless the user has started typing meanwhile: then they keep the keyboard.
    if (check->askAgain && !IsUserBusy(check->busyPeriod))
    {
        Verbose("the window manager did not activate the window: asking again");
        // Replaces this check, which ends with the source.
        PresentWithServerTime(*window, false, check->busyPeriod);
        return G_SOURCE_REMOVE;
    }
    g_object_steal_data(G_OBJECT(window->GetHandle()), PendingCheckKey);
    Verbose("the window manager did not activate the window: asking for attention");
    MarkUnlessActive(*window);
    return G_SOURCE_REMOVE;
}

void ForgetCheck(gpointer data)
{
    delete static_cast<AttentionCheck*>(data);
}

} // namespace

// The source may have run already when the window ends or the source is replaced.
void RemoveSource(gpointer id)
{
    if (GSource* source = g_main_context_find_source_by_id(nullptr, GPOINTER_TO_UINT(id)))
        g_source_destroy(source);
}

namespace
{

// One check per window, from the latest request: a storm of requests must not leave a storm of
// checks behind it.
void ScheduleAttentionCheck(wxTopLevelWindow& window, bool askAgain,
                            std::chrono::milliseconds busyPeriod)
{
    CountActivations(window);
    const guint id = g_timeout_add_full(
        G_PRIORITY_DEFAULT, AttentionCheckMs, CheckAttention,
        new AttentionCheck{&window, Activations(window), askAgain, busyPeriod}, ForgetCheck);
    // Replacing the pending one removes it; so does the window's end.
    g_object_set_data_full(G_OBJECT(window.GetHandle()), PendingCheckKey, GUINT_TO_POINTER(id),
                           RemoveSource);
}

} // namespace

void PresentWithServerTime(wxTopLevelWindow& window, bool askAgain,
                           std::chrono::milliseconds busyPeriod)
{
    GtkWidget* widget = static_cast<GtkWidget*>(window.GetHandle());
    gtk_window_present_with_time(GTK_WINDOW(widget), ServerTime(widget));
    // GTK asks a Wayland compositor only through a protocol of mutter's own.
    RequestWaylandActivation(gtk_widget_get_window(widget));
    ScheduleAttentionCheck(window, askAgain, busyPeriod);
}

// Whether the user has pressed, clicked or moved the pointer within `busyPeriod`.
bool IsUserBusy(std::chrono::milliseconds busyPeriod)
{
    std::chrono::milliseconds idle{};
    if (busyPeriod.count() <= 0 || !GetUserIdleTime(idle))
    {
        Verbose("the user's idle time is not known: coming forward with the focus");
        return false;
    }
    const bool busy = idle < busyPeriod;
    Verbose("the user was last busy %lld ms ago: coming forward %s the focus",
            static_cast<long long>(idle.count()), busy ? "without" : "with");
    return busy;
}

// Urgent until activated. Not the toolkit's request, which dispatches pending events first. The
// urgency hint is shown by only some managers: the state that taskbars and pagers show is asked
// for as well, and managers drop it once the window is active.
void MarkUnlessActive(wxTopLevelWindow& window)
{
    GtkWidget* widget = static_cast<GtkWidget*>(window.GetHandle());
    if (IsActiveWindow(widget))
        return;
    CountActivations(window);
    gtk_window_set_urgency_hint(GTK_WINDOW(widget), TRUE);
#ifdef GDK_WINDOWING_X11
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    if (!gdkWindow || !GDK_IS_X11_WINDOW(gdkWindow))
        return;
    Display* display = GDK_WINDOW_XDISPLAY(gdkWindow);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = GDK_WINDOW_XID(gdkWindow);
    event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
    event.xclient.format = 32;
    const long add = 1, normalApplication = 1;
    event.xclient.data.l[0] = add;
    event.xclient.data.l[1] = XInternAtom(display, "_NET_WM_STATE_DEMANDS_ATTENTION", False);
    event.xclient.data.l[3] = normalApplication;
    XSendEvent(display, DefaultRootWindow(display), False,
               SubstructureRedirectMask | SubstructureNotifyMask, &event);
#endif
}

} // namespace Platform
