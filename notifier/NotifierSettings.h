// The notifier's one setting, whether to show the window in future, in the settings file
// "ZEL Notifier" under the key ShowInFuture ("1" or "0"). Each call opens and closes its own
// store, so every write is on disk when the call returns. Main thread only.
#pragma once

class NotifierSettings
{
public:
    // True only when the stored value is exactly "1"; a missing file or key counts as "1".
    static bool GetShowInFuture();
    static void SetShowInFuture(bool show);
};
