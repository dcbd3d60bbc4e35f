// A button-triggered measurement ended with the driver's result code (0 = success).
// Posted from notification workers to the application object (and the notifier panel); its
// propagation level is the maximum, so an unhandled one travels up the window hierarchy.
#pragma once

#include <wx/event.h>

#include <cstdint>

class zelMeridanMeasEvent : public wxEvent
{
public:
    zelMeridanMeasEvent();
    zelMeridanMeasEvent(int id, wxEventType type, int32_t result);
    zelMeridanMeasEvent(const zelMeridanMeasEvent& other);

    int32_t GetResult() const { return m_result; }

    wxEvent* Clone() const override;

private:
    int32_t m_result;

    wxDECLARE_DYNAMIC_CLASS_NO_ASSIGN(zelMeridanMeasEvent);
};

wxDECLARE_EVENT(zelEVT_MERIDAN_MEAS, zelMeridanMeasEvent);

typedef void (wxEvtHandler::*zelMeridanMeasEventFunction)(zelMeridanMeasEvent&);
#define zelMeridanMeasEventHandler(func) wxEVENT_HANDLER_CAST(zelMeridanMeasEventFunction, func)
#define EVT_MERIDAN_MEAS(func)                                                                     \
    wx__DECLARE_EVT0(zelEVT_MERIDAN_MEAS, zelMeridanMeasEventHandler(func))
