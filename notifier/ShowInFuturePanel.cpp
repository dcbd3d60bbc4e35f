#include "notifier/ShowInFuturePanel.h"

#include "app/WindowIds.h"
#include "notifier/NotifierSettings.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/sizer.h>

wxBEGIN_EVENT_TABLE(ShowInFuturePanel, wxPanel)
    EVT_CHECKBOX(wxID_ANY, ShowInFuturePanel::OnShowInFutureClicked)
wxEND_EVENT_TABLE()

ShowInFuturePanel::ShowInFuturePanel(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                                     const wxSize& size, long style, const wxString& name)
    : wxPanel(parent, id, pos, size, style, name)
{
    m_buttonSizer = new wxStdDialogButtonSizer();

    m_checkBox = new wxCheckBox(this, wxID_ANY, _("Show this dialog in the future."),
                                wxDefaultPosition, wxDefaultSize, 0);
    m_buttonSizer->Add(m_checkBox, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 10);
    m_checkBox->SetValue(NotifierSettings::GetShowInFuture());

    m_closeButton =
        new wxButton(this, WindowIds::ID_CLOSE, _("Close"), wxDefaultPosition, wxDefaultSize, 0);
    m_buttonSizer->SetCancelButton(m_closeButton);
    m_buttonSizer->Realize();

    SetSizerAndFit(m_buttonSizer);
    m_buttonSizer->SetSizeHints(this);
}

void ShowInFuturePanel::OnShowInFutureClicked(wxCommandEvent& event)
{
    NotifierSettings::SetShowInFuture(m_checkBox->IsChecked());
    event.Skip();
}
