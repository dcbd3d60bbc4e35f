// The notifier's one setting, whether to show the window in future, in the settings file
// "ZEL Notifier" under the key ShowInFuture ("1" or "0"). Each call opens and closes its own
// store, so every write is on disk when the call returns. No process-wide state.
#pragma once

#include "settings/SettingsFile.h"

class NotifierSettings
{
public:
    // True only when the stored value is exactly "1"; a missing file or key counts as "1".
    static bool GetShowInFuture();
    // False when the choice could not be saved (the file is read-only or not a regular file, or
    // the disk refused it); the file is then as it was, and `why`, when given, says why.
    static bool SetShowInFuture(bool show, SettingsFile::Failure* why = nullptr);
};
