#include "notifier/ShowInFuturePanel.h"

#include "notifier/NotifierHost.h"
#include "notifier/WindowIds.h"
#include "widgets/TextWrapping.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/toplevel.h>

#ifdef __WXGTK3__
#include <gtk/gtk.h>

#include <cstring>
#endif

namespace
{

// The theme draws the ticked box's mark from an SVG, which makes the toolkit load its SVG loader
// and that loader's libraries (several megabytes, 10-15 ms) while the window first shows. The
// theme ships the same mark as a symbolic PNG for when SVG is missing; this box is pointed at it
// directly, at the screen's own pixels. Other themes are left alone: their assets are unknown
// here.
void UsePngCheckMark(wxCheckBox* box)
{
#ifdef __WXGTK3__
    // A window at twice the pixels or more would show the small PNG scaled up and soft: there
    // the theme's own SVG is worth its loading.
    if (gtk_widget_get_scale_factor(box->GetHandle()) >= 2)
        return;
    gchar* theme = nullptr;
    // GTK_THEME ("Name" or "Name:variant") wins over the setting when set.
    const char* forced = g_getenv("GTK_THEME");
    if (forced && *forced)
        theme = g_strndup(forced, std::strcspn(forced, ":"));
    else
        g_object_get(gtk_settings_get_default(), "gtk-theme-name", &theme, nullptr);
    const char* folder = nullptr;
    if (theme && (std::strcmp(theme, "Adwaita") == 0 || std::strcmp(theme, "Adwaita-dark") == 0))
        folder = "Adwaita";
    else if (theme && std::strncmp(theme, "HighContrast", 12) == 0)
        folder = "HighContrast";
    g_free(theme);
    if (!folder)
        return;

    gchar* css = g_strdup_printf("check:checked { -gtk-icon-source: -gtk-recolor(url("
                                 "\"resource:///org/gtk/libgtk/theme/%s/assets/"
                                 "check-symbolic.symbolic.png\")); }",
                                 folder);
    GtkCssProvider* provider = gtk_css_provider_new();
    if (gtk_css_provider_load_from_data(provider, css, -1, nullptr))
    {
        gtk_style_context_add_provider(gtk_widget_get_style_context(box->GetHandle()),
                                       GTK_STYLE_PROVIDER(provider),
                                       GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    }
    g_object_unref(provider);
    g_free(css);
#else
    (void)box;
#endif
}

// Width at which the notice wraps, as the status sentences above it do.
const int NoticeWrapWidth = 410;

wxString NotSavedNotice(SettingsFile::Failure failure)
{
    switch (failure)
    {
    case SettingsFile::Failure::NoSpace:
        // TRANSLATORS: shown under the check box "Show this dialog in the future." when a click
        // on it could not be saved; the box has gone back to the choice that is saved.
        return _("Your choice was not saved: the disk is full.");
    case SettingsFile::Failure::ReadOnlyFile:
        // TRANSLATORS: as above, when the user's settings file is marked read-only.
        return _("Your choice was not saved: the settings file is read-only.");
    case SettingsFile::Failure::ReadOnlyFolder:
        // TRANSLATORS: as above, when the folder of the settings file (or the whole disk) cannot
        // be written.
        return _("Your choice was not saved: the settings folder is read-only.");
    case SettingsFile::Failure::None:
    case SettingsFile::Failure::Other:
        break;
    }
    // TRANSLATORS: as above, for any other reason.
    return _("Your choice was not saved: the settings file cannot be written.");
}

} // namespace

wxBEGIN_EVENT_TABLE(ShowInFuturePanel, wxPanel)
    EVT_CHECKBOX(wxID_ANY, ShowInFuturePanel::OnShowInFutureClicked)
wxEND_EVENT_TABLE()

ShowInFuturePanel::ShowInFuturePanel(wxWindow* parent, NotifierHost& host, wxWindowID id,
                                     const wxPoint& pos, const wxSize& size, long style,
                                     const wxString& name)
    : wxPanel(parent, id, pos, size, style, name), m_host(host)
{
    m_buttonSizer = new wxStdDialogButtonSizer();

    // TRANSLATORS: "&" marks the Alt+letter key; it must differ from Close's and the Help menu's.
    m_checkBox = new wxCheckBox(this, wxID_ANY, _("&Show this dialog in the future."),
                                wxDefaultPosition, wxDefaultSize, 0);
    m_buttonSizer->Add(m_checkBox, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 10);
    UsePngCheckMark(m_checkBox);
    ReadSetting();

    m_closeButton =
        // TRANSLATORS: "&" marks the Alt+letter key; it must differ from the check box's and
        // the Help menu's.
        new wxButton(this, WindowIds::ID_CLOSE, _("&Close"), wxDefaultPosition, wxDefaultSize, 0);
    m_buttonSizer->SetCancelButton(m_closeButton);
    m_buttonSizer->Realize();

    // Hidden until a click cannot be saved; a hidden item takes no room in the sizer.
    m_notSavedText = new wxStaticText(this, wxID_ANY, wxEmptyString);
    m_notSavedText->Hide();

    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(m_buttonSizer, 0, wxEXPAND);
    column->Add(m_notSavedText, 0, wxLEFT | wxRIGHT | wxTOP, 10);
    SetSizerAndFit(column);
    column->SetSizeHints(this);
}

void ShowInFuturePanel::ReadSetting()
{
    const bool show = m_host.GetShowInFuture();
    // Setting the same value again would still redraw the box.
    if (m_checkBox->GetValue() != show)
        m_checkBox->SetValue(show);
}

void ShowInFuturePanel::OnShowInFutureClicked(wxCommandEvent& event)
{
    SettingsFile::Failure failure = SettingsFile::Failure::None;
    if (m_host.SetShowInFuture(m_checkBox->IsChecked(), &failure))
    {
        ShowNotSaved(wxEmptyString);
    }
    else
    {
        // The box shows what the next start will go by, not the click that was lost.
        ReadSetting();
        ShowNotSaved(NotSavedNotice(failure));
    }
    event.Skip();
}

void ShowInFuturePanel::ShowNotSaved(const wxString& notice)
{
    // Said once: the same notice for a further lost click changes nothing on screen.
    if (notice == m_notice && m_notSavedText->IsShown() == !notice.empty())
        return;
    m_notice = notice;
    m_notSavedText->SetLabelText(Widgets::WrapText(m_notSavedText, notice, NoticeWrapWidth));
    m_notSavedText->Show(!notice.empty());
    GetSizer()->SetSizeHints(this);
    if (wxWindow* parent = GetParent())
        parent->Layout();
    // The main window's size follows its content: with large text the notice needs it taller.
    if (wxWindow* top = wxGetTopLevelParent(this); top && top != GetParent())
        top->Layout();
}
