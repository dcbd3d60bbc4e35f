#include "instrument/MeasureThread.h"

#include "instrument/MeridanDevice.h"

#include <wx/app.h>

MeasureThread::MeasureThread(MeridanDevice* owner) : wxThread(wxTHREAD_DETACHED), m_owner(owner) {}

void MeasureThread::Start(MeridanDevice* owner)
{
    auto* thread = new MeasureThread(owner);
    if (thread->Run() != wxTHREAD_NO_ERROR)
        delete thread;
}

bool MeasureThread::IsApplicationActive()
{
    const wxApp* app = dynamic_cast<wxApp*>(wxAppConsole::GetInstance());
    return app && app->IsActive();
}

wxThread::ExitCode MeasureThread::Entry()
{
    if (!m_owner || !IsApplicationActive())
        return 0;
    const int32_t result = m_owner->TriggerMeasurement();
    if (result != 0)
        m_owner->OnMeasurementFailed(result);
    else
        m_owner->OnMeasured();
    return 0;
}
