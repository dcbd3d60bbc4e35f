// text-recorder TITLE FILE: another program for the typing tests, an editor as a user has one: a
// window titled TITLE holding one editable text view, which writes everything in it to FILE
// whenever it changes (a new file moved into place, so that a reader never sees half of it).
// Every key that reaches it is in FILE at once; Tab, Space and Return are text in it too.
#include <gtk/gtk.h>

#include <cstdio>
#include <string>

namespace
{

void Record(GtkTextBuffer* buffer, gpointer data)
{
    const std::string& file = *static_cast<const std::string*>(data);
    GtkTextIter start, end;
    gtk_text_buffer_get_bounds(buffer, &start, &end);
    gchar* text = gtk_text_buffer_get_text(buffer, &start, &end, TRUE);
    const std::string partial = file + ".partial";
    if (!g_file_set_contents(partial.c_str(), text, -1, nullptr) ||
        std::rename(partial.c_str(), file.c_str()) != 0)
        std::fprintf(stderr, "text-recorder: cannot write %s\n", file.c_str());
    g_free(text);
}

} // namespace

int main(int argc, char** argv)
{
    gtk_init(&argc, &argv);
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: text-recorder TITLE FILE\n");
        return 2;
    }
    const std::string file = argv[2];
    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(window), argv[1]);
    gtk_window_set_default_size(GTK_WINDOW(window), 400, 300);
    GtkWidget* view = gtk_text_view_new();
    gtk_container_add(GTK_CONTAINER(window), view);
    GtkTextBuffer* buffer = gtk_text_view_get_buffer(GTK_TEXT_VIEW(view));
    Record(buffer, const_cast<std::string*>(&file));
    g_signal_connect(buffer, "changed", G_CALLBACK(Record), const_cast<std::string*>(&file));
    g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
    gtk_widget_show_all(window);
    gtk_main();
    return 0;
}
