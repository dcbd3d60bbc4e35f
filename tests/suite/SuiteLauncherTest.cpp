/*
 * Tests starting suite applications by numeric id and waiting for running suite processes, partly
 * through an opener that records requests and partly with real bundles and processes. The fixture
 * makes an oddly named folder the current directory and points two environment variables at a
 * second folder, where hand-off files can then be found by listing. LaunchSuiteApp puts the
 * command line into such a file, and the tests read it back through CommandLineFile. The process
 * tests run copies of /bin/sleep under chosen names and wait for each name to be listed before
 * calling CheckSuiteProcesses.
 */
#include "suite/SuiteLauncher.h"

#include "platform/Opener.h"
#include "platform/Processes.h"
#include "suite/CommandLineFile.h"
#include "tests/platform/TestSupport.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include <sys/stat.h>

namespace
{

// A working folder with a name a shell would stumble over, and the test's own folder for
// temporary files.
class SuiteLauncherTest : public ::testing::Test
{
protected:
    // Both variables name the same folder, so HandOffFiles finds a file whichever of them was
    // consulted. Mode 0700 meets the XDG rule that only the owner may access the runtime
    // directory.
    SuiteLauncherTest()
        : m_tmpdir("TMPDIR", m_tmp.Path().fn_str()),
          m_runtime("XDG_RUNTIME_DIR", m_tmp.Path().fn_str()), m_work(MakeWorkFolder(m_root)),
          m_cwd(m_work)
    {
        ::chmod(m_tmp.Path().fn_str(), 0700);
    }

    // Static and handed its root because it runs in the initialiser list, before the object is
    // complete.
    static wxString MakeWorkFolder(const TestFolder& root)
    {
        const wxString work = root.Sub("work $dir; 'x'");
        wxFileName::Mkdir(work, 0755);
        return work;
    }

    // wxDIR_DIRS makes the walk descend into subfolders without adding them to the result, so an
    // empty list means no visible file at any depth.
    wxArrayString HandOffFiles() const
    {
        wxArrayString files;
        wxDir::GetAllFiles(m_tmp.Path(), &files, wxEmptyString, wxDIR_FILES | wxDIR_DIRS);
        return files;
    }

    // The order of declaration matters: both folders must exist before the members that use their
    // paths. Destruction runs backwards, so the working folder and environment guards go before
    // the folders they refer to.
    TestFolder m_root;
    TestFolder m_tmp;
    ScopedEnv m_tmpdir;
    ScopedEnv m_runtime;
    wxString m_work;
    ScopedWorkingFolder m_cwd;
};

struct OpenRequest
{
    wxString bundle;
    wxArrayString documents;
};

// A process just started may not show in the process list under its new name at once: the
// checks count only once it does (for at most five seconds).
void WaitUntilListed(const std::string& name)
{
    // 500 polls 10 ms apart make up the five seconds. The match is exact and respects case.
    // Running out of time raises no failure here; the caller's own expectations decide.
    for (int i = 0; i < 500; ++i)
    {
        const std::vector<std::string> names = Platform::ListProcessNames();
        if (std::find(names.begin(), names.end(), name) != names.end())
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

} // namespace

TEST_F(SuiteLauncherTest, LaunchesOnlyKnownIdsWhoseFolderExists)
{
    const wxString commandLine = "-profile \"My Printer\" $x";
    // Ids 1000 and 1007 do nothing although Monitor is there. Id 1002 comes twice, so that the
    // folder's presence is the only difference between the two rows.
    const struct
    {
        int launchId;
        bool monitorFolder;
        const char* opened; // bundle path below the working folder; null: nothing happens
    } cases[] = {
        {1000, true, nullptr},
        {1007, true, nullptr},
        {1002, false, nullptr},
        {1002, true, "Monitor/ZEL Screenwise.app"},
        // Only the folder is tested: a missing bundle is still asked for.
        {1003, false, "Ondrel Linkwright.app"},
        {1006, false, "ZEL Tintcheck.app"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.launchId << (c.monitorFolder ? " with" : " without") << " Monitor");
        // The rows share one working folder, so each brings Monitor into the state it needs. Rmdir
        // works on an empty folder, which this one is because no bundle is ever created in it.
        const wxString monitor = m_work + "/Monitor";
        if (c.monitorFolder && !wxDirExists(monitor))
            wxFileName::Mkdir(monitor, 0755);
        else if (!c.monitorFolder && wxDirExists(monitor))
            wxFileName::Rmdir(monitor);

        std::vector<OpenRequest> requests;
        Platform::ScopedBundleOpener opener(
            [&](const wxString& bundle, const wxArrayString& documents)
            {
                requests.push_back({bundle, documents});
                // Even when opening is reported as failed, the hand-off file has to remain, since
                // the checks below read it.
                return false;
            });
        LaunchSuiteApp(c.launchId, commandLine);

        const wxArrayString files = HandOffFiles();
        if (!c.opened)
        {
            EXPECT_TRUE(requests.empty());
            EXPECT_TRUE(files.empty());
            continue;
        }
        // The size checks are assertions because the indexing after them would otherwise run past
        // the end. A failed one leaves the whole test, not just this row.
        ASSERT_EQ(1u, requests.size());
        EXPECT_EQ(m_work + "/" + c.opened, requests[0].bundle);
        ASSERT_EQ(1u, requests[0].documents.size());
        ASSERT_EQ(1u, files.size());
        const wxString handOff = requests[0].documents[0];
        EXPECT_EQ(files[0], handOff);

        EXPECT_TRUE(CommandLineFile::IsHandOffFile(handOff));
        CommandLineFile back(handOff);
        // The whole command line comes back as one argument, not split at its spaces or quotes.
        ASSERT_EQ(1, back.GetArgumentCount());
        EXPECT_STREQ(commandLine.wc_str(), back.GetArguments()[0]);
        // The next row expects exactly one file, so this one must be gone by then.
        wxRemoveFile(handOff);
    }
}

TEST_F(SuiteLauncherTest, TheLaunchedApplicationReceivesTheHandOffFile)
{
    // No scoped opener is installed here, so the bundles are really started: 1001 from the working
    // folder itself, 1002 from Monitor below it.
    for (const int launchId : {1001, 1002})
    {
        SCOPED_TRACE(launchId);
        const wxString bundle =
            m_work + (launchId == 1001 ? "/Ondrel Printwise.app" : "/Monitor/ZEL Screenwise.app");
        MakeRecordingBundle(bundle, "Printwise launcher");
        // For 1001 this gives -measure "chart 1001"; echo $HOME, which a shell would alter. The id
        // also keeps the first pass's file from passing for the second's.
        const wxString commandLine =
            wxString::Format("-measure \"chart %d\"; echo $HOME", launchId);

        LaunchSuiteApp(launchId, commandLine);

        RecordedLaunch launch;
        ASSERT_TRUE(WaitForRecordedLaunch(bundle, launch, 10000, "Printwise launcher"));
        ASSERT_EQ(1u, launch.arguments.size());
        const wxString handOff = wxString::FromUTF8(launch.arguments[0]);
        EXPECT_TRUE(CommandLineFile::IsHandOffFile(handOff));
        CommandLineFile back(handOff);
        int count = 0;
        const wxChar* const* arguments = nullptr;
        back.GetArguments(count, arguments);
        ASSERT_EQ(1, count);
        EXPECT_EQ(commandLine, wxString(arguments[0]));
    }
}

TEST_F(SuiteLauncherTest, ACommandLineTheFileCannotCarryIsNotLaunchedAndLeavesNoFile)
{
    // 0x110000 is one past the last Unicode code point, 0x10FFFF, and 0xDC00 is a low surrogate
    // without its partner. Neither has a valid UTF-8 form.
    const wxChar aboveUnicode[] = {L'-', L'x', static_cast<wxChar>(0x110000), 0};
    const wxChar loneSurrogate[] = {L'-', static_cast<wxChar>(0xDC00), 0};
    for (const wxString& commandLine :
         {wxString("-open a\n-inject b"), wxString(aboveUnicode), wxString(loneSurrogate)})
    {
        // The lengths 17, 3 and 2 tell the cases apart without printing text that may not convert.
        SCOPED_TRACE(commandLine.size());
        int requests = 0;
        Platform::ScopedBundleOpener opener(
            [&](const wxString&, const wxArrayString&)
            {
                ++requests;
                return true;
            });
        // Id 1003 is launched in the table test above, so only the command line can be what stops
        // it here.
        LaunchSuiteApp(1003, commandLine);
        EXPECT_EQ(0, requests);
        EXPECT_TRUE(HandOffFiles().empty());
    }
}

TEST_F(SuiteLauncherTest, OpenApplicationStartsTheBundleWithoutDocuments)
{
    const wxString bundle = m_work + "/Ondrel Chromaset.app";
    MakeRecordingBundle(bundle);
    OpenApplication(bundle);
    RecordedLaunch launch;
    ASSERT_TRUE(WaitForRecordedLaunch(bundle, launch));
    EXPECT_TRUE(launch.arguments.empty());

    // A bundle that cannot be opened is passed over in silence.
    OpenApplication(m_work + "/Missing.app");
}

TEST(CheckSuiteProcesses, WaitsWhileASuiteProcessRuns)
{
    // The first and last rows expect nothing to be seen, so they hold only while no real suite
    // program runs on the machine. The last row shows that the name is compared with regard to
    // case.
    const struct
    {
        const char* running; // null: no extra process
        bool seen;
        int pauses;
    } cases[] = {
        {nullptr, false, 0},
        {"Ondrel Printwise", true, 2},
        {"ondrel printwise", false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.running ? c.running : "(none)");
        // Declared before the child, so that the child is destroyed first and its program file is
        // not removed under it.
        TestFolder folder;
        std::unique_ptr<ScopedChild> child;
        if (c.running)
        {
            const wxString program = folder.Sub(c.running);
            CopyExecutable("/bin/sleep", program);
            // The first argument is the program's own name, and 30 seconds of sleep outlast the
            // wait of up to five.
            child = std::make_unique<ScopedChild>(
                program, std::vector<std::string>{std::string(program.fn_str()), "30"});
            // The lower-case row needs this too: without it, the row could pass merely because the
            // process was not listed yet.
            WaitUntilListed(c.running);
        }

        int pauses = 0;
        EXPECT_EQ(c.seen, CheckSuiteProcesses([&] { ++pauses; }));
        EXPECT_EQ(c.pauses, pauses);
    }
}

TEST(CheckSuiteProcesses, ReportsAProcessThatEndsDuringThePause)
{
    TestFolder folder;
    const wxString program = folder.Sub("ZEL Chromaset Help");
    CopyExecutable("/bin/sleep", program);
    auto child = std::make_unique<ScopedChild>(
        program, std::vector<std::string>{std::string(program.fn_str()), "30"});
    WaitUntilListed("ZEL Chromaset Help");

    int pauses = 0;
    // Resetting the child in the first pause makes a second one needless, hence one pause instead
    // of two. The result is still true: it tells that a process was seen, not that one is left.
    EXPECT_TRUE(CheckSuiteProcesses(
        [&]
        {
            ++pauses;
            child.reset();
        }));
    EXPECT_EQ(1, pauses);
}
