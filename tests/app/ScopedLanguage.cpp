#include "tests/app/ScopedLanguage.h"

#include <wx/utils.h>

ScopedLanguage::ScopedLanguage(const wxString& code)
{
    const wxLanguageInfo* info = wxLocale::FindLanguageInfo(code);
    if (!info)
        return;
    wxString build;
    wxGetEnv("ZEL_BINARY_DIR", &build);
    m_locale = std::make_unique<wxLocale>();
    // Fails where the system lacks the C locale; the catalogue loads all the same.
    m_locale->Init(info->Language, wxLOCALE_LOAD_DEFAULT);
    wxLocale::AddCatalogLookupPathPrefix(build + "/ZEL Meridan.app/Contents/Resources/");
    m_loaded = m_locale->AddCatalog("ZELawareness");
}
