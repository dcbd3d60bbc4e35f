/*
 * Redirects the application to two bundle paths in a unique temporary folder and creates or
 * deletes bundles there.
 */
#include "tests/app/TemporarySuite.h"

#include "app/AwarenessApp.h"
#include "platform/Opener.h"
#include "tests/app/AppTestSupport.h"
#include "tests/platform/TestSupport.h"

#include <wx/filefn.h>
#include <wx/filename.h>

TemporarySuite::TemporarySuite()
{
    m_folder = wxFileName::CreateTempFileName("suite");
    // CreateTempFileName leaves an empty file, which would block a folder of that name.
    wxRemoveFile(m_folder);
    StartedApp().SetSuiteLocations({GetPrimary(), GetSecondary()});
}

TemporarySuite::~TemporarySuite()
{
    Uninstall();
}

bool TemporarySuite::Install(const wxString& location)
{
    MakeRecordingBundle(location);
    wxString executable;
    // Finding an executable is the measure of success.
    return Platform::FindBundleExecutable(location, executable);
}

void TemporarySuite::Uninstall()
{
    if (wxFileName::DirExists(m_folder))
        wxFileName::Rmdir(m_folder, wxPATH_RMDIR_RECURSIVE);
}
