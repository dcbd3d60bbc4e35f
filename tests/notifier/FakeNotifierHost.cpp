/*
 * Answers the notifier's questions from fields the test sets, so that a test can place a change
 * before, during or after a worker's look. One mutex guards those fields, and one condition
 * variable serves both directions: a held worker announces itself on it, and Release() wakes the
 * worker through it. The show-in-future setting bypasses this state and goes to NotifierSettings.
 */
#include "tests/notifier/FakeNotifierHost.h"

#include "settings/NotifierSettings.h"

#include <chrono>

FakeNotifierHost::FakeNotifierHost() : m_mainThread(std::this_thread::get_id()) {}

void FakeNotifierHost::Connect(const wxString& serial)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_connected = true;
    m_serial = serial;
}

void FakeNotifierHost::Disconnect()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_connected = false;
}

void FakeNotifierHost::InstallSuite(const wxString& path)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_suite = path;
}

void FakeNotifierHost::HoldWorkers(bool afterLooking)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hold = true;
    m_holdAfterLooking = afterLooking;
}

void FakeNotifierHost::Release()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_hold = false;
    m_changed.notify_all();
}

bool FakeNotifierHost::WaitUntilHeld(int count, int timeoutMs)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_held >= count; });
}

int FakeNotifierHost::GetLookups() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lookups;
}

bool FakeNotifierHost::GetSerialNumber(wxString& serial) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    ++m_lookups;
    // Copied before the wait, which gives up the mutex and so lets Connect() or Disconnect()
    // change the fields meanwhile. With `afterLooking`, a worker held while disconnected still
    // answers false after a Connect("77").
    const bool afterLooking = m_holdAfterLooking;
    const bool connectedBefore = m_connected;
    const wxString serialBefore = m_serial;
    if (m_hold && std::this_thread::get_id() != m_mainThread)
    {
        // Counts holds since the start and never goes down, so a second held worker is awaited
        // with WaitUntilHeld(2).
        ++m_held;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return !m_hold; });
    }
    const bool connected = afterLooking ? connectedBefore : m_connected;
    if (connected)
        serial = afterLooking ? serialBefore : m_serial;
    return connected;
}

bool FakeNotifierHost::FindInstalledSuite(wxString& path) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_suite.empty())
        return false;
    path = m_suite;
    return true;
}

bool FakeNotifierHost::GetShowInFuture() const
{
    return NotifierSettings::GetShowInFuture();
}

bool FakeNotifierHost::SetShowInFuture(bool show, SettingsFile::Failure* why)
{
    return NotifierSettings::SetShowInFuture(show, why);
}
