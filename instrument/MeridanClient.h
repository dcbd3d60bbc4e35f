// The interface through which the driver's process-wide notification handler reaches a receiver.
// Every receiver in the client list gets every notification, on the driver's own thread.
#pragma once

#include <cstdint>

class Meridan_client
{
public:
    virtual ~Meridan_client() = default;

    // Called on the driver's thread; must return quickly and touch no window.
    virtual void OnDeviceMessage(int32_t code, int32_t extra) = 0;
};
