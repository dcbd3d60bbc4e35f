#include "platform/WindowPresenter.h"

#include "platform/ComeForwardWithoutFocus.h"
#include "platform/WindowAttention.h"

#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Platform
{

namespace
{

void RequestKeepAbove(GtkWidget* widget)
{
    // Asked only when the desktop has dropped it: every request is a message to the manager.
    GdkWindow* state = gtk_widget_get_window(widget);
    if (!state || !(gdk_window_get_state(state) & GDK_WINDOW_STATE_ABOVE))
        gtk_window_set_keep_above(GTK_WINDOW(widget), TRUE);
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
