// A detached worker that runs one button-triggered measurement while the application is active
// and reports its result through the owner's hooks. The worker owns itself and is gone once it
// has reported; it counts itself among the owner's workers, so the owner's destructor waits for
// it.
#pragma once

class MeridanDevice;

class MeasureThread
{
public:
    // Starts a worker and returns at once; a worker that cannot start is dropped.
    static void Start(MeridanDevice* owner);

    // Whether an application object exists and one of its windows has the focus.
    static bool IsApplicationActive();

private:
    explicit MeasureThread(MeridanDevice* owner) : m_owner(owner) {}

    void Entry();

    MeridanDevice* m_owner; // not owned; may be null
};
