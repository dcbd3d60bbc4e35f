// The driver keeps its own copy of the program's runtime folder rule (it links nothing of the
// program's); meridan-sim and the program meet only if both copies give the same answer.

#include "driver/SimStateFolder.h"
#include "platform/RuntimeFolder.h"
#include "tests/platform/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Paths of one set-up. The test creates the root, system and home folders before a case runs;
// anything below them is up to the case or the rule.
struct Folders
{
    std::string root;   // the test's own folder
    std::string system; // stands for /run/user
    std::string home;
    // Only a path: unless a case creates this folder, the system step has nothing to find, and
    // neither rule may make it.
    std::string uidFolder() const { return system + "/" + std::to_string(::geteuid()); }
};

// One situation and its answer. Both functions receive the paths at run time because every run
// gets a new temporary folder.
struct Case
{
    const char* name;
    // Prepares the folders and the environment (XDG_RUNTIME_DIR and XDG_CACHE_HOME start unset).
    std::function<void(const Folders&)> setUp;
    // The folder both rules must find; empty for none.
    std::function<std::string(const Folders&)> expected;
};

// Does not restore the old value. It relies on the ScopedEnv objects that the test creates before
// calling setUp.
void SetEnv(const char* name, const std::string& value)
{
    ::setenv(name, value.c_str(), 1);
}

} // namespace

TEST(SharedRuntimeFolder, DriverAndProgramFindTheSameFolder)
{
    // The cases walk down the order of choice: XDG_RUNTIME_DIR, the system's user folder, then the
    // cache. They also pin what may be created: a missing XDG_RUNTIME_DIR or cache path is made, a
    // missing system folder is passed over. An unfit cache folder ends the search with an empty
    // answer, as nothing comes after it.
    const std::vector<Case> cases = {
        {"XDG_RUNTIME_DIR private",
         [](const Folders& f)
         {
             ::mkdir((f.root + "/xdg").c_str(), 0700);
             // The two slashes at the end must not appear in the answer, which is compared as
             // plain text.
             SetEnv("XDG_RUNTIME_DIR", f.root + "/xdg//");
         },
         [](const Folders& f) { return f.root + "/xdg"; }},
        {"XDG_RUNTIME_DIR missing: made",
         [](const Folders& f) { SetEnv("XDG_RUNTIME_DIR", f.root + "/made"); },
         [](const Folders& f) { return f.root + "/made"; }},
        {"XDG_RUNTIME_DIR open to others, system folder there",
         [](const Folders& f)
         {
             ::mkdir((f.root + "/open").c_str(), 0755);
             ::chmod((f.root + "/open").c_str(), 0755);
             // A folder at 0755 is passed over, not tightened, so the system's user folder wins.
             SetEnv("XDG_RUNTIME_DIR", f.root + "/open");
             ::mkdir(f.uidFolder().c_str(), 0700);
         },
         [](const Folders& f) { return f.uidFolder(); }},
        {"XDG_RUNTIME_DIR relative, system folder missing",
         [](const Folders&) { SetEnv("XDG_RUNTIME_DIR", "relative/run"); },
         [](const Folders& f) { return f.home + "/.cache/zel-meridan"; }},
        {"XDG_RUNTIME_DIR unset, system folder there",
         [](const Folders& f) { ::mkdir(f.uidFolder().c_str(), 0700); },
         [](const Folders& f) { return f.uidFolder(); }},
        {"XDG_RUNTIME_DIR unset, system folder missing", [](const Folders&) {},
         [](const Folders& f) { return f.home + "/.cache/zel-meridan"; }},
        {"system folder open to others",
         [](const Folders& f)
         {
             ::mkdir(f.uidFolder().c_str(), 0755);
             ::chmod(f.uidFolder().c_str(), 0755);
         },
         [](const Folders& f) { return f.home + "/.cache/zel-meridan"; }},
        {"system folder a link to a private one",
         [](const Folders& f)
         {
             ::mkdir((f.root + "/target").c_str(), 0700);
             ::symlink((f.root + "/target").c_str(), f.uidFolder().c_str());
         },
         [](const Folders& f) { return f.home + "/.cache/zel-meridan"; }},
        {"XDG_CACHE_HOME absolute and missing",
         [](const Folders& f) { SetEnv("XDG_CACHE_HOME", f.root + "/cache/deeper"); },
         [](const Folders& f) { return f.root + "/cache/deeper/zel-meridan"; }},
        {"XDG_CACHE_HOME relative", [](const Folders&) { SetEnv("XDG_CACHE_HOME", "cache"); },
         [](const Folders& f) { return f.home + "/.cache/zel-meridan"; }},
        {"cache folder open to others: none",
         [](const Folders& f)
         {
             ::mkdir((f.home + "/.cache").c_str(), 0700);
             ::mkdir((f.home + "/.cache/zel-meridan").c_str(), 0777);
             ::chmod((f.home + "/.cache/zel-meridan").c_str(), 0777);
         },
         [](const Folders&) { return std::string(); }},
    };
    using Rule = std::string (*)(const std::string&);
    // Lambdas without captures convert to plain function pointers, which gives both functions one
    // common type whatever default arguments they declare.
    const std::vector<std::pair<const char*, Rule>> rules = {
        {"program", [](const std::string& system) { return Platform::FindRuntimeFolder(system); }},
        {"driver",
         [](const std::string& system) { return SimStateFolder::FindRuntimeFolder(system); }},
    };
    for (const Case& c : cases)
    {
        // Each rule on a fresh set-up of its own: each must make what is missing by itself.
        for (const auto& [who, rule] : rules)
        {
            SCOPED_TRACE(std::string(c.name) + ", asked by the " + who);
            TestFolder root;
            const Folders folders = {std::string(root.Path().fn_str()),
                                     std::string(root.Sub("run-user").fn_str()),
                                     std::string(root.Sub("home").fn_str())};
            ASSERT_EQ(0, ::mkdir(folders.system.c_str(), 0755));
            ASSERT_EQ(0, ::mkdir(folders.home.c_str(), 0755));
            // These come before setUp so that its changes are undone at the end of each pass;
            // otherwise one case's XDG_RUNTIME_DIR would decide the next.
            ScopedEnv runtime("XDG_RUNTIME_DIR", nullptr);
            ScopedEnv cache("XDG_CACHE_HOME", nullptr);
            ScopedEnv home("HOME", folders.home.c_str());
            c.setUp(folders);

            const std::string expected = c.expected(folders);
            const std::string found = rule(folders.system);
            EXPECT_EQ(found, expected);
            // No folder was found, so there is none to examine. Whether that was right has already
            // been checked against the expected text.
            if (found.empty())
                continue;
            struct stat info = {};
            // lstat does not follow links, so a link handed back as the answer would show its own
            // mode and fail the next check.
            ASSERT_EQ(0, ::lstat(found.c_str(), &info));
            // Holds for folders made by the rule as well as for those made by the case: exactly
            // 0700, with no special bits.
            EXPECT_EQ(info.st_mode & 07777, 0700u);
            // The other rule, asked afterwards, agrees.
            EXPECT_EQ(Platform::FindRuntimeFolder(folders.system), found);
            // By now the folder exists, perhaps made by the first rule. Each copy must therefore
            // accept what the other has created, and asking twice must not change the answer.
            EXPECT_EQ(SimStateFolder::FindRuntimeFolder(folders.system), found);
        }
    }
}
