// Posted by the refresh worker to the application object when it has finished, so that the
// application re-arms its one-shot refresh timer. No payload; propagation level the maximum.
#pragma once

#include <wx/event.h>

class zelTimerUpdateEvent : public wxEvent
{
public:
    zelTimerUpdateEvent();
    zelTimerUpdateEvent(int id, wxEventType type);
    zelTimerUpdateEvent(const zelTimerUpdateEvent& other);

    wxEvent* Clone() const override;

private:
    wxDECLARE_DYNAMIC_CLASS_NO_ASSIGN(zelTimerUpdateEvent);
};

wxDECLARE_EVENT(zelEVT_TIMER_UPDATE, zelTimerUpdateEvent);

typedef void (wxEvtHandler::*zelTimerUpdateEventFunction)(zelTimerUpdateEvent&);
#define zelTimerUpdateEventHandler(func) wxEVENT_HANDLER_CAST(zelTimerUpdateEventFunction, func)
#define EVT_TIMER_UPDATE(func)                                                                     \
    wx__DECLARE_EVT0(zelEVT_TIMER_UPDATE, zelTimerUpdateEventHandler(func))
