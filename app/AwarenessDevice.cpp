/*
 * Turns hook calls made on worker threads into events queued on the target, whose handlers then
 * run from its own event loop. Connection changes pass through two atomics shared by
 * DeliverConnection and TakeConnection, while button presses go straight to the queue.
 */
#include "app/AwarenessDevice.h"

#include "instrument/MeridanButtonEvent.h"
#include "instrument/MeridanConnectionEvent.h"

#include <wx/event.h>
#include <wx/window.h>

namespace
{

const char* const NotifierPanelName = "FirstPanel";

} // namespace

AwarenessDevice::AwarenessDevice(wxEvtHandler* target) : m_target(target) {}

AwarenessDevice::~AwarenessDevice()
{
    StopNotifications();
}

void AwarenessDevice::OnConnected()
{
    DeliverConnection(true);
}

void AwarenessDevice::OnDisconnected()
{
    DeliverConnection(false);
}

void AwarenessDevice::OnButton()
{
    zelMeridanButtonEvent event(0, zelEVT_MERIDAN_BUTTON, true);
    event.SetEventObject(m_target);
    m_target->AddPendingEvent(event);
}

void AwarenessDevice::DeliverConnection(bool connected)
{
    // Stored before the exchange: a call that finds an event already pending queues nothing and
    // relies on the coming TakeConnection to read this value.
    m_connected = connected;
    if (m_pending.exchange(true))
        return;
    zelMeridanConnectionEvent event(0, zelEVT_MERIDAN_CONNECTION, connected);
    event.SetEventObject(m_target);
    m_target->AddPendingEvent(event);
}

bool AwarenessDevice::TakeConnection()
{
    // Cleared before the read. The other way round, a change landing in between would queue no
    // event and be missed here as well.
    m_pending = false;
    return m_connected;
}

void AwarenessDevice::ForwardToNotifier(const wxEvent& event)
{
    // The window tree belongs to the main thread, so the panel is looked up here, once the
    // target has handled its own copy.
    if (wxWindow* panel = wxWindow::FindWindowByName(NotifierPanelName))
        panel->GetEventHandler()->AddPendingEvent(event);
}
