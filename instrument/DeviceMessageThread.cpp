#include "instrument/DeviceMessageThread.h"

#include "driver/MeridanDriver.h"
#include "instrument/MeasureThread.h"
#include "instrument/MeridanDevice.h"

DeviceMessageThread::DeviceMessageThread(MeridanDevice* owner, int32_t code)
    : wxThread(wxTHREAD_DETACHED), m_owner(owner), m_code(code)
{
}

void DeviceMessageThread::Start(MeridanDevice* owner, int32_t code)
{
    auto* thread = new DeviceMessageThread(owner, code);
    if (thread->Run() != wxTHREAD_NO_ERROR)
        delete thread;
}

wxThread::ExitCode DeviceMessageThread::Entry()
{
    if (!m_owner)
        return 0;
    switch (m_code)
    {
    case I1_NOTIFY_DISCONNECTED:
        m_owner->OnDisconnected();
        break;
    case I1_NOTIFY_CONNECTED:
        m_owner->OnConnected();
        break;
    case I1_NOTIFY_BUTTON:
        if (m_owner->IsMeasureOnButton() && MeasureThread::IsApplicationActive())
            MeasureThread::Start(m_owner);
        m_owner->OnButton();
        break;
    default:
        break;
    }
    return 0;
}
