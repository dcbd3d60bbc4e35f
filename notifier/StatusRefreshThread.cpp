/*
 * Computes the sentence on the worker and hands over both events with AddPendingEvent, which
 * queues clones, so the locals here may end with their scope.
 */
#include "notifier/StatusRefreshThread.h"

#include "notifier/NotifierPanel.h"
#include "notifier/StatusMessage.h"
#include "notifier/StatusUpdateEvent.h"
#include "notifier/TimerUpdateEvent.h"

#include <wx/app.h>

StatusRefreshThread::StatusRefreshThread(NotifierPanel* owner, const NotifierHost& host,
                                         uint64_t look)
    : wxThread(wxTHREAD_JOINABLE), m_owner(owner), m_host(host), m_look(look)
{
}

wxThread::ExitCode StatusRefreshThread::Entry()
{
    if (m_owner.load())
    {
        // The slow part, skipped when the owner is already cleared.
        zelStatusUpdateEvent status(0, zelEVT_STATUS_UPDATE, ComputeStatusMessage(m_host), m_look);
        // The panel may have retired this worker while the sentence was computed.
        if (NotifierPanel* owner = m_owner.load())
        {
            status.SetEventObject(owner);
            owner->GetEventHandler()->AddPendingEvent(status);
        }
    }
    // Outside the owner check: a dropped sentence must still get the timer re-armed.
    if (wxAppConsole* app = wxAppConsole::GetInstance())
    {
        zelTimerUpdateEvent timer(0, zelEVT_TIMER_UPDATE);
        app->AddPendingEvent(timer);
    }
    return 0;
}
