// Keeps presses meant for another program away from a window that came forward by itself. While
// its InputGuard holds, key presses and mouse button presses aimed at the window or any control
// in it are swallowed before any handler sees them, the toolkit's native ones included, and so
// are the releases that belong to them. Whichever control has the focus, nothing can follow the
// link, toggle the box, press Close or end the program. Installed as the toolkit's event filter
// for its lifetime. Main thread only.
#pragma once

#include "app/InputGuard.h"

#include <wx/eventfilter.h>
#include <wx/toplevel.h>
#include <wx/weakref.h>

#include <set>

class ForwardInputFilter : public wxEventFilter
{
public:
    explicit ForwardInputFilter(
        InputGuard::Clock::duration quietPeriod = InputGuard::DefaultQuietPeriod);
    ~ForwardInputFilter() override;

    // `window` has just come forward by itself; presses to other windows are never guarded.
    void Arm(wxTopLevelWindow* window);

    // Whether a press now would be swallowed.
    bool IsHolding() const;

    int FilterEvent(wxEvent& event) override;

private:
    bool IsForGuardedWindow(const wxEvent& event) const;

    InputGuard m_guard;
    wxWeakRef<wxTopLevelWindow> m_window;
    // Swallowed presses, so that their releases are swallowed even once the guard has opened.
    std::set<int> m_swallowedKeys;    // key codes
    std::set<int> m_swallowedButtons; // wxMOUSE_BTN_ values
};
