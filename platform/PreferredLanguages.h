// The user's preferred interface languages.
#pragma once

#include <wx/arrstr.h>

namespace Platform
{

// The desktop's preferred languages, most wanted first, as the toolkit reports them (for
// example "de_DE" or "pt_BR"). False, and `languages` untouched, when the desktop states no
// preference (an empty answer).
bool GetPreferredLanguages(wxArrayString& languages);

} // namespace Platform
