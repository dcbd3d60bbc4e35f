// Counts the events of one type that reach a handler, keeping a copy of each. The events are
// skipped on, so the handler's own table still sees them.
#pragma once

#include <wx/event.h>

#include <memory>
#include <vector>

class EventCounter
{
public:
    EventCounter(wxEvtHandler* handler, wxEventType type);
    ~EventCounter();

    EventCounter(const EventCounter&) = delete;
    EventCounter& operator=(const EventCounter&) = delete;

    int GetCount() const { return static_cast<int>(m_events.size()); }
    void Clear() { m_events.clear(); }

    // The i-th event received, as a clone; valid until Clear() or destruction.
    const wxEvent& GetEvent(int i) const { return *m_events.at(i); }

private:
    void OnEvent(wxEvent& event);

    wxEvtHandler* m_handler; // not owned; must outlive the counter
    wxEventType m_type;
    std::vector<std::unique_ptr<wxEvent>> m_events;
};
