/*
 * Binds one handler for a type known only at run time and stores clones, since a dispatched event
 * may not outlive its dispatch.
 */
#include "tests/harness/EventCounter.h"

EventCounter::EventCounter(wxEvtHandler* handler, wxEventType type)
    : m_handler(handler), m_type(type)
{
    m_handler->Bind(wxEventTypeTag<wxEvent>(m_type), &EventCounter::OnEvent, this);
}

EventCounter::~EventCounter()
{
    m_handler->Unbind(wxEventTypeTag<wxEvent>(m_type), &EventCounter::OnEvent, this);
}

void EventCounter::OnEvent(wxEvent& event)
{
    m_events.emplace_back(event.Clone());
    event.Skip();
}
