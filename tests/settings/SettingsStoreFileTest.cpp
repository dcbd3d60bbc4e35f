/*
 * Exercises the settings store against real files: unusable content, other encodings, the size
 * limit, missing permissions, full or read-only file systems, the choice of folder and leftover
 * temporary files. A typical test writes raw bytes, acts through SettingsStore or
 * NotifierSettings, then compares the file's bytes and the folder's listing, so damage and stray
 * files both show. Conditions that would affect the whole machine are set up in a forked child
 * with its own mounts, which reports through its exit status. Permissions, the working directory
 * and similar changes are undone before a test goes on or ends.
 */
#include "tests/settings/SettingsStoreFixture.h"

#include "settings/NotifierSettings.h"
#include "settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <wx/filehistory.h>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>

namespace
{

using Failure = SettingsFile::Failure;

bool WriteText(const char* path, const std::string& text)
{
    // The file is not created if it is missing; the callers write to existing entries under /proc.
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The text goes out in a single write, as the kernel accepts an id map just once; a short
    // write counts as failure.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

// A mount namespace of its own for this (child) process, as an unprivileged user may have one
// inside a user namespace of its own where this user keeps its ids.
bool OwnMountNamespace()
{
    // The ids are read before unshare, because inside a new user namespace they appear as the
    // overflow id until the maps are written.
    const uid_t uid = ::geteuid();
    const gid_t gid = ::getegid();
    // Root can unshare the mounts directly. Another user needs a user namespace as well, and must
    // deny setgroups before writing gid_map or the kernel refuses the map. A map such as "1000
    // 1000 1" reads as id inside, id outside and number of ids.
    if (uid == 0)
    {
        if (::unshare(CLONE_NEWNS) != 0)
            return false;
    }
    else if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0 ||
             !WriteText("/proc/self/setgroups", "deny") ||
             !WriteText("/proc/self/uid_map",
                        std::to_string(uid) + " " + std::to_string(uid) + " 1") ||
             !WriteText("/proc/self/gid_map",
                        std::to_string(gid) + " " + std::to_string(gid) + " 1"))
    {
        return false;
    }
    // Makes the mounts private all the way down, so that what the child mounts does not propagate
    // back to the rest of the system.
    return ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
}

// Exit status of a child that could not set up its file system.
const int NoNamespace = 100;

// In a child process: the settings folder becomes a small file system of its own holding the
// file `original`, made full or read-only, and the store writes to it; the child's exit status
// is the failure it was given, the file's content is checked on the way.
int FailureOnOwnFileSystem(const fs::path& folder, const fs::path& file,
                           const std::string& original, bool full)
{
    const pid_t child = ::fork();
    // Each path through the child ends in _exit, so it never returns into the test framework it
    // was forked from and does not flush stream buffers inherited from the parent.
    if (child == 0)
    {
        // The new file system covers the settings folder for the child alone and disappears with
        // its namespace. The parent's folder keeps its content and needs no cleaning up.
        if (!OwnMountNamespace() ||
            ::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=64k,mode=0700") != 0)
            ::_exit(NoNamespace);
        // Written while there is still room and the file system is still writable.
        WriteBytes(file, original);
        if (full)
        {
            // Filled to the last byte.
            std::ofstream filler(folder / "filler", std::ios::binary);
            const std::string block(4096, 'x');
            // The 64k limit leaves room for at most sixteen such blocks, so the stream soon
            // reports a failed write and the loop ends.
            while (filler.write(block.data(), block.size()))
            {
            }
        }
        else if (::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) != 0)
        {
            ::_exit(NoNamespace);
        }
        SettingsFile::Failure failure = Failure::None;
        const bool saved = NotifierSettings::SetShowInFuture(false, &failure);
        // Read back after the attempt: the child reports the failure only if the save was refused
        // and the bytes are unchanged. Otherwise it exits with 99.
        const bool intact = ReadBytes(file) == original;
        ::_exit(!saved && intact ? static_cast<int>(failure) : 99);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child that was killed by a signal gives -1, which differs from the skip status.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Bytes that are not text of ours are never parsed and never lost: a store that only reads leaves
// them alone, and the first write keeps them aside, in place of an older copy, before writing a
// fresh file.
TEST_F(SettingsStoreTest, UnusableFile_GivesDefaultsAndFirstWriteKeepsItAside)
{
    // Used for the oversized case: 23 bytes of good entries, a '#' and 65513 filler bytes make
    // 65537. Since these entries would parse, getting defaults shows that the size alone rules the
    // file out.
    const std::string valid = "ShowInFuture=1\nCount=1\n";
    const struct
    {
        const char* label;
        // A std::string because several rows contain NUL bytes; those built from a literal pass an
        // explicit length, as the plain constructor would stop at the first NUL.
        std::string bytes;
    } cases[] = {
        {"binary with NULs", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0=\n", 20)},
        {"only NULs", std::string(64, '\0')},
        {"NUL inside an entry", std::string("Name=a\0b\nShowInFuture=1\n", 24)},
        {"invalid UTF-8", "\xc3\x28\xa0\xa1\n\xff\xfd=\x80\n"},
        {"Latin-1", "ShowInFuture=1\nName=Zo\xeb\n"},
        {"bytes without NUL", "\x93\xfe\x01ShowInFuture=1\n\xf8\x88\x80\x80\x80\n"},
        {"UTF-8 surrogate", "ShowInFuture=1\nName=\xed\xa0\x80\n"},
        {"UTF-8 overlong slash", "ShowInFuture=1\nName=\xc0\xaf\n"},
        {"UTF-8 beyond U+10FFFF", "ShowInFuture=1\nName=\xf4\x90\x80\x80\n"},
        {"UTF-8 cut short", "ShowInFuture=1\nName=\xe8\x89"},
        {"UTF-16 mark, odd length", "\xff\xfe\x41"},
        {"UTF-16 mark, lone high surrogate", std::string("\xff\xfe\x00\xd8", 4)},
        {"UTF-16 mark, surrogate then text", std::string("\xff\xfe\x00\xd8\x41\x00", 6)},
        {"UTF-16 big-endian, lone low surrogate", std::string("\xfe\xff\xdc\x00\x00\x41", 6)},
        {"UTF-16 with NUL", Utf16(std::string("K=a\0b\n", 7), false)},
        {"UTF-32 mark", std::string("\xff\xfe\0\0\x41\0\0\0", 8)},
        {"UTF-32 big-endian mark", std::string("\0\0\xfe\xff\0\0\0\x41", 8)},
        {"one byte over the size limit", valid + "#" + std::string(65536 - valid.size(), 'x')},
        {"one long line", std::string(1 << 20, 'x')},
    };
    const fs::path aside = m_config / (std::string(FileName) + ".unreadable");
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        WriteBytes(File(), c.bytes);
        // An older copy is planted so that the check further down can tell replacing it from
        // leaving it alone.
        WriteBytes(aside, "an older unreadable file");
        {
            SettingsStore store(Name);
            EXPECT_EQ(store.ReadString("ShowInFuture", "default"), "default");
            // The default of 7 differs from the Count=1 in the oversized file, so a value that was
            // parsed after all would be noticed.
            EXPECT_EQ(store.ReadLong("Count", 7), 7);
        }
        EXPECT_EQ(ReadBytes(File()), c.bytes) << "a read changed the file";
        {
            SettingsStore store(Name);
            EXPECT_TRUE(store.WriteString("ShowInFuture", "0"));
            // The second write must extend the fresh file. If it moved that file aside again, the
            // original bytes compared below would be lost.
            EXPECT_TRUE(store.WriteLong("Count", 3));
        }
        EXPECT_EQ(ReadBytes(File()), "ShowInFuture=0\nCount=3\n");
        EXPECT_EQ(ReadBytes(aside), c.bytes);
        std::vector<std::string> names = Entries(m_config);
        // Directory order is unspecified, so the names are sorted. The exact list also shows that
        // no temporary file stays behind.
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{FileName, aside.filename().string()}));
        // A new store has to get the value from disk; the default "1" differs from the stored "0".
        SettingsStore store(Name);
        EXPECT_EQ(store.ReadString("ShowInFuture", "1"), "0");
    }
}

// The notifier's check box over a file holding NUL bytes: it starts ticked, and the first click
// is saved rather than swallowed.
TEST_F(SettingsStoreTest, ShowInFuture_OverAFileWithNulBytes_FirstChoiceIsSaved)
{
    // The length of 16 keeps the NUL and the newline after it. The readable part says 0, so the
    // ticked box expected next can only come from the default.
    const std::string nul("ShowInFuture=0\0\n", 16);
    WriteBytes(File(), nul);
    EXPECT_TRUE(NotifierSettings::GetShowInFuture());
    EXPECT_TRUE(NotifierSettings::SetShowInFuture(false));
    EXPECT_FALSE(NotifierSettings::GetShowInFuture());
    EXPECT_TRUE(NotifierSettings::SetShowInFuture(true));
    EXPECT_TRUE(NotifierSettings::GetShowInFuture());
    EXPECT_EQ(ReadBytes(File()), "ShowInFuture=1\n");
    // The copy still holds the first content after two saves, so the second one did not replace
    // it.
    EXPECT_EQ(ReadBytes(m_config / (std::string(FileName) + ".unreadable")), nul);
}

TEST_F(SettingsStoreTest, FileUpToTheSizeLimit_IsRead)
{
    const std::string entry = "ShowInFuture=0\n";
    // The entry takes 15 bytes, and '#', 65519 filler bytes and a newline take 65521, which adds
    // up to 65536 exactly. The assertion below guards this arithmetic.
    const std::string comment = "#" + std::string(65536 - entry.size() - 2, 'x') + "\n";
    WriteBytes(File(), entry + comment);
    ASSERT_EQ(fs::file_size(File()), 65536u);
    SettingsStore store(Name);
    EXPECT_EQ(store.ReadString("ShowInFuture", "1"), "0");
    EXPECT_TRUE(store.WriteString("Count", "1"));
    // A new key is expected after the last entry and ahead of the trailing comment, which has to
    // survive the rewrite.
    EXPECT_EQ(ReadBytes(File()), entry + "Count=1\n" + comment);
}

TEST_F(SettingsStoreTest, FileInAnotherEncoding_IsReadAndRewrittenAsUtf8)
{
    // Byte EB is U+00EB in Latin-1, and C3 AB is the same letter in UTF-8, as spelled in `zoe`.
    const std::string latin1 = "ShowInFuture=0\nName=Zo\xeb\n";
    const std::string zoe = "Zo\xc3\xab";
    // U+1F600, a pair of surrogates in UTF-16.
    const std::string face = "\xf0\x9f\x98\x80";
    // In the surrogate row the bytes 3D D8 00 DE are the little-endian units D83D and DE00:
    // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The length of 6 takes in both bytes of the newline
    // that follows.
    const struct
    {
        const char* label;
        std::string bytes;
        std::string name;
    } cases[] = {
        {"UTF-8 with mark", "\xef\xbb\xbfShowInFuture=0\nName=Zo\xc3\xab\n", zoe},
        {"UTF-8 without mark, 4-byte sequence", "ShowInFuture=0\nName=" + zoe + face, zoe + face},
        {"UTF-16 little-endian", Utf16(latin1, false), zoe},
        {"UTF-16 big-endian", Utf16(latin1, true), zoe},
        {"UTF-16 surrogate pair",
         Utf16("ShowInFuture=0\nName=Zo\xeb", false) + std::string("\x3d\xd8\x00\xde\n\0", 6),
         zoe + face},
        {"CR line ends", "ShowInFuture=0\rName=" + zoe + "\r", zoe},
        {"CRLF line ends", "ShowInFuture=0\r\nName=" + zoe + "\r\n", zoe},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        WriteBytes(File(), c.bytes);
        const wxString name = wxString::FromUTF8(c.name);
        {
            SettingsStore store(Name);
            EXPECT_EQ(store.ReadString("ShowInFuture", "1"), "0");
            EXPECT_EQ(store.ReadString("Name", ""), name);
            EXPECT_TRUE(store.WriteString("ShowInFuture", "1"));
        }
        // The same form is expected whatever the input was: no byte order mark, plain newlines,
        // and a final newline even where the input had none.
        EXPECT_EQ(ReadBytes(File()), "ShowInFuture=1\nName=" + c.name + "\n");
        // With a single name in the folder, a file in another known encoding was converted and not
        // put aside as unreadable.
        EXPECT_EQ(Entries(m_config), std::vector<std::string>{FileName});
        SettingsStore store(Name);
        EXPECT_EQ(store.ReadString("ShowInFuture", "0"), "1");
        EXPECT_EQ(store.ReadString("Name", ""), name);
    }
}

TEST_F(SettingsStoreTest, FileWithoutPermissions_GivesDefaultsAndIsNotOverwritten)
{
    // The stored 0 differs from the default "1" asked for below, so the answer tells whether the
    // file was read.
    WriteBytes(File(), "ShowInFuture=0\n");
    fs::permissions(File(), fs::perms::none);
    {
        WithoutPermissionOverride asUser;
        // Root ignores file modes, which would make the test meaningless, so it first proves that
        // the file cannot be opened.
        ASSERT_FALSE(std::ifstream(File()).is_open()) << "the file is still readable";
        SettingsStore store(Name);
        EXPECT_EQ(store.ReadString("ShowInFuture", "1"), "1");
        EXPECT_FALSE(store.WriteString("ShowInFuture", "1"));
    }
    // Access has to be restored before the test itself can read the bytes back.
    fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadBytes(File()), "ShowInFuture=0\n");
    EXPECT_EQ(Entries(m_config), std::vector<std::string>{FileName});
}

TEST_F(SettingsStoreTest, WriteInReadOnlyFolder_FailsQuietlyAndLeavesEarlierFileIntact)
{
    const std::string original = "ShowInFuture=1\nrecent0=/a\nrecent1=/b\n";
    WriteBytes(File(), original);
    // Without write permission on the folder no file can be created or renamed in it, while the
    // settings file keeps its own mode and stays readable.
    fs::permissions(m_config, fs::perms::owner_read | fs::perms::owner_exec);
    {
        WithoutPermissionOverride asUser;
        ASSERT_FALSE(std::ofstream(m_config / "probe").is_open()) << "the folder is writable";
        SettingsStore store(Name);
        EXPECT_FALSE(store.WriteString("ShowInFuture", "0"));
        EXPECT_FALSE(store.WriteLong("Count", 3));
        EXPECT_TRUE(store.RemoveKey("recent1", true));
        wxFileHistory one(2);
        one.AddFileToHistory("/z");
        // No result is checked here; the comparison of the file's bytes below shows whether
        // anything was written.
        store.SaveList("recent", &one);
    }
    // Restored before the checks, so the folder is writable again when the test ends.
    fs::permissions(m_config, fs::perms::owner_all);
    EXPECT_EQ(ReadBytes(File()), original);
    EXPECT_EQ(Entries(m_config), std::vector<std::string>{FileName});
}

// What the window tells the user comes from here: each way a write is refused has its reason,
// and the file is left as it was.
TEST_F(SettingsStoreTest, RefusedWrite_SaysWhyAndLeavesTheFile)
{
    const std::string original = "ShowInFuture=1\n";
    const struct
    {
        const char* label;
        // Run after the file has been written afresh, because these changes would stand in the way
        // of that write.
        std::function<void()> prepare;
        Failure failure;
    } cases[] = {
        {"read-only file", [&] { fs::permissions(File(), fs::perms::owner_read); },
         Failure::ReadOnlyFile},
        {"file without any permission", [&] { fs::permissions(File(), fs::perms::none); },
         Failure::ReadOnlyFile},
        {"read-only folder",
         [&] { fs::permissions(m_config, fs::perms::owner_read | fs::perms::owner_exec); },
         Failure::ReadOnlyFolder},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        WriteBytes(File(), original);
        c.prepare();
        {
            WithoutPermissionOverride asUser;
            // Starts as None, so a refusal that left the reason unset would not match the expected
            // value.
            Failure failure = Failure::None;
            EXPECT_FALSE(NotifierSettings::SetShowInFuture(false, &failure));
            EXPECT_EQ(failure, c.failure);
        }
        // Undone within the loop, as the next case writes the same file in the same folder.
        fs::permissions(m_config, fs::perms::owner_all);
        fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(ReadBytes(File()), original);
        EXPECT_EQ(Entries(m_config), std::vector<std::string>{FileName});
    }

    // A folder where the file should be.
    fs::remove(File());
    // This folder makes the path exist but impossible to open for writing as a file, which belongs
    // to none of the specific reasons.
    fs::create_directory(File());
    Failure failure = Failure::None;
    EXPECT_FALSE(NotifierSettings::SetShowInFuture(false, &failure));
    EXPECT_EQ(failure, Failure::Other);
    // Removes just an empty folder and throws otherwise, so anything left inside would fail the
    // test.
    fs::remove(File());

    // A full disk, and a file system mounted read-only.
    for (const bool full : {true, false})
    {
        SCOPED_TRACE(full ? "full disk" : "read-only file system");
        const int status = FailureOnOwnFileSystem(m_config, File(), original, full);
        // Unshare or mount may be forbidden where the test runs. Skipping leaves the test at this
        // point, with the checks above already done.
        if (status == NoNamespace)
            GTEST_SKIP() << "no mount namespace to be had for a file system of the test's own";
        // The statuses 99 and -1 are not accepted as a pass: the child must have been refused,
        // with the file intact and the right reason.
        EXPECT_EQ(status, static_cast<int>(full ? Failure::NoSpace : Failure::ReadOnlyFolder));
    }
}

TEST_F(SettingsStoreTest, File_LiesUnderXdgConfigHomeWhoseFolderIsCreatedPrivate)
{
    const struct
    {
        const char* label;
        // An optional tells an unset variable (nullopt) from one set to an empty text (an empty
        // path).
        std::optional<fs::path> xdgConfigHome;
        fs::path folder;
        bool created;
    } cases[] = {
        {"existing folder", m_config, m_config, false},
        {"folder not there yet", m_root / "new" / "nested", m_root / "new" / "nested", true},
        {"variable empty", fs::path(), m_root / "home" / ".config", true},
        {"variable unset", std::nullopt, m_root / "home2" / ".config", true},
        {"variable relative", fs::path("relative"), m_root / "home3" / ".config", true},
    };
    // A relative folder would be found from here.
    const fs::path working = fs::current_path();
    // With the test's root as working directory, a store that accepted the relative value would
    // create "relative" there, where the last check looks for it.
    fs::current_path(m_root);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // HOME is the parent of the expected folder, so "home/.config" is reached through
        // HOME/.config. The fallback cases use different homes, so each finds its folder missing
        // and has to create it.
        setenv("HOME", c.folder.parent_path().c_str(), 1);
        if (c.xdgConfigHome)
            setenv("XDG_CONFIG_HOME", c.xdgConfigHome->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        {
            SettingsStore store(Name);
            store.WriteString("ShowInFuture", "0");
        }
        EXPECT_EQ(ReadBytes(c.folder / FileName), "ShowInFuture=0\n");
        EXPECT_EQ(Entries(c.folder), std::vector<std::string>{FileName});
        if (c.created)
        {
            // owner_all is mode 0700: the group and others get no access to a folder the store
            // creates.
            EXPECT_EQ(fs::status(c.folder).permissions(), fs::perms::owner_all);
        }
    }
    EXPECT_FALSE(fs::exists(m_root / "relative"));
    // The working directory belongs to the whole process, so later tests would inherit it.
    fs::current_path(working);
}

} // namespace

// A write cut short (killed during its fsync) leaves its temporary file; the next write removes
// such files, and nothing else: not another name, not a young file that may be a write going on,
// not a link, folder or another user's file.
TEST_F(SettingsStoreTest, Write_RemovesLeftoverTemporaryFilesOfItsOwnPatternOnly)
{
    // The first save creates the settings file, which the link below needs as its target.
    ASSERT_TRUE(NotifierSettings::SetShowInFuture(true));
    // The rows vary one property at a time around this prefix followed by six letters or digits:
    // age, a suffix of five or seven characters, a hyphen, another base name, a missing leading
    // dot, and the kind or owner of the file.
    const std::string own = std::string(".") + FileName + ".";
    const struct
    {
        std::string name;
        char kind; // 'f' file, 'l' link, 'd' folder, 'u' another user's file
        bool old;
        bool removed;
    } cases[] = {
        {own + "Ab12Cd", 'f', true, true},
        {own + "zz9ZZ9", 'f', true, true},
        {own + "Xy34Zw", 'f', false, false},
        {own + "Ab12C", 'f', true, false},
        {own + "Ab12Cde", 'f', true, false},
        {own + "Ab-2Cd", 'f', true, false},
        {".other.conf.Ab12Cd", 'f', true, false},
        {std::string(FileName) + ".Ab12Cd", 'f', true, false},
        {own + "Lk11Lk", 'l', true, false},
        {own + "Dd22Dd", 'd', true, false},
        {own + "Uu33Uu", 'u', true, false},
    };
    // Giving a file to another user takes root, so both the set-up and the expectation depend on
    // this.
    const bool root = ::geteuid() == 0;
    for (const auto& c : cases)
    {
        const fs::path path = m_config / c.name;
        if (c.kind == 'd')
            fs::create_directory(path);
        else if (c.kind == 'l')
            fs::create_symlink(File(), path);
        else
            WriteBytes(path, "ShowInFuture=0\n");
        if (c.kind == 'u' && root)
        {
            ASSERT_EQ(::lchown(path.c_str(), 65534, 65534), 0);
        }
        if (c.old)
        {
            // Access and modification time are both set to twice the age limit in the past, well
            // clear of the boundary.
            const timespec times[2] = {{::time(nullptr) - 2 * SettingsFile::LeftoverAgeSeconds, 0},
                                       {::time(nullptr) - 2 * SettingsFile::LeftoverAgeSeconds, 0}};
            // Dates the link itself; following it would change the settings file instead.
            ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
        }
    }

    // This is the write that has to do the cleaning, after all rows are in place.
    ASSERT_TRUE(NotifierSettings::SetShowInFuture(false));
    EXPECT_FALSE(NotifierSettings::GetShowInFuture());
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Without root, another user's file cannot be made: that row is this user's file too.
        const bool removed = c.kind == 'u' && !root ? true : c.removed;
        // symlink_status looks at the link and not its target, so the link row is judged by
        // whether the link is still there.
        EXPECT_EQ(!fs::exists(fs::symlink_status(m_config / c.name)), removed);
    }
    EXPECT_EQ(ReadBytes(File()), "ShowInFuture=0\n");
}
