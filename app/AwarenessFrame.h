// The main window: small, fixed-size, above other windows, holding the content panel and a Help
// menu with About. Every way of dismissing it (Quit or Ctrl+Q, close box, Close, Return or keypad
// Enter while no menu is open, the suite link, followed by a click or by Return while it has the
// focus) hides and closes it, which ends the program. Main thread only.
#pragma once

#include <wx/frame.h>

class AwarenessApp;
class ContentPanel;
class wxActivateEvent;
class wxCloseEvent;
class wxCommandEvent;
class wxHyperlinkEvent;
class wxKeyEvent;
class wxMenuEvent;
class wxSizeEvent;

class AwarenessFrame : public wxFrame
{
public:
    AwarenessFrame(AwarenessApp* app, const wxString& title, const wxPoint& pos,
                   const wxSize& size);
    ~AwarenessFrame() override;

    // Refreshes the notifier's status sentence, if the content exists.
    void RefreshStatus();

    ContentPanel* GetContentPanel() const { return m_contentPanel; }

    // The size of the window's content at the default text size; larger type or a longer text
    // makes it larger (FitToContent).
    static wxSize GetContentSize() { return wxSize(460, 350); }

    // Fits the window to its content first: a panel whose content changed lays out the window.
    bool Layout() override;

protected:
    // Remembers the centring, to centre again once the window system reports the window's full
    // size: before the window is shown it knows neither the menu bar nor the frame around it.
    void DoCentre(int direction) override;

private:
    void CreateContent();
    void HideAndClose();

    // Sizes the client area to what the content needs, and fixes it there: the user cannot
    // resize the window, but its size follows the text size and the texts shown.
    void FitToContent();

    void OnExitCommand(wxCommandEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnSuiteLink(wxHyperlinkEvent& event);
    void OnCloseButton(wxCommandEvent& event);
    void OnKeyDown(wxKeyEvent& event);
    void OnAbout(wxCommandEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMenuOpen(wxMenuEvent& event);
    void OnMenuClose(wxMenuEvent& event);
    void OnActivate(wxActivateEvent& event);

    // Gives the status sentence the focus when it changed since it last had it.
    void PresentStatus();

    AwarenessApp* m_app;                 // not owned
    ContentPanel* m_contentPanel;        // child window
    int m_centreDirection;               // of the last Centre(), 0 if never centred
    bool m_menuOpen = false;             // a menu of the menu bar is open and has the keyboard
    wxSize m_fittedSize = wxDefaultSize; // the client size last fitted
    bool m_fitting = false;              // within FitToContent

    wxDECLARE_EVENT_TABLE();
};
