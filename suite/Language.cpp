#include "suite/Language.h"

#include "platform/PreferredLanguages.h"

#include <wx/app.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/intl.h>

wxString GetResourceFolder()
{
    wxString program;
    if (wxTheApp && wxTheApp->argc > 0)
        program = wxTheApp->argv[0];
    return wxFileName(program).GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR) + "../Resources/";
}

wxString NormaliseLanguageId(const wxString& identifier)
{
    const wxScopedCharBuffer utf8 = identifier.utf8_str();
    if (utf8.length() > 255)
        return wxString();

    wxString id = identifier;
    id.Replace("-", "_");
    const size_t suffix = id.find_first_of(".@");
    if (suffix != wxString::npos)
        id.erase(suffix);
    if (id.StartsWith("zh_Hans"))
        id = "zh_CN";
    else if (id.StartsWith("zh_Hant"))
        id = "zh_TW";
    return id;
}

const wxLanguageInfo* ChooseLanguage(const wxArrayString& preferred, const wxString& resourceBase)
{
    for (const wxString& identifier : preferred)
    {
        const wxString id = NormaliseLanguageId(identifier);
        if (id.empty())
            continue;
        const wxLanguageInfo* info = wxLocale::FindLanguageInfo(id);
        if (!info)
            continue;
        for (wxString candidate = info->CanonicalName; !candidate.empty();
             candidate = candidate.Find('_') == wxNOT_FOUND ? wxString()
                                                            : candidate.BeforeLast('_'))
        {
            if (wxDir::Exists(resourceBase + candidate))
                return info;
        }
    }
    return nullptr;
}

void SetupLanguage(wxLocale& locale, const std::optional<wxArrayString>& preferred,
                   const wxString& resourceBase)
{
    if (!preferred)
        return;
    const wxLanguageInfo* chosen = ChooseLanguage(*preferred, resourceBase);
    // Init answers false where the system has no C locale for the language; the locale is set
    // up all the same, and its catalogues still load, so the answer is not used.
    locale.Init(chosen ? chosen->Language : wxLANGUAGE_ENGLISH, wxLOCALE_LOAD_DEFAULT);
}

void SetupLanguage(wxLocale& locale)
{
    wxArrayString preferred;
    std::optional<wxArrayString> stated;
    if (Platform::GetPreferredLanguages(preferred))
        stated = preferred;
    SetupLanguage(locale, stated, GetResourceFolder());
}
