/*
 * Carries a connected flag in an event whose copies keep the flag and travel up the window
 * hierarchy when unhandled.
 */
#include "instrument/MeridanConnectionEvent.h"

wxIMPLEMENT_DYNAMIC_CLASS(zelMeridanConnectionEvent, wxEvent);

zelMeridanConnectionEvent::zelMeridanConnectionEvent()
    : zelMeridanConnectionEvent(0, wxEVT_NULL, false)
{
}

zelMeridanConnectionEvent::zelMeridanConnectionEvent(int id, wxEventType type, bool connected)
    : wxEvent(id, type), m_connected(connected)
{
    m_propagationLevel = wxEVENT_PROPAGATE_MAX;
}

zelMeridanConnectionEvent::zelMeridanConnectionEvent(const zelMeridanConnectionEvent& other)
    : wxEvent(other), m_connected(other.m_connected)
{
    // Raised again so that a copy travels even when propagation of the source was stopped.
    m_propagationLevel = wxEVENT_PROPAGATE_MAX;
}

wxEvent* zelMeridanConnectionEvent::Clone() const
{
    return new zelMeridanConnectionEvent(*this);
}
