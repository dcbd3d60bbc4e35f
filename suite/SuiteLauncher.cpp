#include "suite/SuiteLauncher.h"

#include "platform/Opener.h"
#include "platform/Processes.h"
#include "suite/CommandLineFile.h"
#include "suite/SuiteCatalogue.h"

#include <wx/arrstr.h>
#include <wx/dir.h>
#include <wx/filefn.h>

#include <chrono>
#include <string>
#include <thread>

bool OpenApplication(const wxString& bundlePath)
{
    return Platform::OpenBundle(bundlePath);
}

void LaunchSuiteApp(int launchId, const wxString& commandLine)
{
    const char* bundleName = FindSuiteBundleName(launchId);
    if (!bundleName)
        return;
    const wxString bundlePath = wxGetCwd() + wxFILE_SEP_PATH + wxString::FromUTF8(bundleName);
    if (!wxDir::Exists(bundlePath.BeforeLast(wxFILE_SEP_PATH)))
        return;

    CommandLineFile handOff(wxString{});
    wxArrayString documents;
    if (!handOff.GetName().empty())
    {
        // A command line the file cannot carry as it stands is not handed on cut or changed:
        // the application is not started, and the file made for it goes (one that held an
        // earlier hand-off stays for its reader).
        const bool fresh = handOff.GetLineCount() == 0;
        if (!handOff.WriteCommandLine(commandLine))
        {
            if (fresh)
                wxRemoveFile(handOff.GetName());
            return;
        }
        documents.push_back(handOff.GetName());
    }
    Platform::OpenBundle(bundlePath, documents);
}

namespace
{

int CountSuiteProcesses()
{
    int hits = 0;
    for (const std::string& name : Platform::ListProcessNames())
    {
        if (IsSuiteProcessName(name))
            ++hits;
    }
    return hits;
}

} // namespace

bool CheckSuiteProcesses(const std::function<void()>& pause)
{
    bool seen = false;
    for (int pass = 1;; ++pass)
    {
        if (CountSuiteProcesses() == 0)
            return seen;
        seen = true;
        if (pass == 3)
            return seen;
        pause();
    }
}

bool CheckSuiteProcesses()
{
    return CheckSuiteProcesses([] { std::this_thread::sleep_for(std::chrono::seconds(1)); });
}
