/*
 * Keeps a yes/no choice as a string, through a SettingsStore that lives for one call. Reading
 * compares text, so a stored "true" or an empty value counts as no.
 */
#include "settings/NotifierSettings.h"

#include "settings/SettingsStore.h"

namespace
{

const char* const StoreName = "ZEL Notifier";
const char* const ShowInFutureKey = "ShowInFuture";
const char* const Shown = "1";
const char* const NotShown = "0";

} // namespace

bool NotifierSettings::GetShowInFuture()
{
    SettingsStore store(StoreName);
    return store.ReadString(ShowInFutureKey, Shown) == Shown;
}

bool NotifierSettings::SetShowInFuture(bool show, SettingsFile::Failure* why)
{
    SettingsStore store(StoreName);
    const bool saved = store.WriteString(ShowInFutureKey, show ? Shown : NotShown);
    // Copied out while the store still exists, and after a successful write too.
    if (why)
        *why = store.GetWriteFailure();
    return saved;
}
