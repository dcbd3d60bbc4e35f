// The joinable worker that recomputes the status sentence off the main thread, posts it to its
// panel and then tells the application to re-arm the refresh timer. The panel that starts it
// clears the owner before waiting for it; a sentence computed for a cleared owner is dropped.
#pragma once

#include <wx/thread.h>

#include <atomic>
#include <cstdint>

class NotifierHost;
class NotifierPanel;

class StatusRefreshThread : public wxThread
{
public:
    // `host` answers the look at the instrument; `look` is its number, carried by the sentence.
    StatusRefreshThread(NotifierPanel* owner, const NotifierHost& host, uint64_t look);

    // Main thread only: the owner is set before Run() and cleared before waiting for the thread.
    void SetOwner(NotifierPanel* owner) { m_owner = owner; }

protected:
    ExitCode Entry() override;
    void OnExit() override {}

private:
    std::atomic<NotifierPanel*> m_owner; // not owned; read twice by the worker
    const NotifierHost& m_host;          // not owned
    const uint64_t m_look;
};
