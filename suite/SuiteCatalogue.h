// Where the profiling suite is installed, what its application bundles and processes are called,
// and the suite's product page. Constant data; the lookups touch only the file system and may
// run on any thread.
#pragma once

#include <wx/string.h>

#include <string>

// The install locations of the suite's main application bundle, in lookup order.
struct SuiteLocations
{
    wxString primary;
    wxString secondary;
};

// The real install locations under /Applications.
const SuiteLocations& DefaultSuiteLocations();

// True, with `path` set to the location, when the primary (or secondary) location is a bundle
// that can be launched (a folder with an executable that Platform::FindBundleExecutable finds);
// false and `path` untouched otherwise. A plain file there counts as absent, and so does a
// bundle that cannot be launched: its Info.plist missing, unreadable or refused, or its
// executable missing, not executable or not a plain name inside it.
bool FindSuiteAtPrimaryLocation(wxString& path,
                                const SuiteLocations& locations = DefaultSuiteLocations());
bool FindSuiteAtSecondaryLocation(wxString& path,
                                  const SuiteLocations& locations = DefaultSuiteLocations());

// The first location, in lookup order, that is a bundle that can be launched; false and `path`
// untouched when neither is.
bool FindInstalledSuite(wxString& path, const SuiteLocations& locations = DefaultSuiteLocations());

// The bundle name (UTF-8, relative to the launcher's working folder) of the suite application
// with `launchId` (1001 to 1006), or null for any other id.
const char* FindSuiteBundleName(int launchId);

// The bundle name of the suite's main application.
extern const char* const SuiteMainBundleName;

// Whether `processName` (UTF-8) is exactly, letter case included, one of the suite's process
// names.
bool IsSuiteProcessName(const std::string& processName);

// The suite's product page on the maker's web site, opened by Download.
wxString SuiteProductPageUrl();
