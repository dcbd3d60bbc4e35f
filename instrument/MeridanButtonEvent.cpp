/*
 * Builds and copies the button event so that a queued copy keeps its type, pressed state and full
 * propagation.
 */
#include "instrument/MeridanButtonEvent.h"

wxIMPLEMENT_DYNAMIC_CLASS(zelMeridanButtonEvent, wxEvent);

zelMeridanButtonEvent::zelMeridanButtonEvent() : zelMeridanButtonEvent(0, wxEVT_NULL, false) {}

zelMeridanButtonEvent::zelMeridanButtonEvent(int id, wxEventType type, bool pressed)
    : wxEvent(id, type), m_pressed(pressed)
{
    // A plain wxEvent starts without propagation, so the level is raised here.
    m_propagationLevel = wxEVENT_PROPAGATE_MAX;
}

zelMeridanButtonEvent::zelMeridanButtonEvent(const zelMeridanButtonEvent& other)
    : wxEvent(other), m_pressed(other.m_pressed)
{
    m_propagationLevel = wxEVENT_PROPAGATE_MAX;
}

wxEvent* zelMeridanButtonEvent::Clone() const
{
    return new zelMeridanButtonEvent(*this);
}
