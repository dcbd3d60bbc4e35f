/*
 * Turns a driver notification code into calls of the owner's hooks on a detached thread, which is
 * counted in before it starts and counted out after its last use of the owner.
 */
#include "instrument/DeviceMessageThread.h"

#include "driver/MeridanDriver.h"
#include "instrument/MeasureThread.h"
#include "instrument/MeridanDevice.h"
#include "instrument/WorkerStart.h"

void DeviceMessageThread::Start(MeridanDevice* owner, int32_t code)
{
    if (!owner)
        return;
    owner->GetWorkers().Started();
    const bool started = StartDetached(
        [worker = DeviceMessageThread(owner, code)]() mutable
        {
            worker.Entry();
            worker.m_owner->GetWorkers().Ended();
        });
    if (!started)
        owner->GetWorkers().Ended();
}

void DeviceMessageThread::Entry()
{
    if (!m_owner)
        return;
    switch (m_code)
    {
    case I1_NOTIFY_DISCONNECTED:
        m_owner->OnDisconnected();
        break;
    case I1_NOTIFY_CONNECTED:
        m_owner->OnConnected();
        break;
    case I1_NOTIFY_BUTTON:
        // The measurement worker is counted in while this one still counts, so the owner's count
        // cannot reach zero between them.
        if (m_owner->IsMeasureOnButton() && MeasureThread::IsApplicationActive())
            MeasureThread::Start(m_owner);
        m_owner->OnButton();
        break;
    default:
        break;
    }
}
