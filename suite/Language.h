// Choosing the interface language at start-up: the first of the user's preferred languages
// for which the application carries a resource folder, else English. Main thread, once, before
// any translated text is shown.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <optional>
#include <string>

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
// pt). A language without a region also takes its first folder with one (pt: pt_BR), and a
// Chinese region without a folder of its own takes its script's (zh_HK, zh_MO: zh_TW; zh_SG,
// zh: zh_CN); the result is then that folder's language. Null when none qualifies.
const wxLanguageInfo* ChooseLanguage(const wxArrayString& preferred, const wxString& resourceBase);

// The name of a UTF-8 locale of the C library for `info`, found without changing the process's
// locale: the user's own (LC_ALL, else LANG) when it is of that language, else the language with
// its region, else with its usual region (and for English en_US, then C.UTF-8). Empty when the
// system has none of them.
wxString FindSystemLocale(const wxLanguageInfo& info);

// The interface language of the run: the toolkit's translations set to the chosen language,
// with the toolkit's own catalogue where the system has it, and the C library's locale set to one
// of that language where the system has one. Set up without the toolkit's locale object, whose
// set-up tries every region of a language in several spellings (hundreds of file look-ups where the
// locale is not installed). The last language set up is the current one until it is destroyed; the
// destructor gives back the translations and the C library's locale that were in force before. Main
// thread only.
class wxTranslations;

class Language
{
public:
    Language();
    ~Language();

    Language(const Language&) = delete;
    Language& operator=(const Language&) = delete;

    // Sets up the chosen language, or English when none qualifies; does nothing when the user
    // states no preference. Where the system has no locale of the language, the C library's
    // locale stays as it was: catalogues added afterwards still translate. Once per object.
    // The second form takes the preferences (nullopt: none stated) and the resource folder.
    void Setup();
    void Setup(const std::optional<wxArrayString>& preferred, const wxString& resourceBase);

    // Loads a catalogue in the chosen language from the lookup paths; false when none is found
    // or the language is not set up.
    bool AddCatalog(const wxString& domain);

    // The chosen language's canonical name ("fr", "pt_BR"); empty while not set up.
    const wxString& GetCanonicalName() const { return m_canonicalName; }
    bool IsSetUp() const { return !m_canonicalName.empty(); }

    // The language set up last that still exists, or null.
    static const Language* GetCurrent();

private:
    // Makes the toolkit's current translations this language's, with its catalogues.
    void Install();

    wxString m_canonicalName;      // empty until set up
    wxArrayString m_domains;       // catalogues added, to load again when installed again
    wxTranslations* m_installed;   // owned by the toolkit; compared only, never dereferenced
    Language* m_previous;          // current language before this one was set up; not owned
    std::string m_previousCLocale; // to give back; empty when the C locale was not changed

    static Language* s_current;
};
