/*
 * Gives the event without payload its own type and the Clone() that queuing it needs.
 */
#include "notifier/TimerUpdateEvent.h"

wxIMPLEMENT_DYNAMIC_CLASS(zelTimerUpdateEvent, wxEvent);
wxDEFINE_EVENT(zelEVT_TIMER_UPDATE, zelTimerUpdateEvent);

zelTimerUpdateEvent::zelTimerUpdateEvent() : zelTimerUpdateEvent(0, wxEVT_NULL) {}

zelTimerUpdateEvent::zelTimerUpdateEvent(int id, wxEventType type) : wxEvent(id, type)
{
    m_propagationLevel = wxEVENT_PROPAGATE_MAX;
}

zelTimerUpdateEvent::zelTimerUpdateEvent(const zelTimerUpdateEvent& other) : wxEvent(other)
{
    m_propagationLevel = wxEVENT_PROPAGATE_MAX;
}

wxEvent* zelTimerUpdateEvent::Clone() const
{
    // Must be this class: the handler macro casts to a function taking zelTimerUpdateEvent.
    return new zelTimerUpdateEvent(*this);
}
