// The user's preferred interface languages.
#pragma once

#include <wx/arrstr.h>

namespace Platform
{

// The desktop's preferred languages, most wanted first (for example "de_DE" or "pt_BR"), in
// gettext's order: those of LANGUAGE, then the locale's own (LC_ALL, else LC_MESSAGES, else
// LANG); in the C or POSIX locale (or none) English alone, LANGUAGE ignored. False, and
// `languages` untouched, when the desktop states no preference (an empty answer).
bool GetPreferredLanguages(wxArrayString& languages);

} // namespace Platform
