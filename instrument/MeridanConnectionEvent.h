// The instrument was connected or disconnected.
// Posted from notification workers to the application object (and the notifier panel); its
// propagation level is the maximum, so an unhandled one travels up the window hierarchy.
#pragma once

#include <wx/event.h>

class zelMeridanConnectionEvent : public wxEvent
{
public:
    zelMeridanConnectionEvent();
    zelMeridanConnectionEvent(int id, wxEventType type, bool connected);
    zelMeridanConnectionEvent(const zelMeridanConnectionEvent& other);

    bool IsConnected() const { return m_connected; }
    void SetConnected(bool connected) { m_connected = connected; }

    wxEvent* Clone() const override;

private:
    bool m_connected;

    wxDECLARE_DYNAMIC_CLASS_NO_ASSIGN(zelMeridanConnectionEvent);
};

wxDECLARE_EVENT(zelEVT_MERIDAN_CONNECTION, zelMeridanConnectionEvent);

typedef void (wxEvtHandler::*zelMeridanConnectionEventFunction)(zelMeridanConnectionEvent&);
#define zelMeridanConnectionEventHandler(func)                                                     \
    wxEVENT_HANDLER_CAST(zelMeridanConnectionEventFunction, func)
#define EVT_MERIDAN_CONNECTION(func)                                                               \
    wx__DECLARE_EVT0(zelEVT_MERIDAN_CONNECTION, zelMeridanConnectionEventHandler(func))
