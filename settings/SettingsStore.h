// One named per-user settings file, opened for the span of one operation: construct it where a
// value is needed, read or write, let it go. The file is "$XDG_CONFIG_HOME/<name>.conf" (by
// default, and when that path is not absolute, "~/.config/<name>.conf"), UTF-8 text, one "key=value" line per entry; a system-wide
// "/etc/<name>.conf" is read as well, below the user's, but never written.
//
// Reads never fail: a file that is missing or not usable, or a missing key, gives the default. A
// regular file that cannot be used (NUL bytes, not UTF-8 nor UTF-16 with its byte-order mark,
// larger than 64 KiB, no read permission) is kept by the first write as "<name>.conf.unreadable"
// (replacing an older one) beside the fresh file. Anything else at the path (FIFO, folder,
// dangling link) is never replaced, and a read-only file is left as it is: writes there fail.
// A symlink to a regular file is written through to its target.
//
// Writes reach the disk before the call returns; one that cannot reach it (no space, read-only
// folder or file) leaves the earlier file exactly as it was. Writers refuse, with a false result
// and nothing changed, a key or value they could not write faithfully: an empty key or key part,
// a line break in a key, NUL, a lone surrogate. Every new store reads the file afresh, so two
// stores of one name opened one after the other see each other's writes.
//
// No process-wide state: a thread may use a store of its own. Key strings and their defaults
// belong to the code that uses them; this class knows no key. The program reads and writes
// strings only; numbers, key removal and the lists belong to the store's interface.
#pragma once

#include "settings/SettingsDocument.h"
#include "settings/SettingsFile.h"

#include <wx/string.h>

#include <string>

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

    // Store the value and write the file at once. True when the file on disk holds it.
    bool WriteString(const wxString& key, const wxString& value);
    bool WriteLong(const wxString& key, long value);
    // Why the latest write of this store did not reach the disk; Failure::None after one that
    // did, and before any.
    SettingsFile::Failure GetWriteFailure() const { return m_failure; }

    // False, with the file untouched, when neither an entry nor a group named `key` exists.
    // Otherwise deletes every occurrence of the entry `key` (and its group when that is left
    // empty and `deleteGroupIfEmpty` is set), writes the file and returns whether an entry was
    // deleted.
    bool RemoveKey(const wxString& key, bool deleteGroupIfEmpty);

    // Recent-items lists under the keys prefix + "0", prefix + "1", ..., position 0 the most
    // recent; a null list does nothing. LoadList adds the stored, non-empty positions below the
    // list's maximum to it, keeping their order. SaveList writes the list's items at once and
    // removes the stored positions beyond them up to the maximum; the removal reaches the disk
    // when the store is destroyed.
    void LoadList(const wxString& prefix, wxFileHistory* list) const;
    void SaveList(const wxString& prefix, const wxFileHistory* list);

private:
    const std::string* Find(const wxString& key) const;
    bool Exists(const wxString& key) const;
    // In memory only; Flush writes it.
    bool RemoveEntry(const wxString& key, bool deleteGroupIfEmpty);
    bool Flush();

    SettingsFile m_file;
    SettingsDocument m_local;
    SettingsDocument m_global;
    // False when the name gives no usable path or the path holds something other than a file.
    bool m_canWrite = false;
    // The file held bytes that could not be used: the first write keeps them aside.
    bool m_unreadable = false;
    bool m_unsaved = false;
    SettingsFile::Failure m_failure = SettingsFile::Failure::None;
};
