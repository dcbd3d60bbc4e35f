// One named per-user settings file, opened for the span of one operation: construct it where a
// value is needed, read or write, let it go. The file is "$XDG_CONFIG_HOME/<name>.conf" (by
// default "~/.config/<name>.conf"), plain text, one "key=value" line per entry; a system-wide
// "/etc/<name>.conf" is read as well but never written.
//
// Reads never fail: a file that is missing, unreadable or not text, or a missing key, gives the
// default. Writes reach the disk before the call returns; a write that cannot reach it (no space,
// read-only folder, an existing file that could not be read and so must not be overwritten)
// leaves the earlier file exactly as it was and is not reported. Every new store reads the file
// afresh, so two stores of one name opened one after the other see each other's writes.
//
// Main thread only: the toolkit's path lookup behind it is process-wide state. Key strings and
// their defaults belong to the code that uses them; this class knows no key.
#pragma once

#include <wx/string.h>

#include <memory>

class wxFileConfig;
class wxFileHistory;

class SettingsStore
{
public:
    explicit SettingsStore(const wxString& name);
    // Writes what SaveList removed and has not been written yet.
    virtual ~SettingsStore();

    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // The stored value when `key` exists (an empty value included), otherwise `defaultValue`.
    wxString ReadString(const wxString& key, const wxString& defaultValue) const;
    // The stored value when `key` exists and holds a decimal integer in range, otherwise
    // `defaultValue`.
    long ReadLong(const wxString& key, long defaultValue) const;

    // Store the value and write the file at once.
    void WriteString(const wxString& key, const wxString& value);
    void WriteLong(const wxString& key, long value);

    // False, with the file untouched, when neither an entry nor a group named `key` exists.
    // Otherwise deletes the entry `key` (and its group when that is left empty and
    // `deleteGroupIfEmpty` is set), writes the file and returns whether an entry was deleted.
    bool RemoveKey(const wxString& key, bool deleteGroupIfEmpty);

    // Recent-items lists under the keys prefix + "0", prefix + "1", ..., position 0 the most
    // recent; a null list does nothing. LoadList adds the stored, non-empty positions below the
    // list's maximum to it, keeping their order. SaveList writes the list's items at once and
    // removes the stored positions beyond them up to the maximum; the removal reaches the disk
    // when the store is destroyed.
    void LoadList(const wxString& prefix, wxFileHistory* list) const;
    void SaveList(const wxString& prefix, const wxFileHistory* list);

private:
    bool Exists(const wxString& key) const;
    void Flush();

    std::unique_ptr<wxFileConfig> m_config;
    wxString m_localFile;
    // False when the file exists but could not be read: writing would destroy what is in it.
    bool m_canWrite = false;
    bool m_unsaved = false;
};
