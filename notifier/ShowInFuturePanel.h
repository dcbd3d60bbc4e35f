// The bottom row of the main window: the "Show this dialog in the future." check box, mirroring
// the notifier's setting, and the Close button at the platform's standard place. Main thread only.
#pragma once

#include <wx/panel.h>

class wxButton;
class wxCheckBox;
class wxCommandEvent;
class wxStdDialogButtonSizer;

class ShowInFuturePanel : public wxPanel
{
public:
    ShowInFuturePanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                      long style, const wxString& name);

    const wxCheckBox* GetCheckBox() const { return m_checkBox; }
    const wxButton* GetCloseButton() const { return m_closeButton; }

private:
    // Writes the box's state to the settings file at once, then passes the event on.
    void OnShowInFutureClicked(wxCommandEvent& event);

    wxStdDialogButtonSizer* m_buttonSizer; // the panel's sizer, owned by the panel
    wxCheckBox* m_checkBox;                // child window
    wxButton* m_closeButton;               // child window

    wxDECLARE_EVENT_TABLE();
};
