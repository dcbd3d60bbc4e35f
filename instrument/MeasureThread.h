// A detached worker that runs one button-triggered measurement while the application is active
// and reports its result through the owner's hooks. Deletes itself when done; the owner must
// outlive it.
#pragma once

#include <wx/thread.h>

class MeridanDevice;

class MeasureThread : public wxThread
{
public:
    // Creates and runs a worker; a worker that cannot start is dropped.
    static void Start(MeridanDevice* owner);

    // Whether an application object exists and one of its windows has the focus.
    static bool IsApplicationActive();

protected:
    ExitCode Entry() override;

private:
    explicit MeasureThread(MeridanDevice* owner);

    MeridanDevice* m_owner; // not owned; may be null
};
