// When a window comes forward by itself, the user may be typing or clicking in another program:
// what they press in the first moments was meant for that program. The guard turns presses away
// until none has come for a quiet period since the window came forward, so that a user who keeps
// typing keeps being turned away, and a deliberate press after a pause acts. Plain logic over
// time points, for any thread that owns it.
#pragma once

#include <chrono>

class InputGuard
{
public:
    using Clock = std::chrono::steady_clock;

    // Browsers hold a new dialog's buttons for about this long; longer than the pause between
    // two keys of someone typing.
    static constexpr Clock::duration DefaultQuietPeriod = std::chrono::milliseconds(600);

    explicit InputGuard(Clock::duration quietPeriod = DefaultQuietPeriod)
        : m_quietPeriod(quietPeriod)
    {
    }

    // The window came forward at `now`: presses are turned away for a quiet period from here.
    void Arm(Clock::time_point now);

    // A key or button pressed at `now`: true when it may act. False when it is turned away,
    // which holds the guard for another quiet period.
    bool AdmitPress(Clock::time_point now);

    // Whether a press at `now` would be turned away.
    bool IsHolding(Clock::time_point now) const { return m_armed && now < m_until; }

private:
    Clock::duration m_quietPeriod;
    Clock::time_point m_until; // presses before this are turned away
    bool m_armed = false;
};
