#include "platform/PreferredLanguages.h"

#include <wx/uilocale.h>

namespace Platform
{

bool GetPreferredLanguages(wxArrayString& languages)
{
    const wxVector<wxString> preferred = wxUILocale::GetPreferredUILanguages();
    if (preferred.empty())
        return false;
    languages.clear();
    for (const wxString& language : preferred)
        languages.push_back(language);
    return true;
}

} // namespace Platform
