/*
 * Loads a catalogue from the resources of the built bundle under ZEL_BINARY_DIR, with the
 * requested language as the sole preference.
 */
#include "tests/app/ScopedLanguage.h"

#include <wx/arrstr.h>
#include <wx/intl.h>
#include <wx/translation.h>
#include <wx/utils.h>

ScopedLanguage::ScopedLanguage(const wxString& code)
{
    const wxLanguageInfo* info = wxLocale::FindLanguageInfo(code);
    // An unknown code leaves m_language empty and IsLoaded false.
    if (!info)
        return;
    wxString build;
    wxGetEnv("ZEL_BINARY_DIR", &build);
    const wxString resources = build + "/ZEL Meridan.app/Contents/Resources/";
    wxArrayString preferred;
    preferred.push_back(code);
    m_language = std::make_unique<Language>();
    m_language->Setup(preferred, resources);
    // AddCatalog searches the registered prefixes, so this comes first.
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(resources);
    m_loaded = m_language->AddCatalog("ZELawareness");
}
