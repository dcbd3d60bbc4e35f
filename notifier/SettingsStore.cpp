#include "notifier/SettingsStore.h"

#include <wx/convauto.h>
#include <wx/file.h>
#include <wx/filefn.h>
#include <wx/fileconf.h>
#include <wx/filename.h>
#include <wx/mstream.h>
#include <wx/stdpaths.h>
#include <wx/textfile.h>

#include <vector>

namespace
{

// The toolkit's own flush unlinks the old file before renaming the new one into place and never
// syncs, so a crash or power loss at the wrong moment loses the file. Here the new text is synced
// in a temporary file beside the old one, which a single rename then replaces.
bool ReplaceFile(const wxString& path, const std::vector<char>& bytes)
{
    const wxString folder = wxFileName(path).GetPath();
    if (!wxFileName::DirExists(folder) && !wxFileName::Mkdir(folder, 0700, wxPATH_MKDIR_FULL))
        return false;

    wxFile temp;
    const wxString tempPath =
        wxFileName::CreateTempFileName(folder + "/." + wxFileName(path).GetFullName() + ".", &temp);
    if (tempPath.empty())
        return false;

    bool ok = temp.Write(bytes.data(), bytes.size()) == bytes.size();
    ok = temp.Flush() && ok;
    ok = temp.Close() && ok;

    wxStructStat old;
    if (ok && wxStat(path, &old) == 0)
        wxChmod(tempPath, old.st_mode & 07777);

    ok = ok && wxRename(tempPath, path) == 0;
    if (!ok)
        wxRemoveFile(tempPath);
    return ok;
}

// Whether the file decodes, in the encoding the toolkit detects, to text: no NUL, no surrogate,
// nothing beyond U+10FFFF. Anything else could not be written back as UTF-8.
bool IsText(const wxString& path)
{
    wxTextFile file(path);
    if (!file.Open(wxConvAuto()))
        return false;
    for (size_t i = 0; i < file.GetLineCount(); ++i)
    {
        for (const wxUniChar c : file[i])
        {
            const wxUint32 code = c.GetValue();
            if (code == 0 || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF)
                return false;
        }
    }
    return true;
}

} // namespace

SettingsStore::SettingsStore(const wxString& name)
{
    // Puts the per-user file at $XDG_CONFIG_HOME/<name>.conf rather than at ~/.<name>.
    wxStandardPaths::Get().SetFileLayout(wxStandardPaths::FileLayout_XDG);

    long style = wxCONFIG_USE_LOCAL_FILE | wxCONFIG_USE_GLOBAL_FILE;
    m_localFile = wxFileConfig::GetLocalFileName(name, style);

    // A file that cannot be read as text is neither parsed nor replaced: its values read as
    // defaults and writes leave it alone, as the toolkit does with a file it cannot open.
    m_canWrite = !wxFileName::FileExists(m_localFile) || IsText(m_localFile);
    if (!m_canWrite)
        style &= ~wxCONFIG_USE_LOCAL_FILE;

    m_config = std::make_unique<wxFileConfig>(name, wxString(), wxString(), wxString(), style,
                                              wxConvAuto());
    // Values are paths and user texts: "$HOME" in one must come back as written.
    m_config->SetExpandEnvVars(false);
    // Writing goes through Flush below only.
    m_config->DisableAutoSave();
}

SettingsStore::~SettingsStore()
{
    Flush();
}

wxString SettingsStore::ReadString(const wxString& key, const wxString& defaultValue) const
{
    if (!m_config)
        return defaultValue;
    return m_config->Read(key, defaultValue);
}

long SettingsStore::ReadLong(const wxString& key, long defaultValue) const
{
    if (!m_config)
        return defaultValue;
    // The toolkit may leave a partly parsed number behind when it reports failure.
    long value = 0;
    return m_config->Read(key, &value) ? value : defaultValue;
}

void SettingsStore::WriteString(const wxString& key, const wxString& value)
{
    if (!m_config)
        return;
    m_unsaved = m_config->Write(key, value) || m_unsaved;
    Flush();
}

void SettingsStore::WriteLong(const wxString& key, long value)
{
    if (!m_config)
        return;
    m_unsaved = m_config->Write(key, value) || m_unsaved;
    Flush();
}

bool SettingsStore::RemoveKey(const wxString& key, bool deleteGroupIfEmpty)
{
    if (!m_config || !Exists(key))
        return false;
    const bool removed = m_config->DeleteEntry(key, deleteGroupIfEmpty);
    m_unsaved = removed || m_unsaved;
    Flush();
    return removed;
}

bool SettingsStore::Exists(const wxString& key) const
{
    return m_config->HasGroup(key) || m_config->HasEntry(key);
}

void SettingsStore::Flush()
{
    if (!m_config || !m_unsaved || !m_canWrite)
        return;

    // Always UTF-8: the toolkit would write a file it read as UTF-16 back as UTF-16 without the
    // byte-order mark, which no later read decodes.
    wxMemoryOutputStream text;
    if (!m_config->Save(text, wxConvUTF8))
        return;
    std::vector<char> bytes(static_cast<size_t>(text.GetLength()));
    text.CopyTo(bytes.data(), bytes.size());

    if (ReplaceFile(m_localFile, bytes))
        m_unsaved = false;
}
