#include "app/AwarenessDevice.h"

#include "instrument/MeridanButtonEvent.h"
#include "instrument/MeridanConnectionEvent.h"

#include <wx/event.h>
#include <wx/window.h>

#include <memory>

namespace
{

const char* const NotifierPanelName = "FirstPanel";

} // namespace

AwarenessDevice::AwarenessDevice(wxEvtHandler* target)
    : m_target(target), m_connection(std::make_shared<ConnectionDelivery>())
{
}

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
    std::shared_ptr<wxEvent> event(new zelMeridanButtonEvent(0, zelEVT_MERIDAN_BUTTON, true));
    wxEvtHandler* target = m_target;
    target->CallAfter([target, event] { Deliver(target, *event); });
}

void AwarenessDevice::DeliverConnection(bool connected)
{
    m_connection->connected = connected;
    if (m_connection->pending.exchange(true))
        return;
    std::shared_ptr<ConnectionDelivery> delivery = m_connection;
    wxEvtHandler* target = m_target;
    target->CallAfter(
        [target, delivery]
        {
            // Cleared before the receivers look at the instrument: a change after this point
            // queues a delivery of its own.
            delivery->pending = false;
            const zelMeridanConnectionEvent event(0, zelEVT_MERIDAN_CONNECTION,
                                                  delivery->connected);
            Deliver(target, event);
        });
}

void AwarenessDevice::Deliver(wxEvtHandler* target, const wxEvent& event)
{
    std::unique_ptr<wxEvent> own(event.Clone());
    own->SetEventObject(target);
    target->AddPendingEvent(*own);

    // The window tree belongs to the main thread, so the panel is looked up there, queued behind
    // the target's own copy so that the target always handles the event first.
    std::shared_ptr<wxEvent> copy(own.release());
    target->CallAfter(
        [copy]
        {
            if (wxWindow* panel = wxWindow::FindWindowByName(NotifierPanelName))
                panel->GetEventHandler()->AddPendingEvent(*copy);
        });
}
