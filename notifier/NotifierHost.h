// What the notifier needs from the program around it: the connected instrument's serial number,
// where the suite is installed, and the one setting. The application implements it and hands it
// to the content panel, which hands it on to the notifier panel and its refresh workers; the
// notifier's tests hand in a fake. The host must outlive every panel it was given.
#pragma once

#include "settings/SettingsFile.h"

#include <wx/string.h>

class NotifierHost
{
public:
    virtual ~NotifierHost() = default;

    // The serial number of the connected instrument; false, leaving `serial` alone, when none is
    // connected. Called on the main thread and on refresh workers, also at the same time.
    virtual bool GetSerialNumber(wxString& serial) const = 0;

    // The installed suite application's path; false when the suite is not installed. Any thread,
    // as GetSerialNumber.
    virtual bool FindInstalledSuite(wxString& path) const = 0;

    // Whether to show the window in future, as saved. Main thread.
    virtual bool GetShowInFuture() const = 0;
    // Saves the choice; false, with `why` set when given, when it could not be saved. Main
    // thread.
    virtual bool SetShowInFuture(bool show, SettingsFile::Failure* why) = 0;
};
