// Choosing the interface language at start-up: the first of the user's preferred languages
// for which the application carries a resource folder, else English. Main thread, once, before
// any translated text is shown.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <optional>

class wxLocale;
struct wxLanguageInfo;

// The application's resource folder: the folder of the program (argv[0]) followed by
// "../Resources/". Inside the bundle this is Contents/Resources/.
wxString GetResourceFolder();

// A preferred-language identifier in the toolkit's spelling: "-" becomes "_", an encoding or
// modifier suffix (".UTF-8", "@euro") is dropped, and identifiers beginning with "zh_Hans" or
// "zh_Hant" become "zh_CN" or "zh_TW". Empty when the identifier is longer than 255 bytes in
// UTF-8 (such an identifier is skipped).
wxString NormaliseLanguageId(const wxString& identifier);

// The first language of `preferred` that the toolkit knows and that has a resource folder
// `resourceBase` + its canonical name, or + that name cut back at its last "_" (pt_BR, then
// pt). Null when none qualifies.
const wxLanguageInfo* ChooseLanguage(const wxArrayString& preferred, const wxString& resourceBase);

// Initialises `locale` (which must not have been initialised yet) for the chosen language, or
// for English when none qualifies; leaves it uninitialised when the user states no preference.
// The locale is initialised even when the system lacks a matching C locale (the toolkit then
// reports a failure that is ignored here): catalogues added to it afterwards still translate.
// The second form takes the preferences (nullopt: none stated) and the resource folder.
void SetupLanguage(wxLocale& locale);
void SetupLanguage(wxLocale& locale, const std::optional<wxArrayString>& preferred,
                   const wxString& resourceBase);
