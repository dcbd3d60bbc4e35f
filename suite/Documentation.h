// Finding the localized documentation installed beside the application bundle. Main thread.
// The program itself looks up no documentation; this belongs to the suite integration's
// interface.
#pragma once

#include <wx/string.h>

// The folder that contains the running application's bundle (the executable's path with its
// last four components removed).
wxString GetBundleFolder();

// Normalises `code` in place to its language part (fr_FR -> fr; zh_CN and zh_TW stay whole; an
// empty code becomes en) and tells whether the folder `bundleFolder`/Documentation/<code>
// exists. The first form looks beside the running application's bundle.
bool DocumentationFolderExists(wxString& code);
bool DocumentationFolderExists(wxString& code, const wxString& bundleFolder);

// The language code of the documentation for `localeName` (a canonical name such as fr_FR),
// normalised as above, when its folder exists in `bundleFolder`/Documentation; else "en",
// without testing for it. The first form uses the current locale and the running bundle.
wxString GetDocumentationLanguage();
wxString GetDocumentationLanguage(const wxString& localeName, const wxString& bundleFolder);
