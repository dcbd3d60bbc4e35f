// The panel that fills the main window: the header picture across the full width, the notifier
// panel (named "FirstPanel", found by name to deliver instrument events) and the show-in-future
// row. Main thread only.
#pragma once

#include <wx/bitmap.h>
#include <wx/panel.h>

class ImageButton;
class NotifierHost;
class NotifierPanel;
class ShowInFuturePanel;
class wxBoxSizer;

class ContentPanel : public wxPanel
{
public:
    // `host` is handed to the panels and must outlive them.
    ContentPanel(wxWindow* parent, NotifierHost& host, wxWindowID id, const wxPoint& pos,
                 const wxSize& size, long style, const wxString& name);

    // Refreshes the notifier panel's status, if there is one.
    void RefreshStatus();

    // The smallest size, at least `least` and of no taller proportions, at which every text,
    // control and margin is whole: the notifier's texts are re-wrapped to the width chosen, so
    // that larger type or a longer translation makes the window wider as well as taller.
    // `least` itself when everything fits it.
    wxSize FitToContent(const wxSize& least);

    NotifierPanel* GetNotifierPanel() const { return m_notifierPanel; }
    ShowInFuturePanel* GetShowInFuturePanel() const { return m_showInFuturePanel; }
    ImageButton* GetHeaderControl() const { return m_headerControl; }

private:
    NotifierPanel* m_notifierPanel;         // child window
    wxBoxSizer* m_outerSizer;               // the panel's sizer
    wxBoxSizer* m_innerSizer;               // item of the outer sizer
    ImageButton* m_headerControl;           // child window showing m_headerBitmap
    wxBitmap m_headerBitmap;                // resource "Background"; empty if it cannot load
    ShowInFuturePanel* m_showInFuturePanel; // child window
};
