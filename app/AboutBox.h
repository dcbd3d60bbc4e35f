// The About box: the splash window carrying the product name, the bundle's version and the two
// notice lines. Main thread only.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

// The bundle's short version string, or the build's own version (ZEL_VERSION) when the bundle,
// its list, the key or a text value is missing.
wxString GetBundleVersion(const wxString& bundlePath);

// The seven lines of the box: two empty lines (room at the top), the fixed product name, the
// version line, the copyright and the all-rights-reserved notices, and an empty line.
wxArrayString MakeAboutLines(const wxString& version);

// A menu label as a title: without its mnemonic marker, "&A" or, as CJK labels append it,
// "(&A)"; "&&" stays one "&".
wxString WithoutMnemonic(const wxString& label);

// The box's title and the name a screen reader gives it: the Help menu's About item, unmarked.
wxString MakeAboutTitle();

// Opens a new About box for the running bundle; it closes and destroys itself.
void ShowAboutBox();
