// A freshly computed status sentence, posted by the refresh worker to its notifier panel (the
// event object). Its propagation level is the maximum.
#pragma once

#include <wx/event.h>
#include <wx/string.h>

class zelStatusUpdateEvent : public wxEvent
{
public:
    zelStatusUpdateEvent();
    zelStatusUpdateEvent(int id, wxEventType type, const wxString& message);
    zelStatusUpdateEvent(const zelStatusUpdateEvent& other);

    const wxString& GetMessage() const { return m_message; }

    wxEvent* Clone() const override;

private:
    wxString m_message;

    wxDECLARE_DYNAMIC_CLASS_NO_ASSIGN(zelStatusUpdateEvent);
};

wxDECLARE_EVENT(zelEVT_STATUS_UPDATE, zelStatusUpdateEvent);

typedef void (wxEvtHandler::*zelStatusUpdateEventFunction)(zelStatusUpdateEvent&);
#define zelStatusUpdateEventHandler(func) wxEVENT_HANDLER_CAST(zelStatusUpdateEventFunction, func)
#define EVT_STATUS_UPDATE(func)                                                                    \
    wx__DECLARE_EVT0(zelEVT_STATUS_UPDATE, zelStatusUpdateEventHandler(func))
