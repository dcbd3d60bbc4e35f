/*
 * Keeps a user's settings in memory as two parsed documents and writes the user's one back whole
 * after a change. The constructor loads both; lookups ask m_local first and m_global second.
 * Changes go to m_local only and set m_unsaved, then Flush turns the whole document into bytes and
 * hands them to m_file. A failed Flush leaves m_unsaved set, so a later one, at the latest in the
 * destructor, tries again.
 */
#include "settings/SettingsStore.h"

#include "platform/UnicodeText.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace
{

const char* const SystemFolder = "/etc";

// UTF-8 of text the file can hold: false for NUL, a surrogate or a code point beyond U+10FFFF.
bool ToUtf8(const wxString& text, std::string& utf8)
{
    utf8.clear();
    utf8.reserve(text.length());
    for (const wxUniChar c : text)
    {
        if (!Platform::AppendUtf8(c.GetValue(), utf8))
            return false;
    }
    return true;
}

bool SplitKey(const wxString& key, std::string& group, std::string& name)
{
    std::string path;
    return ToUtf8(key, path) && SettingsDocument::SplitPath(path, group, name);
}

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    if (home && *home)
        return home;
    // sysconf gives -1 when there is no fixed limit, hence the fallback size. pw_dir points into
    // buffer, so it has to be copied into the returned string before buffer goes.
    long size = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::vector<char> buffer(size > 0 ? static_cast<size_t>(size) : 16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found &&
        found->pw_dir)
        return found->pw_dir;
    return std::string();
}

// The per-user folder of configuration files, as the desktop's base-directory rules name it: a
// relative XDG_CONFIG_HOME is ignored like an empty one (it would name a folder that moves with
// the working folder).
std::string UserFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && config[0] == '/')
        return config;
    const std::string home = HomeFolder();
    return home.empty() ? std::string() : home + "/.config";
}

// "<name>.conf", or empty for a name that is not a plain file name.
std::string FileName(const wxString& name)
{
    std::string utf8;
    if (!ToUtf8(name, utf8) || utf8.empty() || utf8 == "." || utf8 == ".." ||
        utf8.find_first_of("/\r\n") != std::string::npos)
        return std::string();
    return utf8 + ".conf";
}

std::string LocalPath(const wxString& name)
{
    const std::string file = FileName(name);
    const std::string folder = UserFolder();
    return file.empty() || folder.empty() ? std::string() : folder + "/" + file;
}

// Reads `file` into `document`; false when the file is there but its bytes cannot be used.
bool Load(const SettingsFile& file, SettingsDocument& document, SettingsFile::State& state)
{
    std::string bytes;
    state = file.Read(SettingsDocument::MaxFileSize, bytes);
    if (state == SettingsFile::State::Read)
        return document.Parse(bytes);
    return state != SettingsFile::State::Unreadable;
}

} // namespace

SettingsStore::SettingsStore(const wxString& name) : m_file(LocalPath(name))
{
    const std::string fileName = FileName(name);
    // Without a plain name or a user folder nothing is loaded, not even the system file, and
    // m_canWrite stays false: reads give defaults and writes fail.
    if (LocalPath(name).empty())
        return;

    SettingsFile::State state = SettingsFile::State::Missing;
    m_unreadable = !Load(m_file, m_local, state);
    m_canWrite = state != SettingsFile::State::NotAFile;

    SettingsFile::State systemState = SettingsFile::State::Missing;
    // The result is not needed: a system file that cannot be used leaves m_global empty.
    Load(SettingsFile(std::string(SystemFolder) + "/" + fileName), m_global, systemState);
}

SettingsStore::~SettingsStore()
{
    Flush();
}

const std::string* SettingsStore::Find(const wxString& key) const
{
    std::string group;
    std::string name;
    if (!SplitKey(key, group, name))
        return nullptr;
    const std::string* value = m_local.Find(group, name);
    return value ? value : m_global.Find(group, name);
}

wxString SettingsStore::ReadString(const wxString& key, const wxString& defaultValue) const
{
    const std::string* value = Find(key);
    return value ? wxString::FromUTF8Unchecked(value->data(), value->size()) : defaultValue;
}

long SettingsStore::ReadLong(const wxString& key, long defaultValue) const
{
    const std::string* value = Find(key);
    // strtol would turn empty text into 0 and stop exactly at its end, passing the check below.
    if (!value || value->empty())
        return defaultValue;
    // strtol sets errno on overflow but does not clear it on success. The end check refuses
    // trailing text: "12x" stops after two of three characters and gives the default.
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(value->c_str(), &end, 10);
    if (errno != 0 || end != value->c_str() + value->size())
        return defaultValue;
    return number;
}

bool SettingsStore::WriteString(const wxString& key, const wxString& value)
{
    std::string group;
    std::string name;
    std::string utf8;
    // These checks come before the first change, so a refused key or value leaves m_local
    // untouched.
    if (!m_canWrite || !SplitKey(key, group, name) || !ToUtf8(value, utf8))
    {
        m_failure = SettingsFile::Failure::Other;
        return false;
    }
    m_local.Set(group, name, utf8);
    m_unsaved = true;
    return Flush();
}

bool SettingsStore::WriteLong(const wxString& key, long value)
{
    return WriteString(key, wxString::Format("%ld", value));
}

bool SettingsStore::RemoveKey(const wxString& key, bool deleteGroupIfEmpty)
{
    if (!Exists(key))
        return false;
    const bool removed = RemoveEntry(key, deleteGroupIfEmpty);
    // Keeps a change still waiting from an earlier failed write. The returned value tells of the
    // removal in memory; a write that failed shows in GetWriteFailure.
    m_unsaved = removed || m_unsaved;
    Flush();
    return removed;
}

bool SettingsStore::Exists(const wxString& key) const
{
    std::string group;
    std::string name;
    if (!SplitKey(key, group, name))
        return false;
    // For "a/b" this looks for the entry b in [a], then for the section [a/b] or one below it.
    // m_global is not asked, so a key known only system-wide counts as absent.
    return m_local.Find(group, name) || m_local.HasGroup(group.empty() ? name : group + "/" + name);
}

bool SettingsStore::RemoveEntry(const wxString& key, bool deleteGroupIfEmpty)
{
    std::string group;
    std::string name;
    return m_canWrite && SplitKey(key, group, name) &&
           m_local.Remove(group, name, deleteGroupIfEmpty);
}

bool SettingsStore::Flush()
{
    if (!m_unsaved)
        return true;
    if (!m_canWrite)
        m_failure = SettingsFile::Failure::Other;
    if (!m_canWrite || !m_file.Write(m_local.Text(), m_unreadable, &m_failure))
        return false;
    m_unsaved = false;
    // Cleared only after a successful write: were it left set, the next write would rename the
    // good file over the unusable one kept aside.
    m_unreadable = false;
    return true;
}
