// Opening the suite's applications and watching for its running processes. Main thread only;
// failures of a launch with a command line are ignored, as the desktop's own launcher would. The
// program itself only opens the suite's main bundle; launching with a command line and the process
// check belong to the suite integration's interface.
#pragma once

#include <wx/string.h>

#include <functional>

// Opens the application bundle at `bundlePath` (through Platform::OpenBundle, so tests can
// replace it). False when it could not be started; the caller tells the user.
bool OpenApplication(const wxString& bundlePath);

// Starts the suite application with `launchId` (1001 to 1006; see FindSuiteBundleName), found
// relative to the current working folder, and hands it `commandLine` through a new hand-off
// file given as its document. Does nothing, and makes no file, for any other id or when the
// folder that should hold the bundle is missing, and likewise when the hand-off file cannot
// hold `commandLine` as it stands (a line break, a character that is no Unicode text) or cannot
// be written. With no hand-off file to be had at all, the application is started without a
// document. The hand-off file is left for the application.
void LaunchSuiteApp(int launchId, const wxString& commandLine);

// Whether a suite process was seen running. Walks the processes up to three times while suite
// processes are seen, with a one-second pause between walks, so that it waits at most two
// seconds for them to end; the result does not say whether one still runs. The overload runs
// `pause` in place of the one-second sleep.
bool CheckSuiteProcesses();
bool CheckSuiteProcesses(const std::function<void()>& pause);
