#include "platform/WindowPresenter.h"

#include <wx/toplevel.h>

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

namespace Platform
{

namespace
{

// Long enough for any window manager to have answered an activation request, short enough that
// a refused window is marked long before the user wonders where it went.
const guint AttentionCheckMs = 300;

const char* const AttentionCheckKey = "zel-attention-check";
const char* const AttentionHandlerKey = "zel-attention-handler";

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

void OnActiveChanged(GtkWindow* window, GParamSpec*, gpointer)
{
    if (gtk_window_is_active(window))
        gtk_window_set_urgency_hint(window, FALSE);
}

gboolean CheckAttention(gpointer data)
{
    GtkWindow* window = GTK_WINDOW(data);
    // Done: the data's destroy function must not remove this source again.
    g_object_steal_data(G_OBJECT(window), AttentionCheckKey);
    if (gtk_widget_get_visible(GTK_WIDGET(window)) && !gtk_window_is_active(window))
        gtk_window_set_urgency_hint(window, TRUE);
    return G_SOURCE_REMOVE;
}

void RemoveSource(gpointer id)
{
    g_source_remove(GPOINTER_TO_UINT(id));
}

void ScheduleAttentionCheck(GtkWindow* window)
{
    if (!g_object_get_data(G_OBJECT(window), AttentionHandlerKey))
    {
        g_signal_connect(window, "notify::is-active", G_CALLBACK(OnActiveChanged), nullptr);
        g_object_set_data(G_OBJECT(window), AttentionHandlerKey, GINT_TO_POINTER(1));
    }
    // Replacing a pending check removes it; the window's end removes the last one.
    const guint id = g_timeout_add(AttentionCheckMs, CheckAttention, window);
    g_object_set_data_full(G_OBJECT(window), AttentionCheckKey, GUINT_TO_POINTER(id), RemoveSource);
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
    gtk_window_set_keep_above(gtkWindow, TRUE);
    if (!window.IsShown())
    {
        gtk_widget_realize(widget);
#ifdef GDK_WINDOWING_X11
        GdkWindow* gdkWindow = gtk_widget_get_window(widget);
        if (gdkWindow && GDK_IS_X11_WINDOW(gdkWindow))
            gdk_x11_window_set_user_time(gdkWindow, gdk_x11_get_server_time(gdkWindow));
#endif
        window.Show(true);
    }
    else
    {
        // Also restores a minimised window: the activation request asks the manager to, and a
        // manager that unmapped it maps it again on the map that presenting makes.
        gtk_window_present_with_time(gtkWindow, ServerTime(widget));
    }
    ScheduleAttentionCheck(gtkWindow);
}

bool HasClientSideDecorations(const wxTopLevelWindow& window)
{
    auto* widget = static_cast<GtkWidget*>(window.GetHandle());
    return widget && gtk_style_context_has_class(gtk_widget_get_style_context(widget), "csd");
}

} // namespace Platform
