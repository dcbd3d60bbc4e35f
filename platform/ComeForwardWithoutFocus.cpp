#include "platform/ComeForwardWithoutFocus.h"

#include "platform/WindowAttention.h"

#include <wx/toplevel.h>

#include <gtk/gtk.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <cstring>

namespace Platform
{

namespace
{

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

} // namespace

// The next map carries a user time of 0: every manager maps such a window without the focus.
void MapNextWithoutFocus(GtkWidget* widget)
{
    gtk_window_set_focus_on_map(GTK_WINDOW(widget), FALSE);
    g_signal_handlers_disconnect_by_func(widget, reinterpret_cast<gpointer>(OnMappedWithoutFocus),
                                         nullptr);
    g_signal_connect(widget, "map-event", G_CALLBACK(OnMappedWithoutFocus), nullptr);
}

namespace
{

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

} // namespace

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

} // namespace Platform
