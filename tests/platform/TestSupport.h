// Helpers for tests that touch the file system and processes: every file they make lies in a
// folder of the test's own, under the test run's private temporary folder.
#pragma once

#include "platform/Opener.h"
#include "tests/harness/TextPrinting.h"

#include <wx/arrstr.h>
#include <wx/string.h>

#include <sys/types.h>

#include <string>
#include <vector>

// A new, empty folder under the system's temporary folder; removed with its content when the
// object goes.
class TestFolder
{
public:
    TestFolder();
    ~TestFolder();

    TestFolder(const TestFolder&) = delete;
    TestFolder& operator=(const TestFolder&) = delete;

    // The folder, without a trailing separator.
    const wxString& Path() const { return m_path; }

    // Path() + "/" + relative.
    wxString Sub(const wxString& relative) const { return m_path + "/" + relative; }

private:
    wxString m_path;
};

// Writes `bytes` to `path`, creating missing parent folders, and sets its mode.
void WriteBytes(const wxString& path, const std::string& bytes, int mode = 0644);

// The whole content of `path`; empty when it cannot be read.
std::string ReadBytes(const wxString& path);

// Sets (or with a null value, unsets) an environment variable; restores it when destroyed.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value);
    ~ScopedEnv();

    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    bool m_had;
    std::string m_old;
};

// Stands in for the desktop's browser while it lives: records every link handed to it, in order,
// and answers with `answer`. Main thread only, as the opener it replaces.
class RecordingBrowser
{
public:
    RecordingBrowser();

    wxArrayString opened;
    bool answer = true;

private:
    Platform::ScopedBrowserOpener m_opener;
};

// Changes the working folder; restores it when destroyed.
class ScopedWorkingFolder
{
public:
    explicit ScopedWorkingFolder(const wxString& folder);
    ~ScopedWorkingFolder();

    ScopedWorkingFolder(const ScopedWorkingFolder&) = delete;
    ScopedWorkingFolder& operator=(const ScopedWorkingFolder&) = delete;

private:
    wxString m_previous;
};

// The Info.plist of a bundle whose CFBundleExecutable is `executable`, in XML or binary form.
std::string MakeInfoPlist(const std::string& executable, bool binary);

// Makes `bundlePath` a bundle whose executable, a script named `executable`, records the
// arguments it was started with (and its parent's process id) in RecordedArgumentsFile().
void MakeRecordingBundle(const wxString& bundlePath, const std::string& executable = "recorder",
                         bool binaryPlist = false);

// Where the recording bundle's executable leaves its record.
wxString RecordedArgumentsFile(const wxString& bundlePath,
                               const std::string& executable = "recorder");

struct RecordedLaunch
{
    std::vector<std::string> arguments; // argv[1..], exactly as received
    long parentId = 0;
};

// Waits (pumping events) until the recording bundle has run, then reads its record. False when
// it has not run within `timeoutMs`.
bool WaitForRecordedLaunch(const wxString& bundlePath, RecordedLaunch& launch,
                           int timeoutMs = 10000, const std::string& executable = "recorder");

// A child process started from an argument vector, killed and reaped when the object goes.
class ScopedChild
{
public:
    // argv[0] is argv.front(); `program` is the file executed.
    ScopedChild(const wxString& program, const std::vector<std::string>& argv);
    ~ScopedChild();

    ScopedChild(const ScopedChild&) = delete;
    ScopedChild& operator=(const ScopedChild&) = delete;

    pid_t Pid() const { return m_pid; }

private:
    pid_t m_pid;
};

// Copies the executable `source` to `target` (mode 0755).
void CopyExecutable(const wxString& source, const wxString& target);
