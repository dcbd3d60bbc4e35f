/*
 * Runs the settings store against real files and pins down both what it returns and what it leaves
 * on disk. The fixture makes a temporary folder for each test and points XDG_CONFIG_HOME at it, so
 * a store opened under kName uses the file that File() names. Tests place content with WriteBytes,
 * work through a store, and check the result with ReadBytes or through a second store, which has
 * only the disk to go by. Environment variables belong to the whole process, so the fixture saves
 * them first and restores them at the end.
 */
#include "notifier/SettingsStore.h"

#include <gtest/gtest.h>

#include <wx/filehistory.h>
#include <wx/log.h>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace
{

const char* const kName = "ZEL Notifier";
const char* const kFileName = "ZEL Notifier.conf";

// A file that cannot be opened gives an empty string, the same as an empty file, so tests that
// need to know whether it exists ask fs::exists.
std::string ReadBytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Makes missing parent folders first. The stream is a temporary, closed at the end of its
// statement, so the next statement can already read the bytes back.
void WriteBytes(const fs::path& file, const std::string& bytes)
{
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

// Text below U+0100 only, as UTF-16 with its byte-order mark.
std::string Utf16(const std::string& latin1, bool bigEndian)
{
    std::string out = bigEndian ? "\xfe\xff" : "\xff\xfe";
    // A Latin-1 byte equals its code point, so the other half of the unit is zero: 0xEB becomes EB
    // 00 little-endian and 00 EB big-endian. The braces build a string of two characters, which
    // keeps the NUL.
    for (char c : latin1)
        out += bigEndian ? std::string{'\0', c} : std::string{c, '\0'};
    return out;
}

// The directory iterator gives names in an unspecified order, so comparing the result with a fixed
// list works only while at most one name is expected.
std::vector<std::string> Entries(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    return names;
}

// Root passes every permission check. Dropping the overrides from this thread's effective
// capabilities (the store runs on this thread too) makes a permission test mean the same for root
// as for anyone else; for other users it changes nothing.
class WithoutPermissionOverride
{
public:
    // Saves the thread's capability sets, then clears three bits in the effective set only. The
    // permitted set stays as it was, which is what lets the destructor raise the same bits again.
    // The results of the calls are not looked at, so a test first probes that access really is
    // denied.
    WithoutPermissionOverride()
    {
        syscall(SYS_capget, &m_header, m_saved);
        // Version 3 of the interface spreads 64 bits over two structures. The three capabilities
        // are numbered 1, 2 and 3, so their bits lie in the first one.
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &=
            ~(1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH | 1u << CAP_FOWNER);
        syscall(SYS_capset, &m_header, reduced);
    }
    // Has to run on the thread that constructed the object, since process id 0 in the header means
    // the calling thread.
    ~WithoutPermissionOverride() { syscall(SYS_capset, &m_header, m_saved); }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
};

class SettingsStoreTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so it needs a writable buffer, and tmpl
        // holds the real folder name afterwards.
        std::string tmpl = (fs::temp_directory_path() / "settings-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        m_root = tmpl;
        m_config = m_root / "config";
        fs::create_directories(m_config);
        // HOME is saved although SetUp does not change it, because a test may. An unset variable
        // is kept as nullopt, distinct from an empty one, and the value is copied because a later
        // setenv may invalidate the pointer.
        for (const char* var : {"XDG_CONFIG_HOME", "HOME"})
        {
            const char* value = std::getenv(var);
            m_savedEnv.emplace_back(var, value ? std::optional<std::string>(value) : std::nullopt);
        }
        setenv("XDG_CONFIG_HOME", m_config.c_str(), 1);
    }

    void TearDown() override
    {
        for (const auto& [var, value] : m_savedEnv)
        {
            if (value)
                setenv(var.c_str(), value->c_str(), 1);
            else
                unsetenv(var.c_str());
        }
        std::error_code ignored;
        // A test that stopped early may have left permissions removed, and files cannot be deleted
        // from a folder without write permission. The folder comes first, as the file cannot be
        // reached through a folder that lacks execute permission. Errors are ignored because the
        // file may not exist.
        for (const fs::path& p : {m_config, File()})
            fs::permissions(p, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(m_root, ignored);
    }

    fs::path File() const { return m_config / kFileName; }

    // Holds back wxWidgets log messages for as long as the fixture lives, so the failures these
    // tests provoke are not reported to the user.
    wxLogNull m_noLog;
    fs::path m_root;
    fs::path m_config;
    std::vector<std::pair<std::string, std::optional<std::string>>> m_savedEnv;
};

TEST_F(SettingsStoreTest, ReadString_GivesStoredValueOrDefaultWhenKeyIsMissing)
{
    // nullopt stands for no file, as opposed to an empty one. An entry inside a group does not
    // answer for the top level, an empty value counts as stored and does not give the default, and
    // of the spaces in the last case only the trailing one belongs to the value.
    const struct
    {
        std::optional<std::string> file;
        std::string expected;
    } cases[] = {
        {std::nullopt, "1"},
        {"", "1"},
        {"Other=0\n", "1"},
        {"[Group]\nShowInFuture=0\n", "1"},
        {"ShowInFuture=\n", ""},
        {"ShowInFuture=0\n", "0"},
        {"ShowInFuture = yes \n", "yes "},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file.value_or("(no file)"));
        fs::remove(File());
        if (c.file)
            WriteBytes(File(), *c.file);
        SettingsStore store(kName);
        EXPECT_EQ(store.ReadString("ShowInFuture", "1"), c.expected);
    }
}

TEST_F(SettingsStoreTest, Write_IsOnDiskBeforeTheStoreClosesAndSeenByTheNextStore)
{
    {
        SettingsStore store(kName);
        store.WriteString("ShowInFuture", "0");
        // Read while the store is still open: a write that waited for the destructor would leave
        // nothing to read here.
        EXPECT_EQ(ReadBytes(File()), "ShowInFuture=0\n");
        {
            SettingsStore other(kName);
            EXPECT_EQ(other.ReadString("ShowInFuture", "1"), "0");
        }
        // The first store writes again after another one has opened and closed the same file, and
        // the earlier entry has to survive.
        store.WriteLong("Count", -12);
        EXPECT_EQ(ReadBytes(File()), "ShowInFuture=0\nCount=-12\n");
    }
    SettingsStore reopened(kName);
    EXPECT_EQ(reopened.ReadString("ShowInFuture", "1"), "0");
    EXPECT_EQ(reopened.ReadLong("Count", 0), -12);
}

TEST_F(SettingsStoreTest, WrittenValues_ComeBackUnchanged)
{
    // Values that a text format or the toolkit could alter on the way: outer spaces trimmed,
    // quotes or backslashes consumed, $HOME expanded, a bracketed text taken for a group line.
    const wxString strings[] = {
        "",
        "0",
        "  padded  ",
        "\"quoted\"",
        "back\\slash\\",
        "$HOME/recent and ${USER}",
        "%s%d",
        "a=b # not a comment ; nor this",
        "[not a group]",
        wxString::FromUTF8("Zo\xc3\xab \xe8\x89\xb2"),
    };
    const long longs[] = {0, -1, LONG_MAX, LONG_MIN};
    {
        SettingsStore store(kName);
        for (size_t i = 0; i < std::size(strings); ++i)
            store.WriteString(wxString::Format("s%zu", i), strings[i]);
        for (size_t i = 0; i < std::size(longs); ++i)
            store.WriteLong(wxString::Format("n%zu", i), longs[i]);
    }
    // A new store has to take the values from the file. The defaults "missing" and 7 are not among
    // the values written, so a lost key cannot pass, not even for the empty string.
    SettingsStore store(kName);
    for (size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(store.ReadString(wxString::Format("s%zu", i), "missing"), strings[i]);
    for (size_t i = 0; i < std::size(longs); ++i)
        EXPECT_EQ(store.ReadLong(wxString::Format("n%zu", i), 7), longs[i]);
}

TEST_F(SettingsStoreTest, ReadLong_GivesDefaultUnlessValueIsADecimalIntegerInRange)
{
    // The whole text has to be a decimal number: "12abc" is not read as 12, nor "0x10" as 16. The
    // last value has 20 digits, while the largest 64-bit long has 19. An empty value gives the
    // default here, although ReadString returns it as stored.
    const struct
    {
        const char* stored;
        long expected;
    } cases[] = {
        {"42", 42},  {"-13", -13}, {"0", 0},
        {"", 7},     {"abc", 7},   {"12abc", 7},
        {"0x10", 7}, {"1.5", 7},   {"99999999999999999999", 7},
    };
    std::string file;
    for (size_t i = 0; i < std::size(cases); ++i)
        file += "k" + std::to_string(i) + "=" + cases[i].stored + "\n";
    WriteBytes(File(), file);

    SettingsStore store(kName);
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SCOPED_TRACE(cases[i].stored);
        EXPECT_EQ(store.ReadLong(wxString::Format("k%zu", i), 7), cases[i].expected);
    }
    EXPECT_EQ(store.ReadLong("missing", 7), 7);
}

TEST_F(SettingsStoreTest, RemoveKey_OfMissingKeyReturnsFalseAndLeavesFileUntouched)
{
    {
        SettingsStore store(kName);
        EXPECT_FALSE(store.RemoveKey("ShowInFuture", true));
    }
    // A failed removal must not create the file either.
    EXPECT_FALSE(fs::exists(File()));

    const std::string original = "ShowInFuture=0\n[grp]\nkey=1\n";
    WriteBytes(File(), original);
    // An old time stamp shows a rewrite even where the clock is coarse.
    fs::last_write_time(File(), fs::last_write_time(File()) - std::chrono::hours(1));
    struct stat before
    {
    };
    ASSERT_EQ(stat(File().c_str(), &before), 0);
    {
        SettingsStore store(kName);
        EXPECT_FALSE(store.RemoveKey("Missing", true));
        EXPECT_FALSE(store.RemoveKey("grp/missing", true));
    }
    struct stat after
    {
    };
    ASSERT_EQ(stat(File().c_str(), &after), 0);
    EXPECT_EQ(ReadBytes(File()), original);
    // Replacing the file by a new one would change the inode, and writing it in place would change
    // the time stamp, so both are compared besides the bytes.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST_F(SettingsStoreTest, RemoveKey_DeletesEntryAtOnceAndItsEmptiedGroupOnlyWhenAsked)
{
    const std::string original = "ShowInFuture=0\n[grp]\nkey=1\n";
    // Removing the only key of grp also drops the [grp] line when asked to, and otherwise leaves
    // that line as an empty group. Asking for the group's removal has no effect on a key at the
    // top level.
    const struct
    {
        const char* key;
        bool deleteGroupIfEmpty;
        bool removed;
        std::string file;
    } cases[] = {
        {"ShowInFuture", true, true, "[grp]\nkey=1\n"},
        {"grp/key", true, true, "ShowInFuture=0\n"},
        {"grp/key", false, true, "ShowInFuture=0\n[grp]\n"},
        // A group of that name exists, but no entry does.
        {"grp", true, false, original},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::string(c.key) + (c.deleteGroupIfEmpty ? " with group" : ""));
        WriteBytes(File(), original);
        SettingsStore store(kName);
        EXPECT_EQ(store.RemoveKey(c.key, c.deleteGroupIfEmpty), c.removed);
        // Compared while the store is open, so the call itself has to save the removal.
        EXPECT_EQ(ReadBytes(File()), c.file);
    }
}

TEST_F(SettingsStoreTest, SaveList_WritesItemsInOrderAndRemovesStalePositionsOnClose)
{
    WriteBytes(File(), "recent0=/old0\nrecent1=/old1\nrecent2=/old2\nrecent3=/old3\n"
                       "recent4=/old4\nrecent5=/beyond\nShowInFuture=0\n");
    // A new item goes to the front, so adding /c, /b, /a gives the order /a, /b, /c. Three items
    // in a list with room for five leave positions 3 and 4 stale, and these are removed. Position
    // 5 lies beyond the capacity and keeps its entry.
    wxFileHistory list(5);
    for (const char* item : {"/c", "/b", "/a"})
        list.AddFileToHistory(item);
    {
        SettingsStore store(kName);
        store.SaveList("recent", &list);
    }

    SettingsStore store(kName);
    const char* const expected[] = {"/a", "/b", "/c", "gone", "gone", "/beyond"};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(store.ReadString(wxString::Format("recent%zu", i), "gone"), expected[i]) << i;
    EXPECT_EQ(store.ReadString("ShowInFuture", "1"), "0");

    // Loading has to keep the saved order although adding to a history puts the newest item first.
    // recent5 is still in the file but out of reach for a list of five.
    wxFileHistory loaded(5);
    store.LoadList("recent", &loaded);
    ASSERT_EQ(loaded.GetCount(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(loaded.GetHistoryFile(i), expected[i]) << i;
}

TEST_F(SettingsStoreTest, LoadList_ReadsPositionsBelowCapacitySkippingEmptyOnes)
{
    // With room for three, positions 0 to 2 are read. The empty position 1 is passed over without
    // ending the list, so /c moves up to index 1, and recent3 is left out.
    WriteBytes(File(), "recent0=/a\nrecent1=\nrecent2=/c\nrecent3=/d\n");
    SettingsStore store(kName);
    wxFileHistory list(3);
    store.LoadList("recent", &list);
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetHistoryFile(0), "/a");
    EXPECT_EQ(list.GetHistoryFile(1), "/c");
}

// Both calls accept a null list, and saving a list of capacity 0 writes nothing, so no file comes
// into being.
TEST_F(SettingsStoreTest, ListOperations_DoNothingWithoutAListOrWithoutRoomInIt)
{
    {
        SettingsStore store(kName);
        store.SaveList("recent", nullptr);
        store.LoadList("recent", nullptr);
        wxFileHistory none(0);
        store.SaveList("recent", &none);
    }
    EXPECT_FALSE(fs::exists(File()));
}

// Whatever the toolkit makes of such a file, the reads give their defaults, and a write either
// lands readably or, where the file could not be read, leaves it as it was.
TEST_F(SettingsStoreTest, CorruptFile_GivesDefaultsAndAWriteNeverLeavesItUnreadable)
{
    // The entry with a NUL is followed by a well-formed ShowInFuture=0, yet "1" is expected: one
    // NUL costs the whole file, not just its own line. The lone surrogate is D800 followed by the
    // letter A, in little-endian order.
    const struct
    {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"binary with NULs", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\x01\0=\n", 20)},
        {"only NULs", std::string(64, '\0')},
        {"invalid UTF-8", "\xc3\x28\xa0\xa1\n\xff\xfd=\x80\n\xed\xa0\x80\n"},
        {"UTF-16 mark, odd length", "\xff\xfe\x41"},
        {"UTF-16 mark, lone surrogate", std::string("\xff\xfe\x00\xd8\x41\x00", 6)},
        {"UTF-32 mark, no code point", std::string("\xff\xfe\0\0\xff\xff\xff\xff", 8)},
        {"NUL inside an entry", std::string("Name=a\0b\nShowInFuture=0\n", 24)},
        {"one long line", std::string(1 << 20, 'x')},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        WriteBytes(File(), c.bytes);
        {
            SettingsStore store(kName);
            EXPECT_EQ(store.ReadString("ShowInFuture", "1"), "1");
            EXPECT_EQ(store.ReadLong("Count", 7), 7);
            store.WriteString("ShowInFuture", "0");
        }
        SettingsStore store(kName);
        const bool landed = store.ReadString("ShowInFuture", "1") == "0";
        EXPECT_TRUE(landed || ReadBytes(File()) == c.bytes);
    }
}

TEST_F(SettingsStoreTest, FileInAnotherEncoding_IsReadAndRewrittenAsUtf8)
{
    const std::string latin1 = "ShowInFuture=0\nName=Zo\xeb\n";
    const wxString name = wxString::FromUTF8("Zo\xc3\xab");
    const struct
    {
        const char* label;
        std::string bytes;
    } cases[] = {
        {"UTF-8 with mark", "\xef\xbb\xbfShowInFuture=0\nName=Zo\xc3\xab\n"},
        {"UTF-16 little-endian", Utf16(latin1, false)},
        {"UTF-16 big-endian", Utf16(latin1, true)},
        {"Latin-1", latin1},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        WriteBytes(File(), c.bytes);
        {
            SettingsStore store(kName);
            EXPECT_EQ(store.ReadString("ShowInFuture", "1"), "0");
            EXPECT_EQ(store.ReadString("Name", ""), name);
            store.WriteString("ShowInFuture", "1");
        }
        // The mark and the old encoding are gone. Name was not written by the test but is
        // re-encoded with the rest, its ë going from EB in Latin-1 to C3 AB, and the entries keep
        // their order.
        EXPECT_EQ(ReadBytes(File()), "ShowInFuture=1\nName=Zo\xc3\xab\n");
        SettingsStore store(kName);
        EXPECT_EQ(store.ReadString("ShowInFuture", "0"), "1");
        EXPECT_EQ(store.ReadString("Name", ""), name);
    }
}

TEST_F(SettingsStoreTest, UnreadableFile_GivesDefaultsAndIsNotOverwritten)
{
    WriteBytes(File(), "ShowInFuture=0\n");
    fs::permissions(File(), fs::perms::none);
    {
        WithoutPermissionOverride asUser;
        // Stops the test if the file can still be opened, since the checks below would then prove
        // nothing.
        ASSERT_FALSE(std::ifstream(File()).is_open()) << "the file is still readable";
        SettingsStore store(kName);
        EXPECT_EQ(store.ReadString("ShowInFuture", "1"), "1");
        store.WriteString("ShowInFuture", "1");
    }
    // Reading has to be allowed again first, or ReadBytes would give an empty string for an
    // ordinary user.
    fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadBytes(File()), "ShowInFuture=0\n");
}

TEST_F(SettingsStoreTest, WriteInReadOnlyFolder_FailsQuietlyAndLeavesEarlierFileIntact)
{
    const std::string original = "ShowInFuture=1\nrecent0=/a\nrecent1=/b\n";
    WriteBytes(File(), original);
    // Without write permission on the folder, no file in it can be created, renamed or deleted,
    // but the existing one can still be opened. A store that wrote in place would change it and
    // fail the comparison at the end.
    fs::permissions(m_config, fs::perms::owner_read | fs::perms::owner_exec);
    {
        WithoutPermissionOverride asUser;
        ASSERT_FALSE(std::ofstream(m_config / "probe").is_open()) << "the folder is writable";
        SettingsStore store(kName);
        EXPECT_NO_THROW(store.WriteString("ShowInFuture", "0"));
        EXPECT_NO_THROW(store.WriteLong("Count", 3));
        EXPECT_TRUE(store.RemoveKey("recent1", true));
        wxFileHistory one(2);
        one.AddFileToHistory("/z");
        store.SaveList("recent", &one);
    }
    fs::permissions(m_config, fs::perms::owner_all);
    EXPECT_EQ(ReadBytes(File()), original);
    // A temporary file left behind by a failed save would show up here.
    EXPECT_EQ(Entries(m_config), std::vector<std::string>{kFileName});
}

TEST_F(SettingsStoreTest, File_LiesUnderXdgConfigHomeWhoseFolderIsCreatedPrivate)
{
    // An empty XDG_CONFIG_HOME counts as unset, and both lead to .config under HOME. The nested
    // case needs two levels of folders made.
    const struct
    {
        const char* label;
        std::optional<fs::path> xdgConfigHome;
        fs::path folder;
        bool created;
    } cases[] = {
        {"existing folder", m_config, m_config, false},
        {"folder not there yet", m_root / "new" / "nested", m_root / "new" / "nested", true},
        {"variable empty", fs::path(), m_root / "home" / ".config", true},
        {"variable unset", std::nullopt, m_root / "home2" / ".config", true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        setenv("HOME", c.folder.parent_path().c_str(), 1);
        if (c.xdgConfigHome)
            setenv("XDG_CONFIG_HOME", c.xdgConfigHome->c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        {
            SettingsStore store(kName);
            store.WriteString("ShowInFuture", "0");
        }
        EXPECT_EQ(ReadBytes(c.folder / kFileName), "ShowInFuture=0\n");
        EXPECT_EQ(Entries(c.folder), std::vector<std::string>{kFileName});
        if (c.created)
        {
            // Exactly mode 0700, with nothing for group or others. A folder that was there before
            // the store ran is not checked.
            EXPECT_EQ(fs::status(c.folder).permissions(), fs::perms::owner_all);
        }
    }
}

} // namespace
