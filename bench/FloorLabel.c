// The floor of an instrument change: a plain GTK 3 window whose label changes (one line or two,
// as the program's status sentence does) each time SIGUSR1 reaches it. The benchmark sends it
// with an exec'd kill, which costs what starting meridan-sim costs. It sits in the screen's top
// left corner, clear of the program's window in the middle, so that both are seen at once.
#include <glib-unix.h>
#include <gtk/gtk.h>

static const char* const Texts[] = {
    "The instrument is not connected.",
    "Your instrument (4711) can also be used with the suite\nto create custom profiles."};

static gboolean OnSignal(gpointer data)
{
    static int shown = 0;
    shown = 1 - shown;
    gtk_label_set_text(GTK_LABEL(data), Texts[shown]);
    return G_SOURCE_CONTINUE;
}

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 400, 300);
    gtk_window_move(GTK_WINDOW(window), 0, 0);
    gtk_window_set_resizable(GTK_WINDOW(window), FALSE);
    GtkWidget* label = gtk_label_new(Texts[0]);
    gtk_widget_set_halign(label, GTK_ALIGN_START);
    gtk_widget_set_valign(label, GTK_ALIGN_START);
    gtk_widget_set_margin_start(label, 15);
    gtk_widget_set_margin_top(label, 120);
    gtk_container_add(GTK_CONTAINER(window), label);
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
    g_unix_signal_add(SIGUSR1, OnSignal, label);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
