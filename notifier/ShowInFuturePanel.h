// The bottom row of the main window: the "Show this dialog in the future." check box, mirroring
// the notifier's setting, and the Close button at the platform's standard place. A click that
// cannot be saved puts the box back to the saved choice and says why under the row, laid out by
// the panel's sizer. The box follows the file when asked (ReadSetting). Main thread only.
#pragma once

#include <wx/panel.h>

class NotifierHost;
class wxButton;
class wxCheckBox;
class wxCommandEvent;
class wxStaticText;
class wxStdDialogButtonSizer;

class ShowInFuturePanel : public wxPanel
{
public:
    // The choice is read and saved through `host`, which must outlive the panel.
    ShowInFuturePanel(wxWindow* parent, NotifierHost& host, wxWindowID id, const wxPoint& pos,
                      const wxSize& size, long style, const wxString& name);

    // Sets the box from the settings file, as the next start will read it: the user's window on
    // another display shares the file and may have changed it. The main window calls it when it
    // is activated or refreshed.
    void ReadSetting();

    const wxCheckBox* GetCheckBox() const { return m_checkBox; }
    const wxButton* GetCloseButton() const { return m_closeButton; }
    // Why the latest click was not saved, wrapped to the panel; hidden while there is nothing to
    // say.
    const wxStaticText* GetNotSavedText() const { return m_notSavedText; }

private:
    // Writes the box's state to the settings file at once, then passes the event on.
    void OnShowInFutureClicked(wxCommandEvent& event);
    // Shows `notice` under the row, or hides it when empty, and lays the window out again.
    void ShowNotSaved(const wxString& notice);

    NotifierHost& m_host;                  // not owned
    wxStdDialogButtonSizer* m_buttonSizer; // the row, in the panel's sizer
    wxCheckBox* m_checkBox;                // child window
    wxButton* m_closeButton;               // child window
    wxStaticText* m_notSavedText;          // child window
    wxString m_notice;                     // what it says, before wrapping; empty when hidden

    wxDECLARE_EVENT_TABLE();
};
