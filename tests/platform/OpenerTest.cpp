/*
 * Exercises opening app bundles, starting detached programs and handing over links, using real
 * files and real processes in temporary folders. For a successful start, a bundle is built whose
 * program records its launch, Platform::OpenBundle is called, and the record is read back, so the
 * check covers the whole way from argument list to new process. Bundles that must be refused
 * contain scripts that leave a marker file when run. Link tests read what arrived in a recording
 * browser, which must exist before the first OpenLink call.
 */
#include "platform/Opener.h"

#include "platform/Spawn.h"
#include "tests/platform/TestSupport.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace
{

// Texts that a shell would take apart; they must arrive as they stand.
wxArrayString AwkwardArguments()
{
    wxArrayString arguments;
    // The empty text must keep its place in the list instead of vanishing, "-x" must not be taken
    // as an option, and "*" must not turn into file names.
    for (const char* text : {"two words", "it's \"quoted\"", "$HOME and ${PATH}", "a; touch pwned",
                             "`id` $(id)", "", "new\nline", "-x", "*"})
        arguments.push_back(wxString::FromUTF8(text));
    // The literal is split because a hex escape swallows every hex digit after it: unsplit, the
    // letter e would become part of \x9F.
    arguments.push_back(wxString::FromUTF8("Gr\xC3\xBC\xC3\x9F"
                                           "e \xE8\x89\xB2"));
    return arguments;
}

// The recorded arguments are compared as UTF-8 bytes, so a conversion error on the way to the
// program shows up as a difference.
std::vector<std::string> ToUtf8(const wxArrayString& texts)
{
    std::vector<std::string> bytes;
    for (const wxString& text : texts)
        bytes.push_back(std::string(text.utf8_str()));
    return bytes;
}

} // namespace

TEST(OpenBundle, StartsTheListedExecutableWithDocumentsUnchanged)
{
    // Both forms of the property list must lead to the same launch. Each pass has its own folder,
    // so a record left by the first cannot satisfy the second.
    for (const bool binary : {false, true})
    {
        SCOPED_TRACE(binary ? "binary list" : "XML list");
        TestFolder folder;
        // The path is as awkward as the arguments: its space, dollar sign, semicolon and quotes
        // would break a start that went through a shell.
        const wxString bundle = folder.Sub("Test $App; 'x'.app");
        MakeRecordingBundle(bundle, "record er", binary);

        const wxArrayString documents = AwkwardArguments();
        ASSERT_TRUE(Platform::OpenBundle(bundle, documents));

        RecordedLaunch launch;
        // The started program runs on its own, so its record may appear only after OpenBundle has
        // returned; hence the wait.
        ASSERT_TRUE(WaitForRecordedLaunch(bundle, launch, 10000, "record er"));
        EXPECT_EQ(ToUtf8(documents), launch.arguments);
        // Detached: the program is not this process's child, and no child is left to reap.
        EXPECT_NE(static_cast<long>(::getpid()), launch.parentId);
        // With WNOHANG, waitpid gives 0 while a child still runs and a process id when it reaps
        // one. Only -1 with ECHILD means that no child exists; errno is cleared first so that an
        // older value cannot pass for it.
        errno = 0;
        EXPECT_EQ(-1, ::waitpid(-1, nullptr, WNOHANG));
        EXPECT_EQ(ECHILD, errno);
        EXPECT_FALSE(wxFileExists(folder.Sub("pwned")));
    }
}

TEST(OpenBundle, RefusesBundlesWithoutAUsableExecutable)
{
    TestFolder folder;
    // $0 is the path by which the script was started, so the marker lands beside the program:
    // running "outside" would leave "outside.ran".
    const std::string script = "#!/bin/sh\ntouch \"$0.ran\"\n";
    // Inside the bundle folder, "outside" is a program that must never be reached.
    WriteBytes(folder.Sub("outside"), script, 0755);

    struct Case
    {
        // Also names the bundle folder, so it must be unique and valid as a file name.
        const char* name;
        const char* plist;   // null: no Info.plist at all
        const char* program; // file written to Contents/MacOS/<program>, null for none
        int mode;
    };
    // Several names lead to something that does exist, so a mere existence check would not refuse
    // them. "." and ".." are folders, and "../../../outside" climbs from Contents/MacOS through
    // Contents and the bundle to the test folder, where an executable script lies.
    const Case cases[] = {
        {"no list", nullptr, "recorder", 0755},
        {"no executable key", "", "recorder", 0755},
        {"empty name", "<key>CFBundleExecutable</key><string></string>", nullptr, 0},
        {"missing file", "<key>CFBundleExecutable</key><string>recorder</string>", nullptr, 0},
        {"not executable", "<key>CFBundleExecutable</key><string>recorder</string>", "recorder",
         0644},
        {"folder instead of file", "<key>CFBundleExecutable</key><string>.</string>", nullptr, 0},
        {"parent", "<key>CFBundleExecutable</key><string>..</string>", nullptr, 0},
        {"escapes the bundle", "<key>CFBundleExecutable</key><string>../../../outside</string>",
         nullptr, 0},
        {"absolute path", "<key>CFBundleExecutable</key><string>/bin/true</string>", nullptr, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const wxString bundle = folder.Sub(wxString(c.name) + ".app");
        // The full flag is needed because neither the bundle folder nor Contents exists yet.
        wxFileName::Mkdir(bundle + "/Contents/MacOS", 0755, wxPATH_MKDIR_FULL);
        // An empty text is not null: "no executable key" gets a property list with an empty dict,
        // while "no list" gets no file at all.
        if (c.plist)
            WriteBytes(bundle + "/Contents/Info.plist",
                       std::string("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>") +
                           c.plist + "</dict></plist>");
        if (c.program)
            WriteBytes(bundle + "/Contents/MacOS/" + c.program, script, c.mode);

        // A marker value shows that a failed search leaves the caller's string alone.
        wxString executable = "unchanged";
        EXPECT_FALSE(Platform::FindBundleExecutable(bundle, executable));
        EXPECT_EQ("unchanged", executable);
        EXPECT_FALSE(Platform::OpenBundle(bundle, wxArrayString()));
    }
    EXPECT_FALSE(wxFileExists(folder.Sub("outside.ran")));
}

TEST(OpenBundle, AReplacementReceivesTheCallAndIsRemovedWithItsScope)
{
    TestFolder folder;
    const wxString bundle = folder.Sub("Real.app");
    MakeRecordingBundle(bundle);

    wxString seenPath;
    wxArrayString seenDocuments;
    {
        // The two replacements give different answers, so the result tells which one was called:
        // true from the inner, false from the outer.
        Platform::ScopedBundleOpener outer([&](const wxString&, const wxArrayString&)
                                           { return false; });
        {
            Platform::ScopedBundleOpener inner(
                [&](const wxString& path, const wxArrayString& documents)
                {
                    seenPath = path;
                    seenDocuments = documents;
                    return true;
                });
            wxArrayString documents;
            documents.push_back("a b");
            EXPECT_TRUE(Platform::OpenBundle(bundle, documents));
        }
        // The inner scope has ended, so the call must reach the outer replacement again, not the
        // real opener, which would succeed with this intact bundle.
        EXPECT_FALSE(Platform::OpenBundle(bundle));
    }
    EXPECT_EQ(bundle, seenPath);
    // Must be an ASSERT, since the next line reads the first element.
    ASSERT_EQ(1u, seenDocuments.size());
    EXPECT_EQ("a b", seenDocuments[0]);
    // No record may exist yet, or the launch awaited below could be one from the replaced calls.
    EXPECT_FALSE(wxFileExists(RecordedArgumentsFile(bundle)));

    // Without a replacement the real opener runs again.
    ASSERT_TRUE(Platform::OpenBundle(bundle));
    RecordedLaunch launch;
    EXPECT_TRUE(WaitForRecordedLaunch(bundle, launch));
    EXPECT_TRUE(launch.arguments.empty());
}

TEST(SpawnDetached, FailsForProgramsThatCannotRun)
{
    TestFolder folder;
    // A valid script without the execute bit, so only its mode can be the reason for the failure.
    WriteBytes(folder.Sub("plain"), "#!/bin/sh\n", 0644);
    EXPECT_FALSE(Platform::SpawnDetached(folder.Sub("missing"), wxArrayString()));
    EXPECT_FALSE(Platform::SpawnDetached(folder.Sub("plain"), wxArrayString()));
    EXPECT_FALSE(Platform::SpawnDetached(folder.Path(), wxArrayString()));
    EXPECT_FALSE(Platform::SpawnDetached("", wxArrayString()));
    // No search in PATH: a bare name is not a program.
    EXPECT_FALSE(Platform::SpawnDetached("true", wxArrayString()));
}

TEST(IsAbsoluteUrl, AcceptsOnlyASchemeFollowedByUrlCharacters)
{
    // Taken together, the cases say that a scheme starts with a letter, may go on with digits,
    // "+", "-" and ".", and needs something after its colon. Spaces, line ends, angle brackets and
    // raw non-ASCII bytes spoil the whole text.
    const struct
    {
        const char* text;
        bool url;
    } cases[] = {
        {"https://www.morvane.com/products/prepress/ondrel/measurement/chromaset/", true},
        {"http://example.com/a?b=c&d=%20#frag", true},
        {"mailto:someone@example.com", true},
        {"file:///tmp/x", true},
        {"x-custom+scheme.1:rest", true},
        {"not a url", false},
        {"www.morvane.com", false},
        {"", false},
        {"http:", false},
        {":nothing", false},
        {"1http://example.com", false},
        {"-help:x", false},
        {"ht tp://example.com", false},
        {"https://exa mple.com", false},
        {"https://example.com/\n", false},
        {"https://example.com/<script>", false},
        {"https://b\xC3\xBC"
         "cher.de",
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(c.url, Platform::IsAbsoluteUrl(wxString::FromUTF8(c.text)));
    }
}

TEST(OpenLink, HandsOnlyUrlsToTheBrowserAndPassesOnItsAnswer)
{
    RecordingBrowser browser;

    EXPECT_FALSE(Platform::OpenLink("not a url"));
    EXPECT_FALSE(Platform::OpenLink(""));
    EXPECT_TRUE(browser.opened.empty());

    EXPECT_TRUE(Platform::OpenLink("https://www.morvane.com/"));
    // From here the browser reports failure, and OpenLink has to return that although the URL
    // itself is fine.
    browser.answer = false;
    EXPECT_FALSE(Platform::OpenLink("https://www.morvane.com/other"));

    // Exactly two entries: the refused texts never arrived, and the link with the failing answer
    // was still handed over.
    ASSERT_EQ(2u, browser.opened.size());
    EXPECT_EQ("https://www.morvane.com/", browser.opened[0]);
    EXPECT_EQ("https://www.morvane.com/other", browser.opened[1]);
}
