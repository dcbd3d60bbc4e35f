/* A plain single-instance GTK application, the yardstick for the program's second start: the
 * first instance shows a window of the same size, a later one asks it over the session bus to
 * present that window and ends. Never shipped. */
#include <gtk/gtk.h>

static void Activate(GtkApplication* application, gpointer data)
{
    (void)data;
    GList* windows = gtk_application_get_windows(application);
    if (windows)
    {
        gtk_window_present(GTK_WINDOW(windows->data));
        return;
    }
    GtkWidget* window = gtk_application_window_new(application);
    gtk_window_set_title(GTK_WINDOW(window), "GTK single instance");
    gtk_window_set_default_size(GTK_WINDOW(window), 460, 375);
    gtk_widget_show_all(window);
}

int main(int argc, char** argv)
{
    GtkApplication* application =
        gtk_application_new("org.example.ZelBenchSingleInstance", G_APPLICATION_DEFAULT_FLAGS);
    g_signal_connect(application, "activate", G_CALLBACK(Activate), NULL);
    const int status = g_application_run(G_APPLICATION(application), argc, argv);
    g_object_unref(application);
    return status;
}
