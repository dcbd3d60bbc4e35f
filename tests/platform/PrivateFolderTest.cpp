#include "platform/PrivateFolder.h"

#include "tests/platform/TestSupport.h"

#include <wx/filename.h>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

namespace
{

int ModeOf(const wxString& path)
{
    struct stat info;
    if (::lstat(path.fn_str(), &info) != 0)
        return -1;
    return static_cast<int>(info.st_mode & 07777);
}

// The fallback folder that GetPrivateTempFolder uses inside `tmp`.
wxString FallbackIn(const TestFolder& tmp)
{
    return tmp.Sub(wxString::Format("zel-%lu", static_cast<unsigned long>(::geteuid())));
}

} // namespace

TEST(PrivateFolder, UsesTheRuntimeFolderWhenItIsPrivate)
{
    TestFolder runtime;
    ::chmod(runtime.Path().fn_str(), 0700);
    ScopedEnv env("XDG_RUNTIME_DIR", runtime.Path().fn_str());

    wxString path;
    ASSERT_TRUE(Platform::GetPrivateTempFolder(path));
    EXPECT_EQ(runtime.Path() + "/", path);

    ScopedEnv trailing("XDG_RUNTIME_DIR", (runtime.Path() + "//").fn_str());
    ASSERT_TRUE(Platform::GetPrivateTempFolder(path));
    EXPECT_EQ(runtime.Path() + "/", path);
}

TEST(PrivateFolder, CreatesAClosedFolderUnderTheTemporaryFolderWithoutARuntimeFolder)
{
    TestFolder tmp;
    ScopedEnv tmpdir("TMPDIR", tmp.Path().fn_str());

    TestFolder openRuntime;
    ::chmod(openRuntime.Path().fn_str(), 0755);
    for (const char* runtime : {static_cast<const char*>(nullptr), "", "relative/runtime",
                                static_cast<const char*>(openRuntime.Path().fn_str())})
    {
        SCOPED_TRACE(runtime ? runtime : "(unset)");
        ScopedEnv env("XDG_RUNTIME_DIR", runtime);
        wxString path;
        ASSERT_TRUE(Platform::GetPrivateTempFolder(path));
        EXPECT_EQ(FallbackIn(tmp) + "/", path);
        EXPECT_EQ(0700, ModeOf(FallbackIn(tmp)));
    }
}

TEST(PrivateFolder, RefusesAFallbackFolderOthersCouldReach)
{
    TestFolder tmp;
    ScopedEnv tmpdir("TMPDIR", tmp.Path().fn_str());
    ScopedEnv env("XDG_RUNTIME_DIR", nullptr);
    const wxString fallback = FallbackIn(tmp);

    for (const int mode : {0777, 0750, 0701})
    {
        SCOPED_TRACE(mode);
        ASSERT_TRUE(wxFileName::Mkdir(fallback, 0700));
        ::chmod(fallback.fn_str(), static_cast<mode_t>(mode));
        wxString path = "unchanged";
        EXPECT_FALSE(Platform::GetPrivateTempFolder(path));
        EXPECT_EQ("unchanged", path);
        // Refused, not repaired: the folder is left as it was found.
        EXPECT_EQ(mode, ModeOf(fallback));
        ASSERT_TRUE(wxFileName::Rmdir(fallback));
    }

    // A link planted in its place, even to a private folder, is refused too.
    TestFolder target;
    ::chmod(target.Path().fn_str(), 0700);
    ASSERT_EQ(0, ::symlink(target.Path().fn_str(), fallback.fn_str()));
    wxString path;
    EXPECT_FALSE(Platform::GetPrivateTempFolder(path));
    ::unlink(fallback.fn_str());

    WriteBytes(fallback, "a plain file");
    EXPECT_FALSE(Platform::GetPrivateTempFolder(path));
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
    EXPECT_TRUE(Platform::EnsurePrivateFolder(tmp.Sub("mine")));
}

TEST(PrivateFolder, EnsureFailsWhenTheParentIsMissing)
{
    TestFolder tmp;
    EXPECT_FALSE(Platform::EnsurePrivateFolder(tmp.Sub("no/such/parent")));
    EXPECT_FALSE(Platform::EnsurePrivateFolder(""));
}
