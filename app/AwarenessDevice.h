// The application's instrument service: delivers connection and button notifications as events
// to the application object and then to the notifier panel (the window named "FirstPanel").
// The hooks run on notification workers; they only post.
//
// Connection changes are coalesced: while one connection delivery is queued and not yet handed
// to the target, later changes queue none; the queued one carries the latest change and, as both
// receivers re-check the instrument when they handle it, shows the state after all of them. So a
// storm of changes costs the main thread one check at a time, never a backlog. Every button
// press is delivered.
#pragma once

#include "instrument/MeridanDevice.h"

#include <atomic>
#include <memory>

class wxEvent;
class wxEvtHandler;

class AwarenessDevice : public MeridanDevice
{
public:
    // `target` receives the events and must outlive the device.
    explicit AwarenessDevice(wxEvtHandler* target);
    // Waits for the workers running its hooks before its own part is gone.
    ~AwarenessDevice() override;

    void OnConnected() override;
    void OnDisconnected() override;
    void OnButton() override;

private:
    // Shared with the queued delivery, which may run after the device is gone.
    struct ConnectionDelivery
    {
        std::atomic<bool> pending{false};   // a delivery is queued and has not started
        std::atomic<bool> connected{false}; // the latest change
    };

    void DeliverConnection(bool connected);
    // Main thread: posts to the target and, behind it, a copy to the notifier panel.
    static void Deliver(wxEvtHandler* target, const wxEvent& event);

    wxEvtHandler* m_target; // not owned
    std::shared_ptr<ConnectionDelivery> m_connection;
};
