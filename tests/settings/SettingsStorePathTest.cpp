// What the store does with something other than a plain regular file at its path: it follows a
// link to a regular file, and replaces nothing else.
#include "tests/settings/SettingsStoreFixture.h"

#include "settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <functional>
#include <optional>

namespace
{

// The link's own text when `path` is a link, and the bytes at the end of it when that is a
// regular file.
struct PathState
{
    fs::file_type type = fs::file_type::none;
    std::optional<fs::path> link;
    std::optional<std::string> bytes;
    fs::perms perms = fs::perms::unknown;

    explicit PathState(const fs::path& path)
    {
        std::error_code ignored;
        // symlink_status looks at the path itself, so a link is reported as a link whatever it
        // leads to.
        type = fs::symlink_status(path).type();
        if (type == fs::file_type::symlink)
            link = fs::read_symlink(path);
        // This test follows links, and it must come before the read: opening a FIFO would block,
        // and reading /dev/zero would never end. The error code keeps a link to itself from
        // throwing.
        if (fs::is_regular_file(path, ignored))
            bytes = ReadBytes(path);
        // status follows links as well, so for a link these are the permissions of its target.
        perms = fs::status(path, ignored).permissions();
    }
};

TEST_F(SettingsStoreTest, PathThatIsNoPlainFile_IsFollowedToARegularFileOrNeverReplaced)
{
    const fs::path elsewhere = m_root / "elsewhere";
    const fs::path target = elsewhere / "real.conf";
    const auto makeTarget = [&](const std::string& bytes)
    {
        WriteBytes(target, bytes);
        return target;
    };
    // `make` puts something at the path, `read` is what the store then gives for ShowInFuture with
    // "default" as the fallback, and `written` tells whether a write must succeed.
    const struct
    {
        const char* label;
        std::function<void(const fs::path&)> make;
        const char* read;
        bool written;
    } cases[] = {
        {"link to a file elsewhere",
         [&](const fs::path& file) { fs::create_symlink(makeTarget("ShowInFuture=0\n"), file); },
         "0", true},
        {"relative link through a second link",
         [&](const fs::path& file)
         {
             makeTarget("ShowInFuture=0\n");
             // A relative link is resolved from the folder it lies in: "elsewhere/real.conf"
             // starts at m_root, while "../second" starts at the config folder and climbs to
             // m_root.
             fs::create_symlink("elsewhere/real.conf", m_root / "second");
             fs::create_symlink("../second", file);
         },
         "0", true},
        {"dangling link",
         [&](const fs::path& file) { fs::create_symlink(elsewhere / "missing.conf", file); },
         "default", false},
        {"link to itself", [&](const fs::path& file) { fs::create_symlink(FileName, file); },
         "default", false},
        {"FIFO", [&](const fs::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }, "default",
         false},
        {"link to a FIFO",
         [&](const fs::path& file)
         {
             fs::create_directories(elsewhere);
             ASSERT_EQ(mkfifo(target.c_str(), 0600), 0);
             fs::create_symlink(target, file);
         },
         "default", false},
        {"folder",
         [&](const fs::path& file)
         {
             fs::create_directories(file);
             WriteBytes(file / "inside", "ShowInFuture=0\n");
         },
         "default", false},
        {"device", [&](const fs::path& file) { fs::create_symlink("/dev/zero", file); }, "default",
         false},
        {"read-only file",
         [&](const fs::path& file)
         {
             WriteBytes(file, "ShowInFuture=0\n");
             fs::permissions(file, fs::perms::owner_read | fs::perms::group_read);
         },
         "0", false},
        {"read-only file that could not be read",
         [&](const fs::path& file)
         {
             // The length 16 counts the 15 characters of the line and the zero byte after it. That
             // byte makes the store give the default although the entry itself is well formed.
             WriteBytes(file, std::string("ShowInFuture=0\n\0", 16));
             fs::permissions(file, fs::perms::owner_read);
         },
         "default", false},
        {"link to a read-only file",
         [&](const fs::path& file)
         {
             fs::create_symlink(makeTarget("ShowInFuture=0\n"), file);
             fs::permissions(target, fs::perms::owner_read);
         },
         "0", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::error_code ignored;
        // The rounds share one m_root, so what the last one made is cleared first. Permissions are
        // widened before the removal, and remove_all takes away a link without following it.
        for (const fs::path& p : {File(), target, m_root / "second"})
        {
            fs::permissions(p, fs::perms::owner_all, fs::perm_options::add, ignored);
            fs::remove_all(p, ignored);
        }
        c.make(File());
        // The state is recorded before the store opens, so a change made merely by opening or
        // closing it counts as well.
        const PathState before(File());
        const std::vector<std::string> names = Entries(m_config);
        // Listing a missing folder would throw, and several cases never create this one.
        fs::create_directories(elsewhere);
        const std::vector<std::string> namesElsewhere = Entries(elsewhere);
        {
            SettingsStore store(Name);
            EXPECT_EQ(store.ReadString("ShowInFuture", "default"), c.read);
            EXPECT_EQ(store.WriteString("ShowInFuture", "1"), c.written);
        }
        const PathState after(File());
        EXPECT_EQ(after.type, before.type);
        EXPECT_EQ(after.link, before.link);
        EXPECT_EQ(after.perms, before.perms);
        // A successful write leaves exactly the one changed line at the end of the link. After a
        // refused one the old bytes remain, or still none where there is no regular file to read.
        EXPECT_EQ(after.bytes,
                  c.written ? std::optional<std::string>("ShowInFuture=1\n") : before.bytes);
        // Equal listings show that no temporary file stayed behind, beside the link or beside its
        // target.
        EXPECT_EQ(Entries(m_config), names);
        EXPECT_EQ(Entries(elsewhere), namesElsewhere);
        SettingsStore store(Name);
        // A new store sees "1" after a successful write and otherwise the same value as the first
        // store saw, so a refused write leaves no trace.
        EXPECT_EQ(store.ReadString("ShowInFuture", "default"), c.written ? "1" : c.read);
    }
}

} // namespace
