/*
 * Helpers that give each test its own files, environment, working folder, browser and child
 * processes, mostly as objects that change state in the constructor and put it back in the
 * destructor. MakeRecordingBundle and WaitForRecordedLaunch form a pair: the first writes a script
 * that dumps its arguments beside itself, the second waits for that file and splits it into
 * fields. Failures are reported to googletest rather than thrown, so a caller runs on after a
 * failed helper unless it checks.
 */
#include "tests/platform/TestSupport.h"

#include "tests/harness/WaitFor.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>

extern char** environ;

TestFolder::TestFolder()
{
    std::string pattern = std::string(wxFileName::GetTempDir().fn_str()) + "/zel-test-XXXXXX";
    if (::mkdtemp(&pattern[0]))
        m_path = wxString(pattern.c_str(), *wxConvFileName);
    else
        ADD_FAILURE() << "cannot make a temporary folder";
}

TestFolder::~TestFolder()
{
    // The path stays empty when mkdtemp failed, and then there is nothing to remove.
    if (!m_path.empty())
        wxFileName::Rmdir(m_path, wxPATH_RMDIR_RECURSIVE);
}

void WriteBytes(const wxString& path, const std::string& bytes, int mode)
{
    wxFileName::Mkdir(wxFileName(path).GetPath(), 0755, wxPATH_MKDIR_FULL);
    std::ofstream out(path.fn_str(), std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing first flushes the buffer, so a late write error such as a full disk shows in the
    // stream state tested next. The assertion leaves only this function, before the mode is set.
    out.close();
    ASSERT_TRUE(out) << "cannot write " << path;
    ::chmod(path.fn_str(), static_cast<mode_t>(mode));
}

std::string ReadBytes(const wxString& path)
{
    std::ifstream in(path.fn_str(), std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

ScopedEnv::ScopedEnv(const char* name, const char* value) : m_name(name)
{
    const char* old = std::getenv(name);
    // Kept apart from the value, because a variable set to "" must come back as empty, not as
    // unset.
    m_had = old != nullptr;
    // Copied before the change below, since setenv and unsetenv may invalidate the pointer from
    // getenv.
    if (old)
        m_old = old;
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

ScopedEnv::~ScopedEnv()
{
    if (m_had)
        ::setenv(m_name.c_str(), m_old.c_str(), 1);
    else
        ::unsetenv(m_name.c_str());
}

// The callback holds `this` and reads `answer` at each call, so a test may change the answer
// midway. `m_opener` is declared last, hence destroyed first, while the members it uses still
// exist.
RecordingBrowser::RecordingBrowser()
    : m_opener(
          [this](const wxString& url)
          {
              opened.push_back(url);
              return answer;
          })
{
}

ScopedWorkingFolder::ScopedWorkingFolder(const wxString& folder) : m_previous(wxGetCwd())
{
    EXPECT_TRUE(wxSetWorkingDirectory(folder));
}

ScopedWorkingFolder::~ScopedWorkingFolder()
{
    wxSetWorkingDirectory(m_previous);
}

std::string MakeInfoPlist(const std::string& executable, bool binary)
{
    plist_t root = plist_new_dict();
    // The dictionary takes ownership of the new node, so freeing the root is enough.
    plist_dict_set_item(root, "CFBundleExecutable", plist_new_string(executable.c_str()));
    plist_dict_set_item(root, "CFBundleShortVersionString", plist_new_string("2.5.1"));
    char* data = nullptr;
    uint32_t length = 0;
    std::string bytes;
    if (binary)
    {
        plist_to_bin(root, &data, &length);
        // The length is needed because a binary plist may hold NUL bytes.
        bytes.assign(data, length);
        plist_to_bin_free(data);
    }
    else
    {
        plist_to_xml(root, &data, &length);
        bytes.assign(data, length);
        plist_to_xml_free(data);
    }
    plist_free(root);
    return bytes;
}

wxString RecordedArgumentsFile(const wxString& bundlePath, const std::string& executable)
{
    // Must agree with the "$0.record" that the script of MakeRecordingBundle writes.
    return bundlePath + "/Contents/MacOS/" + wxString::FromUTF8(executable) + ".record";
}

void MakeRecordingBundle(const wxString& bundlePath, const std::string& executable,
                         bool binaryPlist)
{
    WriteBytes(bundlePath + "/Contents/Info.plist", MakeInfoPlist(executable, binaryPlist));
    // The parent's id first, then every argument ended by a NUL byte; renamed into place so
    // that a reader never sees half a record.
    const std::string script = "#!/bin/sh\n"
                               "out=\"$0.record\"\n"
                               "{ printf '%s\\0' \"$PPID\"; for a in \"$@\"; do printf '%s\\0' "
                               "\"$a\"; done; } > \"$out.part\" && mv \"$out.part\" \"$out\"\n";
    WriteBytes(bundlePath + "/Contents/MacOS/" + wxString::FromUTF8(executable), script, 0755);
}

bool WaitForRecordedLaunch(const wxString& bundlePath, RecordedLaunch& launch, int timeoutMs,
                           const std::string& executable)
{
    const wxString record = RecordedArgumentsFile(bundlePath, executable);
    if (!WaitFor([&] { return wxFileExists(record); }, timeoutMs))
        return false;
    const std::string bytes = ReadBytes(record);
    std::vector<std::string> fields;
    size_t start = 0;
    // Bytes "12\0a\0\0" give "12", "a" and "": an empty argument survives as a field of its own.
    for (size_t nul = bytes.find('\0'); nul != std::string::npos; nul = bytes.find('\0', start))
    {
        fields.push_back(bytes.substr(start, nul - start));
        start = nul + 1;
    }
    if (fields.empty())
        return false;
    launch.parentId = std::atol(fields.front().c_str());
    launch.arguments.assign(fields.begin() + 1, fields.end());
    return true;
}

ScopedChild::ScopedChild(const wxString& program, const std::vector<std::string>& argv) : m_pid(-1)
{
    // posix_spawn wants pointers to mutable, NUL-terminated text; this copy supplies them and
    // outlives the call.
    std::vector<std::string> texts = argv;
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(&text[0]);
    pointers.push_back(nullptr);
    const std::string path(program.fn_str());
    if (::posix_spawn(&m_pid, path.c_str(), nullptr, nullptr, pointers.data(), environ) != 0)
    {
        m_pid = -1;
        ADD_FAILURE() << "cannot start " << path;
    }
}

ScopedChild::~ScopedChild()
{
    // kill() with 0 or -1 would signal a whole group or every process it may reach, so a child
    // that never started must stop here.
    if (m_pid <= 0)
        return;
    ::kill(m_pid, SIGKILL);
    // A signal may interrupt the wait; retrying keeps the killed child from staying a zombie.
    while (::waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR)
    {
    }
}

void CopyExecutable(const wxString& source, const wxString& target)
{
    WriteBytes(target, ReadBytes(source), 0755);
}
