#include "platform/Accessibility.h"

#include <wx/window.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

namespace Platform
{

#ifdef __WXGTK__

namespace
{

AtkObject* AccessibleOf(const wxWindow* window)
{
    GtkWidget* widget = window ? window->GetHandle() : nullptr;
    return widget ? gtk_widget_get_accessible(widget) : nullptr;
}

wxString FromUtf8(const char* text)
{
    return text ? wxString::FromUTF8(text) : wxString();
}

} // namespace

void SetAccessibleRole(wxWindow* window, AccessibleRole role)
{
    AtkObject* accessible = AccessibleOf(window);
    if (!accessible)
        return;
    AtkRole atkRole = ATK_ROLE_UNKNOWN;
    switch (role)
    {
    case AccessibleRole::Link:
        atkRole = ATK_ROLE_LINK;
        break;
    case AccessibleRole::Image:
        atkRole = ATK_ROLE_IMAGE;
        break;
    case AccessibleRole::Label:
        atkRole = ATK_ROLE_LABEL;
        break;
    case AccessibleRole::Dialog:
        atkRole = ATK_ROLE_DIALOG;
        break;
    }
    atk_object_set_role(accessible, atkRole);
}

void SetAccessibleName(wxWindow* window, const wxString& name)
{
    if (AtkObject* accessible = AccessibleOf(window))
        atk_object_set_name(accessible, name.utf8_str());
}

void SetAccessibleDescription(wxWindow* window, const wxString& description)
{
    if (AtkObject* accessible = AccessibleOf(window))
        atk_object_set_description(accessible, description.utf8_str());
}

namespace
{

// A selectable label binds Alt+F and Alt+B to moving its caret by a word, and the toolkit lets
// the focused control have a key before the window's mnemonics: Alt+F would never reach a
// "&Fermer". The window's mnemonics and accelerators come first here; what they leave, the
// label has.
gboolean MnemonicsFirst(GtkWidget* widget, GdkEventKey* event, gpointer)
{
    if (!(event->state & GDK_MOD1_MASK))
        return FALSE;
    GtkWidget* top = gtk_widget_get_toplevel(widget);
    return GTK_IS_WINDOW(top) && gtk_window_activate_key(GTK_WINDOW(top), event);
}

} // namespace

void MakeTextFocusable(wxWindow* text)
{
    GtkWidget* widget = text ? text->GetHandle() : nullptr;
    if (!widget || !GTK_IS_LABEL(widget))
        return;
    // A selectable label is what takes the focus; the whole text shown selected each time it
    // gets it would read as a highlight, so the selection is not made on focus.
    gtk_label_set_selectable(GTK_LABEL(widget), TRUE);
    g_object_set(gtk_widget_get_settings(widget), "gtk-label-select-on-focus", FALSE,
                 "gtk-cursor-blink", FALSE, nullptr);
    gtk_widget_set_can_focus(widget, TRUE);
    // The text is read, not edited: a caret in it would only hide a character (the "¿" of a
    // Spanish sentence). The focus shows through the screen reader, which is who asks for it.
    GtkCssProvider* provider = gtk_css_provider_new();
    if (gtk_css_provider_load_from_data(
            provider,
            "label { caret-color: transparent; -gtk-secondary-caret-color: transparent; }", -1,
            nullptr))
    {
        gtk_style_context_add_provider(gtk_widget_get_style_context(widget),
                                       GTK_STYLE_PROVIDER(provider),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }
    g_object_unref(provider);
    g_signal_connect(widget, "key-press-event", G_CALLBACK(MnemonicsFirst), nullptr);
    // A screen reader passes over a label's name changes (desktop shells change theirs all the
    // time) but speaks those of the focused object; a filler's role is not spoken after its
    // name, as a static text's ("static") is.
    atk_object_set_role(gtk_widget_get_accessible(widget), ATK_ROLE_FILLER);
}

wxString GetAccessibleRoleName(const wxWindow* window)
{
    AtkObject* accessible = AccessibleOf(window);
    return accessible ? FromUtf8(atk_role_get_name(atk_object_get_role(accessible))) : wxString();
}

wxString GetAccessibleName(const wxWindow* window)
{
    AtkObject* accessible = AccessibleOf(window);
    return accessible ? FromUtf8(atk_object_get_name(accessible)) : wxString();
}

wxString GetAccessibleDescription(const wxWindow* window)
{
    AtkObject* accessible = AccessibleOf(window);
    return accessible ? FromUtf8(atk_object_get_description(accessible)) : wxString();
}

bool IsAccessibleResizable(const wxWindow* window)
{
    AtkObject* accessible = AccessibleOf(window);
    if (!accessible)
        return false;
    AtkStateSet* states = atk_object_ref_state_set(accessible);
    const bool resizable = states && atk_state_set_contains_state(states, ATK_STATE_RESIZABLE);
    if (states)
        g_object_unref(states);
    return resizable;
}

bool DoAccessibleDefaultAction(wxWindow* window)
{
    AtkObject* accessible = AccessibleOf(window);
    if (!accessible || !ATK_IS_ACTION(accessible))
        return false;
    return atk_action_do_action(ATK_ACTION(accessible), 0);
}

double TextScale()
{
    // The resolution GTK gives the type: the desktop's, times GDK_DPI_SCALE.
    GdkScreen* screen = gdk_screen_get_default();
    const double dpi = screen ? gdk_screen_get_resolution(screen) : -1;
    return dpi > 0 ? dpi / 96 : 1;
}

#else

void SetAccessibleRole(wxWindow*, AccessibleRole) {}
void SetAccessibleName(wxWindow*, const wxString&) {}
void SetAccessibleDescription(wxWindow*, const wxString&) {}
void MakeTextFocusable(wxWindow*) {}
wxString GetAccessibleRoleName(const wxWindow*)
{
    return wxString();
}
wxString GetAccessibleName(const wxWindow*)
{
    return wxString();
}
wxString GetAccessibleDescription(const wxWindow*)
{
    return wxString();
}
bool IsAccessibleResizable(const wxWindow*)
{
    return false;
}
bool DoAccessibleDefaultAction(wxWindow*)
{
    return false;
}
double TextScale()
{
    return 1;
}

#endif

} // namespace Platform
