/*
 * Runs one measurement on a detached thread and passes a zero result to OnMeasured, any other to
 * OnMeasurementFailed.
 */
#include "instrument/MeasureThread.h"

#include "instrument/MeridanDevice.h"
#include "instrument/WorkerStart.h"

#include <wx/app.h>

void MeasureThread::Start(MeridanDevice* owner)
{
    if (!owner)
        return;
    owner->GetWorkers().Started();
    const bool started = StartDetached(
        [worker = MeasureThread(owner)]() mutable
        {
            worker.Entry();
            worker.m_owner->GetWorkers().Ended();
        });
    if (!started)
        owner->GetWorkers().Ended();
}

bool MeasureThread::IsApplicationActive()
{
    const wxApp* app = dynamic_cast<wxApp*>(wxAppConsole::GetInstance());
    return app && app->IsActive();
}

void MeasureThread::Entry()
{
    // The focus is tested again because it may have been lost since the button press; the
    // measurement is then dropped and no hook runs.
    if (!m_owner || !IsApplicationActive())
        return;
    const int32_t result = m_owner->TriggerMeasurement();
    if (result != 0)
        m_owner->OnMeasurementFailed(result);
    else
        m_owner->OnMeasured();
}
