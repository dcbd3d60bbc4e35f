// The process-wide, ordered list of notification receivers, and the handler the driver calls.
//
// Clients are appended and removed on the main thread; the driver's thread walks the list. The
// list is guarded by a lock held for the whole walk, so once Remove() has returned the client
// receives no further notification.
#pragma once

#include <cstdint>

class Meridan_client;

class MeridanClientList
{
public:
    static void Append(Meridan_client* client);

    // Removes every entry equal to `client`.
    static void Remove(Meridan_client* client);

    // The handler registered with the driver: calls OnDeviceMessage on every client, front to back.
    static void DeviceMessageHandler(int32_t code, int32_t extra);
};
