// The toolkit's price for the program's content: the same controls as the main window (menu
// bar, header picture, three texts, link, ticked check box, button) built plainly, linked
// against the toolkit alone. A yardstick for the start-up benchmark, never shipped.
// Usage: BareContent HEADER.png [png-check]
//   png-check: the check box's mark from the theme's PNG, as the program draws it, to show what
//   the program adds beyond that saving.
#include <wx/app.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/hyperlink.h>
#include <wx/image.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbmp.h>
#include <wx/stattext.h>

#include <gtk/gtk.h>

namespace
{

void UsePngCheckMark(wxCheckBox* box)
{
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(
        provider,
        "check:checked { -gtk-icon-source: -gtk-recolor(url(\"resource:///org/gtk/libgtk/theme/"
        "Adwaita/assets/check-symbolic.symbolic.png\")); }",
        -1, nullptr);
    gtk_style_context_add_provider(gtk_widget_get_style_context(box->GetHandle()),
                                   GTK_STYLE_PROVIDER(provider),
                                   GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
    g_object_unref(provider);
}

} // namespace

class BareContentApp : public wxApp
{
public:
    bool OnInit() override
    {
        wxImage::AddHandler(new wxPNGHandler);
        auto* frame = new wxFrame(nullptr, wxID_ANY, "Bare content");
        auto* help = new wxMenu;
        help->Append(wxID_ABOUT, "&About");
        auto* bar = new wxMenuBar;
        bar->Append(help, "&Help");
        frame->SetMenuBar(bar);

        auto* panel = new wxPanel(frame);
        auto* column = new wxBoxSizer(wxVERTICAL);
        const wxBitmap header(argc > 1 ? argv[1] : wxString(), wxBITMAP_TYPE_PNG);
        column->Add(new wxStaticBitmap(panel, wxID_ANY, header));
        const char* texts[] = {
            "The instrument, a color measurement device is the perfect solution for calibrating "
            "your driven device.",
            "The instrument is not connected.",
            "Download and start using the suite today.",
        };
        for (const char* text : texts)
        {
            auto* label = new wxStaticText(panel, wxID_ANY, text);
            label->Wrap(410);
            column->Add(label, 0, wxLEFT | wxTOP, 15);
        }
        column->Add(
            new wxHyperlinkCtrl(panel, wxID_ANY, "Download the suite.", "https://www.example.com/"),
            0, wxLEFT | wxTOP, 30);
        column->AddStretchSpacer();
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* box = new wxCheckBox(panel, wxID_ANY, "Show this dialog in the future.");
        if (argc > 2 && argv[2] == "png-check")
            UsePngCheckMark(box);
        box->SetValue(true);
        row->Add(box, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 12);
        row->AddStretchSpacer();
        row->Add(new wxButton(panel, wxID_CLOSE, "Close"), 0, wxRIGHT, 12);
        column->Add(row, 0, wxEXPAND | wxBOTTOM, 12);
        panel->SetSizer(column);

        frame->SetClientSize(460, 350);
        frame->Centre(wxBOTH);
        frame->Show(true);
        return true;
    }
};

wxIMPLEMENT_APP(BareContentApp);
