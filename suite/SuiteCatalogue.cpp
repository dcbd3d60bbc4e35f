/*
 * Answers from constant tables and the disk where a launchable main bundle lies, which bundle a
 * launch id stands for and whether a process name belongs to the suite. The location lookups all
 * end in FindSuiteAt, which checks the disk again at each call and writes the caller's path only
 * on success, so that several can be tried in turn on one output. The id and name lookups are
 * plain scans over static arrays.
 */
#include "suite/SuiteCatalogue.h"

#include "platform/Opener.h"

#include <wx/dir.h>

#include <iterator>

namespace
{

struct SuiteBundle
{
    int launchId;
    const char* bundleName;
};

const SuiteBundle SuiteBundles[] = {
    {1001, "Ondrel Printwise.app"},  {1002, "Monitor/ZEL Screenwise.app"},
    {1003, "Ondrel Linkwright.app"}, {1004, "Ondrel Gamutscope.app"},
    {1005, "Ondrel Curvecraft.app"}, {1006, "ZEL Tintcheck.app"},
};

const char* const SuiteProcessNames[] = {
    "Ondrel Chromaset",
    "Ondrel Printwise",
    "Printwise",
    "Ondrel Linkwright",
    "Ondrel Gamutscope",
    "Ondrel Curvecraft",
    "Ondrel Screenwise",
    "TintAssist",
    "ZEL Tintcheck",
    "Screenwise",
    "Help - Ondrel Chromaset",
    "Ondrel Chromaset Help",
    "ZEL Chromaset",
    "ZEL Printwise",
    "ZEL Linkwright",
    "ZEL Gamutscope",
    "ZEL Curvecraft",
    "ZEL Screenwise",
    "Help - ZEL Chromaset",
    "ZEL Chromaset Help",
};
static_assert(std::size(SuiteProcessNames) == 20, "the suite has twenty process names");

// A bundle that cannot be started (a half-finished install or update: its list missing or
// unusable, its executable missing or not a file inside it) is not offered for launching.
bool FindSuiteAt(const wxString& location, wxString& path)
{
    wxString executable;
    // An empty location is refused before the disk is touched. The executable's path is asked for
    // only to prove that there is one, and is then dropped.
    if (location.empty() || !wxDir::Exists(location) ||
        !Platform::FindBundleExecutable(location, executable))
        return false;
    path = location;
    return true;
}

} // namespace

const char* const SuiteMainBundleName = "Ondrel Chromaset.app";

const SuiteLocations& DefaultSuiteLocations()
{
    // Built at the first call and kept until the program ends, so the reference handed out may be
    // held.
    static const SuiteLocations locations{
        wxString::FromUTF8("/Applications/Ondrel/Chromaset 3/Ondrel Chromaset.app"),
        wxString::FromUTF8("/Applications/ZEL/ZEL Chromaset/ZEL Chromaset.app")};
    return locations;
}

bool FindSuiteAtPrimaryLocation(wxString& path, const SuiteLocations& locations)
{
    return FindSuiteAt(locations.primary, path);
}

bool FindSuiteAtSecondaryLocation(wxString& path, const SuiteLocations& locations)
{
    return FindSuiteAt(locations.secondary, path);
}

bool FindInstalledSuite(wxString& path, const SuiteLocations& locations)
{
    // The secondary location is looked at only when the primary one fails, so a suite at both
    // places gives the primary path.
    return FindSuiteAtPrimaryLocation(path, locations) ||
           FindSuiteAtSecondaryLocation(path, locations);
}

const char* FindSuiteBundleName(int launchId)
{
    for (const SuiteBundle& bundle : SuiteBundles)
    {
        if (bundle.launchId == launchId)
            return bundle.bundleName;
    }
    return nullptr;
}

bool IsSuiteProcessName(const std::string& processName)
{
    for (const char* name : SuiteProcessNames)
    {
        // Compares the whole text, so a longer name that merely begins with an entry does not
        // match.
        if (processName == name)
            return true;
    }
    return false;
}

wxString SuiteProductPageUrl()
{
    return "https://www.morvane.com/products/prepress/ondrel/measurement/chromaset/";
}
