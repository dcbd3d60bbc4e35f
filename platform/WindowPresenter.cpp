#include "platform/WindowPresenter.h"

#include "platform/UserIdleTime.h"
#include "platform/VerboseLog.h"
#include "platform/WaylandActivation.h"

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

void MarkUnlessActive(wxTopLevelWindow& window);

const char* const PendingCheckKey = "zel-attention-check";

// The look at whether a request to come forward was granted, pending for one window.
struct AttentionCheck
{
    wxWeakRef<wxTopLevelWindow> window;
    guint activationsBefore;
    bool askAgain; // once more with a fresh time before marking the window
    std::chrono::milliseconds busyPeriod;
};

bool IsUserBusy(std::chrono::milliseconds busyPeriod);
void PresentWithServerTime(wxTopLevelWindow& window, bool askAgain,
                           std::chrono::milliseconds busyPeriod);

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

// The source may have run already when the window ends or the source is replaced.
void RemoveSource(gpointer id)
{
    if (GSource* source = g_main_context_find_source_by_id(nullptr, GPOINTER_TO_UINT(id)))
        g_source_destroy(source);
}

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

void PresentWithServerTime(wxTopLevelWindow& window, bool askAgain,
                           std::chrono::milliseconds busyPeriod)
{
    GtkWidget* widget = static_cast<GtkWidget*>(window.GetHandle());
    gtk_window_present_with_time(GTK_WINDOW(widget), ServerTime(widget));
    // GTK asks a Wayland compositor only through a protocol of mutter's own.
    RequestWaylandActivation(gtk_widget_get_window(widget));
    ScheduleAttentionCheck(window, askAgain, busyPeriod);
}

void RequestKeepAbove(GtkWidget* widget)
{
    // Asked only when the desktop has dropped it: every request is a message to the manager.
    GdkWindow* state = gtk_widget_get_window(widget);
    if (!state || !(gdk_window_get_state(state) & GDK_WINDOW_STATE_ABOVE))
        gtk_window_set_keep_above(GTK_WINDOW(widget), TRUE);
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

// A window to be presented again once mapped.
struct FirstMap
{
    wxWeakRef<wxTopLevelWindow> window;
    std::chrono::milliseconds busyPeriod;
};

void ForgetFirstMap(gpointer data, GClosure*)
{
    delete static_cast<FirstMap*>(data);
}

// A window mapped without the focus: later maps (the user's own restore) may take it again, and
// a window mapped anew has lost the keep-above state the manager held for it.
gboolean OnMappedWithoutFocus(GtkWidget* widget, GdkEvent*, gpointer data)
{
    g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(OnMappedWithoutFocus),
                                         data);
    gtk_window_set_focus_on_map(GTK_WINDOW(widget), TRUE);
    // The toolkit still holds the state from before, which would spare the request.
    gtk_window_set_keep_above(GTK_WINDOW(widget), TRUE);
    return FALSE;
}

// The next map carries a user time of 0: every manager maps such a window without the focus.
void MapNextWithoutFocus(GtkWidget* widget)
{
    gtk_window_set_focus_on_map(GTK_WINDOW(widget), FALSE);
    g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(OnMappedWithoutFocus),
                                         nullptr);
    g_signal_connect(widget, "map-event", G_CALLBACK(OnMappedWithoutFocus), nullptr);
}

// Restoring a minimised window in place activates it under openbox and Xfwm4 and is refused
// under mutter; mapped anew as a window that does not want the focus, it comes back unfocused
// under every manager. Where the user put it is kept.
void RestoreWithoutFocus(wxTopLevelWindow& window)
{
    GtkWidget* widget = static_cast<GtkWidget*>(window.GetHandle());
    GtkWindow* gtkWindow = GTK_WINDOW(widget);
    gint x = 0, y = 0;
    gtk_window_get_position(gtkWindow, &x, &y);
    gtk_widget_hide(widget);
    gtk_window_move(gtkWindow, x, y);
    // Unmapped, this only clears the toolkit's own flag, which would map it minimised again.
    gtk_window_deiconify(gtkWindow);
    MapNextWithoutFocus(widget);
    gtk_widget_show(widget);
}

// KWin restores a minimised window in place without the focus when its user time is 0, and sooner
// than it maps one anew.
bool RestoresInPlaceWithoutFocus(GdkWindow* gdkWindow)
{
#ifdef GDK_WINDOWING_X11
    if (GDK_IS_X11_WINDOW(gdkWindow))
        return std::strcmp(gdk_x11_screen_get_window_manager_name(gdk_window_get_screen(gdkWindow)),
                           "KWin") == 0;
#else
    (void)gdkWindow;
#endif
    return false;
}

// A shown window is above other programs' already, being kept above: raising it as well would
// hand it the focus under Xfwm4.
void ComeForwardWithoutFocus(wxTopLevelWindow& window)
{
    GtkWidget* widget = static_cast<GtkWidget*>(window.GetHandle());
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    if (gdkWindow && (gdk_window_get_state(gdkWindow) & GDK_WINDOW_STATE_ICONIFIED))
    {
        if (RestoresInPlaceWithoutFocus(gdkWindow))
        {
#ifdef GDK_WINDOWING_X11
            gdk_x11_window_set_user_time(gdkWindow, 0);
#endif
            gtk_window_deiconify(GTK_WINDOW(widget));
        }
        else
            RestoreWithoutFocus(window);
    }
    MarkUnlessActive(window);
}

// A window already shown, once what is pending has been painted.
struct PendingPresent
{
    wxWeakRef<wxTopLevelWindow> window;
    std::chrono::milliseconds busyPeriod;
};

const char* const PendingPresentKey = "zel-pending-present";

void PresentShownWindow(wxTopLevelWindow& window, std::chrono::milliseconds busyPeriod)
{
    GtkWidget* widget = static_cast<GtkWidget*>(window.GetHandle());
    RequestKeepAbove(widget);
    if (IsUserBusy(busyPeriod))
    {
        ComeForwardWithoutFocus(window);
        return;
    }
    // Presenting restores a minimised window too, but a manager that unmapped it is quicker to
    // map it again on a request to map it.
    GdkWindow* gdkWindow = gtk_widget_get_window(widget);
    if (gdkWindow && (gdk_window_get_state(gdkWindow) & GDK_WINDOW_STATE_ICONIFIED))
        gtk_window_deiconify(GTK_WINDOW(widget));
    PresentWithServerTime(window, true, busyPeriod);
}

gboolean PresentPending(gpointer data)
{
    const auto* pending = static_cast<const PendingPresent*>(data);
    wxTopLevelWindow* window = pending->window.get();
    if (!window)
        return G_SOURCE_REMOVE;
    const std::chrono::milliseconds busyPeriod = pending->busyPeriod;
    // Frees `pending`.
    g_object_set_data(G_OBJECT(window->GetHandle()), PendingPresentKey, nullptr);
    if (window->IsShown())
        PresentShownWindow(*window, busyPeriod);
    return G_SOURCE_REMOVE;
}

void ForgetPending(gpointer data)
{
    delete static_cast<PendingPresent*>(data);
}

void SchedulePresent(wxTopLevelWindow& window, std::chrono::milliseconds busyPeriod)
{
    GObject* object = G_OBJECT(window.GetHandle());
    if (auto* pending = static_cast<PendingPresent*>(g_object_get_data(object, PendingPresentKey)))
    {
        pending->busyPeriod = busyPeriod;
        return;
    }
    auto* pending = new PendingPresent{&window, busyPeriod};
    // Below the toolkit's redraw: a paint that is due goes first.
    const guint id = g_idle_add_full(GDK_PRIORITY_REDRAW + 1, PresentPending, pending, nullptr);
    // The window's end removes the source and frees the request; so does running it.
    g_object_set_data_full(object, PendingPresentKey, pending, ForgetPending);
    g_object_set_data_full(object, "zel-pending-present-source", GUINT_TO_POINTER(id),
                           RemoveSource);
}

// Other programs may have had input since the window was given its user time: asking again
// once the manager has mapped it, with a time later than theirs, still brings it forward.
gboolean OnFirstMap(GtkWidget* widget, GdkEvent*, gpointer data)
{
    // Disconnecting deletes `data`.
    const auto* firstMap = static_cast<const FirstMap*>(data);
    wxTopLevelWindow* window = firstMap->window.get();
    const std::chrono::milliseconds busyPeriod = firstMap->busyPeriod;
    g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(OnFirstMap), data);
    if (window)
        PresentWithServerTime(*window, true, busyPeriod);
    return FALSE;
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

void ShowFirstTime(wxTopLevelWindow& window, std::chrono::milliseconds busyPeriod)
{
    GtkWidget* widget = static_cast<GtkWidget*>(window.GetHandle());
    if (IsUserBusy(busyPeriod))
    {
        MapNextWithoutFocus(widget);
        window.Show(true);
        MarkUnlessActive(window);
        return;
    }
    // The user time is set as the window is made, by the toolkit's own show: realising it here
    // ahead of the toolkit left its layout behind the content's later changes.
    if (gtk_widget_get_realized(widget))
        SetServerUserTime(widget, nullptr);
    else
        g_signal_connect(widget, "realize", G_CALLBACK(SetServerUserTime), nullptr);
    g_signal_connect_data(widget, "map-event", G_CALLBACK(OnFirstMap),
                          new FirstMap{&window, busyPeriod}, ForgetFirstMap, GConnectFlags(0));
    window.Show(true);
}

} // namespace

void PresentWindow(wxTopLevelWindow& window, std::chrono::milliseconds busyPeriod)
{
    GtkWidget* widget = static_cast<GtkWidget*>(window.GetHandle());
    if (!widget || !GTK_IS_WINDOW(widget))
    {
        window.Show(true);
        window.Iconize(false);
        window.Raise();
        return;
    }
    if (window.IsShown())
    {
        // A minimised window shows nothing of what is pending until it is restored.
        GdkWindow* gdkWindow = gtk_widget_get_window(widget);
        if (gdkWindow && (gdk_window_get_state(gdkWindow) & GDK_WINDOW_STATE_ICONIFIED) &&
            !g_object_get_data(G_OBJECT(widget), PendingPresentKey))
            PresentShownWindow(window, busyPeriod);
        else
            SchedulePresent(window, busyPeriod);
        return;
    }
    RequestKeepAbove(widget);
    ShowFirstTime(window, busyPeriod);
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
