// The application's instrument service: delivers connection and button notifications as events
// to the application object and then to the notifier panel (the window named "FirstPanel").
// The hooks run on notification workers; they only post.
#pragma once

#include "instrument/MeridanDevice.h"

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
    void Deliver(wxEvent& event);

    wxEvtHandler* m_target; // not owned
};
