/*
 * Carries a driver result code in an event that can be queued.
 */
#include "instrument/MeridanMeasEvent.h"

wxIMPLEMENT_DYNAMIC_CLASS(zelMeridanMeasEvent, wxEvent);

zelMeridanMeasEvent::zelMeridanMeasEvent() : zelMeridanMeasEvent(0, wxEVT_NULL, 0) {}

zelMeridanMeasEvent::zelMeridanMeasEvent(int id, wxEventType type, int32_t result)
    : wxEvent(id, type), m_result(result)
{
    m_propagationLevel = wxEVENT_PROPAGATE_MAX;
}

zelMeridanMeasEvent::zelMeridanMeasEvent(const zelMeridanMeasEvent& other)
    : wxEvent(other), m_result(other.m_result)
{
    m_propagationLevel = wxEVENT_PROPAGATE_MAX;
}

// AddPendingEvent queues a clone, so the event a worker built on its stack may go away.
wxEvent* zelMeridanMeasEvent::Clone() const
{
    return new zelMeridanMeasEvent(*this);
}
