/*
 * Checks how the settings store copes with files it cannot decode or open, with a folder it cannot
 * write to, and with the choice of the folder itself. Each test puts raw bytes, permissions or
 * variables in place, runs a store in an inner block, and compares the bytes on disk once that
 * block has closed the store. The temporary folder and the environment variables are shared with
 * the fixture, and a test that takes permissions away gives them back before it reads the file
 * again.
 */
#include "tests/notifier/SettingsStoreFixture.h"

#include "notifier/SettingsStore.h"

#include <gtest/gtest.h>

#include <wx/filehistory.h>

#include <cstdlib>
#include <fstream>

namespace
{

// Whatever the toolkit makes of such a file, the reads give their defaults, and a write either
// lands readably or, where the file could not be read, leaves it as it was.
TEST_F(SettingsStoreTest, CorruptFile_GivesDefaultsAndAWriteNeverLeavesItUnreadable)
{
    // Cases whose literal holds a NUL pass an explicit length, because a string built from the
    // bare literal would end at the first NUL. Counted this way, the entry case is 24 bytes long.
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
        // This store knows only what is on disk, so reading "0" proves that the earlier write
        // landed; otherwise the bytes must still equal the original.
        const bool landed = store.ReadString("ShowInFuture", "1") == "0";
        EXPECT_TRUE(landed || ReadBytes(File()) == c.bytes);
    }
}

TEST_F(SettingsStoreTest, FileInAnotherEncoding_IsReadAndRewrittenAsUtf8)
{
    // 0xEB is ë in Latin-1. Followed directly by a line break it is not valid UTF-8, so the
    // Latin-1 case cannot pass for UTF-8.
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
        // Declared before the store and so destroyed after it: even a write made while the store
        // closes runs without the override.
        WithoutPermissionOverride asUser;
        ASSERT_FALSE(std::ifstream(File()).is_open()) << "the file is still readable";
        SettingsStore store(kName);
        EXPECT_EQ(store.ReadString("ShowInFuture", "1"), "1");
        store.WriteString("ShowInFuture", "1");
    }
    fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadBytes(File()), "ShowInFuture=0\n");
}

TEST_F(SettingsStoreTest, WriteInReadOnlyFolder_FailsQuietlyAndLeavesEarlierFileIntact)
{
    const std::string original = "ShowInFuture=1\nrecent0=/a\nrecent1=/b\n";
    WriteBytes(File(), original);
    fs::permissions(m_config, fs::perms::owner_read | fs::perms::owner_exec);
    {
        WithoutPermissionOverride asUser;
        ASSERT_FALSE(std::ofstream(m_config / "probe").is_open()) << "the folder is writable";
        SettingsStore store(kName);
        EXPECT_NO_THROW(store.WriteString("ShowInFuture", "0"));
        EXPECT_NO_THROW(store.WriteLong("Count", 3));
        // The result tells that the key was there and was removed for this store, not that the
        // file was updated; the file still holds recent1 at the end.
        EXPECT_TRUE(store.RemoveKey("recent1", true));
        wxFileHistory one(2);
        one.AddFileToHistory("/z");
        store.SaveList("recent", &one);
    }
    fs::permissions(m_config, fs::perms::owner_all);
    EXPECT_EQ(ReadBytes(File()), original);
    EXPECT_EQ(Entries(m_config), std::vector<std::string>{kFileName});
}

TEST_F(SettingsStoreTest, File_LiesUnderXdgConfigHomeWhoseFolderIsCreatedPrivate)
{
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
        // HOME is the parent of the expected folder. With the variable empty it is m_root/home,
        // which must lead to m_root/home/.config. The last case uses home2, so it cannot find the
        // folder the case before it made.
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
            EXPECT_EQ(fs::status(c.folder).permissions(), fs::perms::owner_all);
        }
    }
}

} // namespace
