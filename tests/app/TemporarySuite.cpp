#include "tests/app/TemporarySuite.h"

#include "app/AwarenessApp.h"
#include "tests/app/AppTestSupport.h"

#include <wx/filefn.h>
#include <wx/filename.h>

TemporarySuite::TemporarySuite()
{
    m_folder = wxFileName::CreateTempFileName("suite");
    wxRemoveFile(m_folder);
    StartedApp().SetSuiteLocations({GetPrimary(), GetSecondary()});
}

TemporarySuite::~TemporarySuite()
{
    Uninstall();
}

bool TemporarySuite::Install(const wxString& location)
{
    return wxFileName::Mkdir(location, 0700, wxPATH_MKDIR_FULL);
}

void TemporarySuite::Uninstall()
{
    if (wxFileName::DirExists(m_folder))
        wxFileName::Rmdir(m_folder, wxPATH_RMDIR_RECURSIVE);
}
