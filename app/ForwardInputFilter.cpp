/*
 * Sees events ahead of their handlers and drops key and mouse button input aimed at the guarded
 * window while the guard holds. FilterEvent passes other event types and other windows first, then
 * treats releases and presses separately. A swallowed press is remembered in a set, and its
 * release is matched against that set, so a control does not get a release without its press.
 */
#include "app/ForwardInputFilter.h"

#include <wx/event.h>
#include <wx/window.h>

namespace
{

// The button of a mouse event that presses or releases one, or wxMOUSE_BTN_NONE.
int PressedButton(const wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    // A double click arrives in place of the second down event, so it has to count as a press or
    // it would slip past the guard.
    if (type == wxEVT_LEFT_DOWN || type == wxEVT_LEFT_DCLICK || type == wxEVT_LEFT_UP)
        return wxMOUSE_BTN_LEFT;
    if (type == wxEVT_MIDDLE_DOWN || type == wxEVT_MIDDLE_DCLICK || type == wxEVT_MIDDLE_UP)
        return wxMOUSE_BTN_MIDDLE;
    if (type == wxEVT_RIGHT_DOWN || type == wxEVT_RIGHT_DCLICK || type == wxEVT_RIGHT_UP)
        return wxMOUSE_BTN_RIGHT;
    if (type == wxEVT_AUX1_DOWN || type == wxEVT_AUX1_DCLICK || type == wxEVT_AUX1_UP)
        return wxMOUSE_BTN_AUX1;
    if (type == wxEVT_AUX2_DOWN || type == wxEVT_AUX2_DCLICK || type == wxEVT_AUX2_UP)
        return wxMOUSE_BTN_AUX2;
    return wxMOUSE_BTN_NONE;
}

bool IsButtonRelease(wxEventType type)
{
    return type == wxEVT_LEFT_UP || type == wxEVT_MIDDLE_UP || type == wxEVT_RIGHT_UP ||
           type == wxEVT_AUX1_UP || type == wxEVT_AUX2_UP;
}

} // namespace

ForwardInputFilter::ForwardInputFilter(InputGuard::Clock::duration quietPeriod)
    : m_guard(quietPeriod)
{
    wxEvtHandler::AddFilter(this);
}

ForwardInputFilter::~ForwardInputFilter()
{
    wxEvtHandler::RemoveFilter(this);
}

void ForwardInputFilter::Arm(wxTopLevelWindow* window)
{
    // Arming the same window again keeps the sets, as a press swallowed earlier may still await
    // its release. For another window the old entries would swallow releases that don't belong to
    // them.
    if (m_window.get() != window)
    {
        m_swallowedKeys.clear();
        m_swallowedButtons.clear();
    }
    m_window = window;
    m_guard.Arm(InputGuard::Clock::now());
}

bool ForwardInputFilter::IsHolding() const
{
    // The weak reference turns null when the window is destroyed, which ends the holding.
    return m_window && m_guard.IsHolding(InputGuard::Clock::now());
}

bool ForwardInputFilter::IsForGuardedWindow(const wxEvent& event) const
{
    // The event's object may be a control inside the window, hence the comparison of top-level
    // parents. The cast gives null for an object that is no window.
    auto* window = wxDynamicCast(event.GetEventObject(), wxWindow);
    return window && m_window && wxGetTopLevelParent(window) == m_window.get();
}

int ForwardInputFilter::FilterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    const bool key = type == wxEVT_CHAR_HOOK || type == wxEVT_KEY_DOWN || type == wxEVT_CHAR;
    const int button = key || type == wxEVT_KEY_UP ? wxMOUSE_BTN_NONE : PressedButton(event);
    if (!key && type != wxEVT_KEY_UP && button == wxMOUSE_BTN_NONE)
        return Event_Skip;
    if (!IsForGuardedWindow(event))
        return Event_Skip;

    if (type == wxEVT_KEY_UP)
    {
        const int code = static_cast<wxKeyEvent&>(event).GetKeyCode();
        // The erase comes first so that the entry goes even while the guard holds. Return pressed
        // during the hold and let go after it: erase gives 1 and the release is swallowed; the
        // next Return's release gives 0 and passes.
        return m_swallowedKeys.erase(code) || IsHolding() ? Event_Processed : Event_Skip;
    }
    if (IsButtonRelease(type))
        return m_swallowedButtons.erase(button) || IsHolding() ? Event_Processed : Event_Skip;

    if (m_guard.AdmitPress(InputGuard::Clock::now()))
        return Event_Skip;
    if (key)
        m_swallowedKeys.insert(static_cast<wxKeyEvent&>(event).GetKeyCode());
    else
        m_swallowedButtons.insert(button);
    // Processed, not ignored: only a processed event keeps GTK's own handling from acting.
    return Event_Processed;
}
