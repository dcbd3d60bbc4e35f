// A freshly computed status sentence, posted by the refresh worker to its notifier panel (the
// event object), with the number of the look at the instrument it came from, so that the panel
// can tell it from a later one. Its propagation level is the maximum.
#pragma once

#include <wx/event.h>
#include <wx/string.h>

#include <cstdint>

class zelStatusUpdateEvent : public wxEvent
{
public:
    zelStatusUpdateEvent();
    zelStatusUpdateEvent(int id, wxEventType type, const wxString& message, uint64_t look = 0);
    zelStatusUpdateEvent(const zelStatusUpdateEvent& other);

    const wxString& GetMessage() const { return m_message; }
    uint64_t GetLook() const { return m_look; }

    wxEvent* Clone() const override;

private:
    wxString m_message;
    uint64_t m_look;

    wxDECLARE_DYNAMIC_CLASS_NO_ASSIGN(zelStatusUpdateEvent);
};

wxDECLARE_EVENT(zelEVT_STATUS_UPDATE, zelStatusUpdateEvent);

typedef void (wxEvtHandler::*zelStatusUpdateEventFunction)(zelStatusUpdateEvent&);
#define zelStatusUpdateEventHandler(func) wxEVENT_HANDLER_CAST(zelStatusUpdateEventFunction, func)
#define EVT_STATUS_UPDATE(func)                                                                    \
    wx__DECLARE_EVT0(zelEVT_STATUS_UPDATE, zelStatusUpdateEventHandler(func))
