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

AwarenessDevice::AwarenessDevice(wxEvtHandler* target) : m_target(target) {}

AwarenessDevice::~AwarenessDevice()
{
    StopNotifications();
}

void AwarenessDevice::OnConnected()
{
    zelMeridanConnectionEvent event(0, zelEVT_MERIDAN_CONNECTION, true);
    Deliver(event);
}

void AwarenessDevice::OnDisconnected()
{
    zelMeridanConnectionEvent event(0, zelEVT_MERIDAN_CONNECTION, false);
    Deliver(event);
}

void AwarenessDevice::OnButton()
{
    zelMeridanButtonEvent event(0, zelEVT_MERIDAN_BUTTON, true);
    Deliver(event);
}

void AwarenessDevice::Deliver(wxEvent& event)
{
    event.SetEventObject(m_target);
    m_target->AddPendingEvent(event);

    // The window tree belongs to the main thread, so the panel is looked up there, queued behind
    // the target's own copy so that the target always handles the event first.
    std::shared_ptr<wxEvent> copy(event.Clone());
    m_target->CallAfter(
        [copy]
        {
            if (wxWindow* panel = wxWindow::FindWindowByName(NotifierPanelName))
                panel->GetEventHandler()->AddPendingEvent(*copy);
        });
}
