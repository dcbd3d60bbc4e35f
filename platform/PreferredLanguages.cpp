#include "platform/PreferredLanguages.h"

#include <wx/tokenzr.h>
#include <wx/uilocale.h>

#include <cstdlib>

namespace
{

// The locale the C library takes for messages, as the environment names it.
wxString MessagesLocale()
{
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"})
    {
        const char* value = std::getenv(variable);
        if (value && *value)
            return wxString::FromUTF8(value);
    }
    return wxString();
}

} // namespace

namespace Platform
{

bool GetPreferredLanguages(wxArrayString& languages)
{
    wxArrayString preferred;
    const wxString locale = MessagesLocale();
    if (locale.empty() || locale == "C" || locale == "POSIX")
    {
        // English, as the toolkit reads the C locale; but it would also take LANGUAGE here, and
        // LANG under LC_ALL=POSIX.
        preferred.push_back("en_US");
    }
    else
    {
        // The toolkit lists the locale's language before those of LANGUAGE; gettext, which the
        // desktop's other programs follow, puts LANGUAGE first.
        wxArrayString stated;
        if (const char* list = std::getenv("LANGUAGE"))
            stated = wxStringTokenize(wxString::FromUTF8(list), ":", wxTOKEN_STRTOK);
        preferred = stated;
        for (const wxString& language : wxUILocale::GetPreferredUILanguages())
        {
            if (preferred.Index(language) == wxNOT_FOUND)
                preferred.push_back(language);
        }
    }
    if (preferred.empty())
        return false;
    languages = preferred;
    return true;
}

} // namespace Platform
