// The application's instrument service: delivers connection and button notifications as events
// to its target, the application object, which hands a copy on to the notifier panel (the window
// named "FirstPanel") once it has handled its own (ForwardToNotifier). The hooks run on
// notification workers; they only post.
//
// Connection changes are coalesced: while one connection event is queued and its receiver has
// not yet taken it (TakeConnection), later changes queue none; as both receivers re-check the
// instrument when they handle it, the one queued shows the state after all of them. So a storm of
// changes costs the main thread one check at a time, never a backlog. Every button press is
// delivered.
#pragma once

#include "instrument/MeridanDevice.h"

#include <atomic>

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

    // Main thread, by the target as it begins to handle a connection event: the latest change
    // reported; a change from now on queues an event of its own.
    bool TakeConnection();

    // Main thread: posts a copy of `event` to the notifier panel, if there is one.
    static void ForwardToNotifier(const wxEvent& event);

private:
    void DeliverConnection(bool connected);

    wxEvtHandler* m_target;               // not owned
    std::atomic<bool> m_pending{false};   // a connection event is queued and not yet taken
    std::atomic<bool> m_connected{false}; // the latest change
};
