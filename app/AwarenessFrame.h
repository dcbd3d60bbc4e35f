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
class wxMoveEvent;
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

    // Brings the window to the user before it comes forward: to the workspace they are on, and
    // onto the monitor they work on when the one it was on is gone. Otherwise it stays where it
    // is, moved only as far as it takes to be whole on the monitor that shows most of it.
    void ComeToUser();

protected:
    // Centres the frame, decorations included, on the monitor the user works on. A window not
    // shown yet is placed by the window manager as it maps it, so it never moves once painted.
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
    void OnMove(wxMoveEvent& event);
    void OnMenuOpen(wxMenuEvent& event);
    void OnMenuClose(wxMenuEvent& event);
    void OnActivate(wxActivateEvent& event);

    // Gives the status sentence the focus when it changed since it last had it.
    void PresentStatus();

    // After a change of size: a window still where it was centred is centred again; one the
    // user moved keeps its top-left corner, moved only as far as it takes to keep it whole on
    // its monitor.
    void KeepPlace();

    AwarenessApp* m_app;                 // not owned
    ContentPanel* m_contentPanel;        // child window
    int m_centreDirection;               // of the last Centre(), 0 if never centred
    wxRect m_frame;                      // the frame as the last size and move events left it
    wxSize m_clientSize;                 // the client size as the last size event left it
    bool m_menuOpen = false;             // a menu of the menu bar is open and has the keyboard
    wxSize m_fittedSize = wxDefaultSize; // the client size last fitted
    bool m_fitting = false;              // within FitToContent

    wxDECLARE_EVENT_TABLE();
};
