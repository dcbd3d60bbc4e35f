// The instrument's button was pressed.
// Posted from notification workers to the application object (and the notifier panel); its
// propagation level is the maximum, so an unhandled one travels up the window hierarchy.
#pragma once

#include <wx/event.h>

class zelMeridanButtonEvent : public wxEvent
{
public:
    zelMeridanButtonEvent();
    zelMeridanButtonEvent(int id, wxEventType type, bool pressed);
    zelMeridanButtonEvent(const zelMeridanButtonEvent& other);

    bool IsPressed() const { return m_pressed; }

    wxEvent* Clone() const override;

private:
    bool m_pressed;

    wxDECLARE_DYNAMIC_CLASS_NO_ASSIGN(zelMeridanButtonEvent);
};

wxDECLARE_EVENT(zelEVT_MERIDAN_BUTTON, zelMeridanButtonEvent);

typedef void (wxEvtHandler::*zelMeridanButtonEventFunction)(zelMeridanButtonEvent&);
#define zelMeridanButtonEventHandler(func) wxEVENT_HANDLER_CAST(zelMeridanButtonEventFunction, func)
#define EVT_MERIDAN_BUTTON(func)                                                                   \
    wx__DECLARE_EVT0(zelEVT_MERIDAN_BUTTON, zelMeridanButtonEventHandler(func))
