// A detached worker that runs the hooks of one driver notification, so that the driver's thread
// never waits for them. Deletes itself when done; the owner must outlive it.
#pragma once

#include <wx/thread.h>

#include <cstdint>

class MeridanDevice;

class DeviceMessageThread : public wxThread
{
public:
    // Creates and runs a worker for the notification; a worker that cannot start is dropped.
    static void Start(MeridanDevice* owner, int32_t code);

protected:
    ExitCode Entry() override;

private:
    DeviceMessageThread(MeridanDevice* owner, int32_t code);

    MeridanDevice* m_owner; // not owned; may be null
    int32_t m_code;
};
