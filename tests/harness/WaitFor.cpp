/*
 * Both waits alternate a round of dispatching with a 2 ms sleep; without an application object
 * they only sleep.
 */
#include "tests/harness/WaitFor.h"

#include <wx/app.h>
#include <wx/stopwatch.h>
#include <wx/utils.h>

namespace
{

void DispatchOnce()
{
    if (!wxTheApp)
        return;
    wxTheApp->Yield(true);
    wxTheApp->ProcessPendingEvents();
    wxTheApp->ProcessIdle();
}

} // namespace

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    wxStopWatch watch;
    for (;;)
    {
        DispatchOnce();
        if (done())
            return true;
        // The condition gets a last chance here, so even a timeout of 0 dispatches once.
        if (watch.Time() >= timeoutMs)
            return done();
        wxMilliSleep(2);
    }
}

void PumpEvents(int ms)
{
    wxStopWatch watch;
    do
    {
        DispatchOnce();
        wxMilliSleep(2);
    } while (watch.Time() < ms);
}
