// The recent-items operations of SettingsStore. They sit apart from the rest of the store because
// the toolkit's recent-files list belongs to its GUI library, and the rest of the store is also
// linked into a program that has no windows.
#include "settings/SettingsStore.h"

#include <wx/filehistory.h>

namespace
{

wxString ListKey(const wxString& prefix, int position)
{
    return wxString::Format("%s%d", prefix, position);
}

} // namespace

void SettingsStore::LoadList(const wxString& prefix, wxFileHistory* list) const
{
    if (!list)
        return;
    // Adding from the last position to the first leaves position 0 as the most recent item.
    for (int i = list->GetMaxFiles() - 1; i >= 0; --i)
    {
        const wxString value = ReadString(ListKey(prefix, i), wxString());
        if (!value.empty())
            list->AddFileToHistory(value);
    }
}

void SettingsStore::SaveList(const wxString& prefix, const wxFileHistory* list)
{
    if (!list)
        return;
    const size_t count = list->GetCount();
    for (int i = 0; i < list->GetMaxFiles(); ++i)
    {
        const wxString key = ListKey(prefix, i);
        const wxString value =
            static_cast<size_t>(i) < count ? list->GetHistoryFile(i) : wxString();
        if (!value.empty())
        {
            WriteString(key, value);
        }
        else if (Exists(key))
        {
            m_unsaved = RemoveEntry(key, false) || m_unsaved;
        }
    }
}
