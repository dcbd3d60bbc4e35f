/*
 * Holds one deadline that arming and refused presses push back.
 */
#include "app/InputGuard.h"

void InputGuard::Arm(Clock::time_point now)
{
    const Clock::time_point until = now + m_quietPeriod;
    // Arming again never shortens a hold already running.
    if (!m_armed || until > m_until)
        m_until = until;
    m_armed = true;
}

bool InputGuard::AdmitPress(Clock::time_point now)
{
    if (!IsHolding(now))
    {
        m_armed = false;
        return true;
    }
    m_until = now + m_quietPeriod;
    return false;
}
