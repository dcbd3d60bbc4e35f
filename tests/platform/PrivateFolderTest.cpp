/*
 * Checks which folder is chosen for private files and that one open to others, owned by another
 * user or reached by a link is refused. The order under test is XDG_RUNTIME_DIR, the user's folder
 * below the system runtime folder, then the user's cache. Most set-ups redirect HOME and the XDG
 * variables into a temporary folder and pass a substitute system folder, so the outcome depends on
 * modes and links made here.
 */
#include "platform/PrivateFolder.h"

#include "platform/RuntimeFolder.h"
#include "platform/SingleInstance.h"
#include "tests/platform/TestSupport.h"

#include <wx/filename.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace
{

// Uses lstat, so a link is reported as itself, not as its target. On failure the result is -1,
// which equals no real mode.
int ModeOf(const wxString& path)
{
    struct stat info;
    if (::lstat(path.fn_str(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 07777);
}

std::string Utf8(const wxString& text)
{
    return std::string(text.utf8_str());
}

std::string Uid()
{
    return std::to_string(::geteuid());
}

// A home, a cache folder and a system runtime folder of the test's own, and no XDG_RUNTIME_DIR.
struct NoRuntimeFolder
{
    // Must stay the first member: the initialisers of home and system below already use it, and
    // members are built in order of declaration.
    TestFolder root;
    ScopedEnv runtime{"XDG_RUNTIME_DIR", nullptr};
    ScopedEnv home{"HOME", root.Sub("home").fn_str()};
    ScopedEnv cache{"XDG_CACHE_HOME", nullptr};
    const std::string system = Utf8(root.Sub("run-user"));

    NoRuntimeFolder()
    {
        wxFileName::Mkdir(root.Sub("home"), 0755);
        // Only the parent is made. The folder named after the user id is left out, so the system
        // step finds nothing until a test adds it.
        wxFileName::Mkdir(root.Sub("run-user"), 0755);
    }
    std::string Home() const { return Utf8(root.Sub("home")); }
};

} // namespace

TEST(PrivateFolder, UsesTheRuntimeFolderWhenItIsPrivate)
{
    TestFolder runtime;
    ::chmod(runtime.Path().fn_str(), 0700);
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.Path().fn_str());

    wxString path;
    ASSERT_TRUE(Platform::GetPrivateTempFolder(path));
    EXPECT_EQ(runtime.Path() + "/", path);

    // Extra slashes at the end are reduced to the single one that GetPrivateTempFolder appends.
    ScopedEnv trailing("XDG_RUNTIME_DIR", (runtime.Path() + "//").fn_str());
    ASSERT_TRUE(Platform::GetPrivateTempFolder(path));
    EXPECT_EQ(runtime.Path() + "/", path);
}

TEST(PrivateFolder, WithoutARuntimeFolderUsesTheSystemsOneOrOneInTheUsersCache)
{
    NoRuntimeFolder env;
    TestFolder openRuntime;
    ::chmod(openRuntime.Path().fn_str(), 0755);
    const std::string cacheFolder = env.Home() + "/.cache/zel-meridan";
    // Unset, empty, relative and open to others (0755) all count as no runtime folder. With no
    // user folder in env.system either, each must end in the cache.
    for (const char* runtime : {static_cast<const char*>(nullptr), "", "relative/runtime",
                                static_cast<const char*>(openRuntime.Path().fn_str())})
    {
        SCOPED_TRACE(runtime ? runtime : "(unset)");
        ScopedEnv unset("XDG_RUNTIME_DIR", runtime);
        EXPECT_EQ(Platform::FindRuntimeFolder(env.system), cacheFolder);
        EXPECT_EQ(0700, ModeOf(cacheFolder));
    }

    // The cache folder of the base-directory rules, a relative one ignored.
    {
        ScopedEnv cache("XDG_CACHE_HOME", env.root.Sub("cache/deeper").fn_str());
        EXPECT_EQ(Platform::FindRuntimeFolder(env.system),
                  Utf8(env.root.Sub("cache/deeper")) + "/zel-meridan");
        // Hides the absolute value set just above; both are undone at the end of the block, so the
        // checks after it see XDG_CACHE_HOME unset again.
        ScopedEnv relative("XDG_CACHE_HOME", "relative/cache");
        EXPECT_EQ(Platform::FindRuntimeFolder(env.system), cacheFolder);
    }

    // The system's runtime folder comes first once it is there and the user's.
    const std::string system = env.system + "/" + Uid();
    ASSERT_EQ(0, ::mkdir(system.c_str(), 0700));
    EXPECT_EQ(Platform::FindRuntimeFolder(env.system), system);
    ::chmod(system.c_str(), 0755);
    // At 0755 the system folder no longer qualifies, and the search moves on to the cache folder
    // made earlier.
    EXPECT_EQ(Platform::FindRuntimeFolder(env.system), cacheFolder);
}

TEST(PrivateFolder, FoldersPlantedInTheTemporaryFolderAreNeverUsedAndNeverInTheWay)
{
    NoRuntimeFolder env;
    TestFolder tmp;
    ScopedEnv tmpdir("TMPDIR", tmp.Path().fn_str());
    // What another user can make in /tmp before this user's first start.
    for (const char* name : {"zel-", "zel-meridan-"})
    {
        const wxString planted = tmp.Sub(name + Uid());
        ASSERT_TRUE(wxFileName::Mkdir(planted, 0777));
        ::chmod(planted.fn_str(), 0777);
        // Only root can give a folder away. For other users the planted folders stay their own and
        // are merely open to everyone.
        if (::geteuid() == 0)
        {
            ASSERT_EQ(0, ::chown(planted.fn_str(), 65534, 65534));
        }
    }

    wxString path;
    ASSERT_TRUE(Platform::GetPrivateTempFolder(path));
    EXPECT_EQ(path.find(tmp.Path()), wxString::npos) << path;
    // GetPrivateTempFolder ends its path with a slash and FindRuntimeFolder does not, so the last
    // character is cut before comparing.
    EXPECT_EQ(Platform::FindRuntimeFolder(), Utf8(path.substr(0, path.length() - 1)));

    // The lock and socket go to the same folder and guard as they should.
    Platform::SingleInstance first(Platform::FindRuntimeFolder(env.system), ":5");
    ASSERT_EQ(first.Start(), Platform::SingleInstance::Claim::Primary);
    // rfind with position 0 can match only at the start, so this tests for a prefix.
    EXPECT_EQ(first.GetLockPath().rfind(env.Home() + "/.cache/zel-meridan/", 0), 0u);
    Platform::SingleInstance second(Platform::FindRuntimeFolder(env.system), ":5");
    // The first instance is still in scope and holds its claim, so the second cannot become
    // primary even though it gets no reply.
    EXPECT_EQ(second.Start(100), Platform::SingleInstance::Claim::NoAnswer);
}

TEST(PrivateFolder, RefusesAFolderOthersCouldReachWithoutRepairingIt)
{
    NoRuntimeFolder env;
    const wxString cache = env.root.Sub("home/.cache/zel-meridan");
    ASSERT_TRUE(wxFileName::Mkdir(env.root.Sub("home/.cache"), 0700));
    // A single bit for group or others is enough to refuse, as 0701 shows. The trace prints the
    // mode in decimal, so 0777 appears as 511.
    for (const int mode : {0777, 0750, 0701})
    {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(wxFileName::Mkdir(cache, 0700));
        ::chmod(cache.fn_str(), static_cast<mode_t>(mode));
        EXPECT_EQ(Platform::FindRuntimeFolder(env.system), "");
        // The mode must be as it was: a folder that was open may already have been tampered with,
        // so tightening it would not do.
        EXPECT_EQ(mode, ModeOf(cache));
        // Removed so that the next pass can create it anew; Mkdir would fail on an existing
        // folder.
        ASSERT_TRUE(wxFileName::Rmdir(cache));
    }

    // A link in its place, even to a private folder, and a plain file are refused too.
    TestFolder target;
    ::chmod(target.Path().fn_str(), 0700);
    ASSERT_EQ(0, ::symlink(target.Path().fn_str(), cache.fn_str()));
    EXPECT_EQ(Platform::FindRuntimeFolder(env.system), "");
    ::unlink(cache.fn_str());
    WriteBytes(cache, "a plain file");
    EXPECT_EQ(Platform::FindRuntimeFolder(env.system), "");

    // So is a system runtime folder that is a link to a private folder.
    ::unlink(cache.fn_str());
    ASSERT_EQ(0, ::symlink(target.Path().fn_str(), (env.system + "/" + Uid()).c_str()));
    // The plain file was unlinked above, so the cache folder can be made afresh once the linked
    // system folder is refused.
    EXPECT_EQ(Platform::FindRuntimeFolder(env.system), Utf8(cache));
}

TEST(PrivateFolder, RefusesAFolderOwnedBySomeoneElse)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "handing a folder to another user needs root";
    TestFolder tmp;
    const wxString folder = tmp.Sub("theirs");
    ASSERT_TRUE(wxFileName::Mkdir(folder, 0700));
    ASSERT_EQ(0, ::chown(folder.fn_str(), 65534, 65534));
    EXPECT_FALSE(Platform::EnsurePrivateFolder(folder));
    // The counterpart: a missing folder with an existing parent is created and accepted, so the
    // refusal above is due to the owner.
    EXPECT_TRUE(Platform::EnsurePrivateFolder(tmp.Sub("mine")));
}

TEST(PrivateFolder, EnsureFailsWhenTheParentIsMissing)
{
    TestFolder tmp;
    // Just the last part of a path may be created; here "no" and "such" are missing too.
    EXPECT_FALSE(Platform::EnsurePrivateFolder(tmp.Sub("no/such/parent")));
    EXPECT_FALSE(Platform::EnsurePrivateFolder(""));
}
