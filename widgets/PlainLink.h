// A hyperlink control without a context menu. The native link offers its own ("Copy URL"),
// which this program's window does not, and which for an installed suite would copy a file
// path. Otherwise it is the toolkit's hyperlink control: same constructor, same events. Main
// thread only.
#pragma once

#include <wx/hyperlink.h>

class wxContextMenuEvent;
class wxMouseEvent;

class PlainLink : public wxHyperlinkCtrl
{
public:
    PlainLink(wxWindow* parent, wxWindowID id, const wxString& label, const wxString& url,
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
              long style = wxHL_DEFAULT_STYLE);

private:
    // Swallowed, so that the native control never sees the request for its menu.
    void OnRightButton(wxMouseEvent& event);
    void OnContextMenu(wxContextMenuEvent& event);

    wxDECLARE_EVENT_TABLE();
};
