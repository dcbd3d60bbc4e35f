// The built program's message catalogue in a language of the test's choice, for the object's
// lifetime (it becomes the current language and the previous one comes back afterwards).
#pragma once

#include "suite/Language.h"

#include <wx/string.h>

#include <memory>

class ScopedLanguage
{
public:
    // `code` as the toolkit names languages ("fr", "zh_CN"); "en" loads no catalogue.
    explicit ScopedLanguage(const wxString& code);

    // Whether the program's catalogue was found for the language.
    bool IsLoaded() const { return m_loaded; }

private:
    std::unique_ptr<Language> m_language;
    bool m_loaded = false;
};
