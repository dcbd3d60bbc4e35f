// A detached worker that runs the hooks of one driver notification, so that the driver's thread
// never waits for them. The worker owns itself and is gone once its hooks have run; it counts
// itself among the owner's workers, so the owner's destructor waits for it.
#pragma once

#include <cstdint>

class MeridanDevice;

class DeviceMessageThread
{
public:
    // Starts a worker for the notification and returns at once; a worker that cannot start is
    // dropped with its notification.
    static void Start(MeridanDevice* owner, int32_t code);

private:
    DeviceMessageThread(MeridanDevice* owner, int32_t code) : m_owner(owner), m_code(code) {}

    void Entry();

    MeridanDevice* m_owner; // not owned; may be null
    int32_t m_code;
};
