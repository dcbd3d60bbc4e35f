/*
 * Ends right-button and context-menu events in empty handlers: as these don't call Skip(),
 * wxWidgets passes the event no further.
 */
#include "widgets/PlainLink.h"

#include <wx/event.h>

wxBEGIN_EVENT_TABLE(PlainLink, wxHyperlinkCtrl)
    EVT_RIGHT_DOWN(PlainLink::OnRightButton)
    EVT_RIGHT_UP(PlainLink::OnRightButton)
    EVT_RIGHT_DCLICK(PlainLink::OnRightButton)
    EVT_CONTEXT_MENU(PlainLink::OnContextMenu)
wxEND_EVENT_TABLE()

PlainLink::PlainLink(wxWindow* parent, wxWindowID id, const wxString& label, const wxString& url,
                     const wxPoint& pos, const wxSize& size, long style)
    : wxHyperlinkCtrl(parent, id, label, url, pos, size, style)
{
}

void PlainLink::OnRightButton(wxMouseEvent&) {}

// Needed besides the button handler because a menu can also be requested from the keyboard.
void PlainLink::OnContextMenu(wxContextMenuEvent&) {}
