/*
 * Defines the event type and the copying that queued delivery rests on, since AddPendingEvent
 * stores what Clone() returns.
 */
#include "notifier/StatusUpdateEvent.h"

wxIMPLEMENT_DYNAMIC_CLASS(zelStatusUpdateEvent, wxEvent);
wxDEFINE_EVENT(zelEVT_STATUS_UPDATE, zelStatusUpdateEvent);

zelStatusUpdateEvent::zelStatusUpdateEvent() : zelStatusUpdateEvent(0, wxEVT_NULL, wxString()) {}

zelStatusUpdateEvent::zelStatusUpdateEvent(int id, wxEventType type, const wxString& message,
                                           uint64_t look)
    : wxEvent(id, type), m_message(message), m_look(look)
{
    m_propagationLevel = wxEVENT_PROPAGATE_MAX;
}

zelStatusUpdateEvent::zelStatusUpdateEvent(const zelStatusUpdateEvent& other)
    : wxEvent(other), m_message(other.m_message), m_look(other.m_look)
{
    // The base copies the source's level, which may have been lowered by then; the copy starts
    // again at the maximum.
    m_propagationLevel = wxEVENT_PROPAGATE_MAX;
}

wxEvent* zelStatusUpdateEvent::Clone() const
{
    return new zelStatusUpdateEvent(*this);
}
