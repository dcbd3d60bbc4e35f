/*
 * Checks the everyday contract of SettingsStore: reading with defaults, writing, removing keys and
 * keeping a wxFileHistory list. Most tests plant bytes with WriteBytes, work through a store, then
 * compare the raw file or ask a second store, which knows only what reached the disk. Stores are
 * often put in an inner scope because closing one is part of what is tested. The defaults passed
 * to the reads mostly differ from the stored values, so a lost entry cannot look like a found one.
 */
#include "tests/settings/SettingsStoreFixture.h"

#include "settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <wx/filehistory.h>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <iterator>

namespace
{

TEST_F(SettingsStoreTest, ReadString_GivesStoredValueOrDefaultWhenKeyIsMissing)
{
    // An entry counts only in its own group, so ShowInFuture under [Group] leaves the root key at
    // its default. An empty value is still a value and gives "". Blanks around '=' are dropped but
    // those at the end are kept, so "ShowInFuture = yes " reads "yes ".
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
        // The file of the last round has to go, or the row without a file would read it.
        fs::remove(File());
        if (c.file)
            WriteBytes(File(), *c.file);
        SettingsStore store(Name);
        EXPECT_EQ(store.ReadString("ShowInFuture", "1"), c.expected);
    }
}

TEST_F(SettingsStoreTest, Write_IsOnDiskBeforeTheStoreClosesAndSeenByTheNextStore)
{
    {
        SettingsStore store(Name);
        store.WriteString("ShowInFuture", "0");
        // The first store is still open here, so the write itself must have put the line on disk.
        EXPECT_EQ(ReadBytes(File()), "ShowInFuture=0\n");
        {
            SettingsStore other(Name);
            EXPECT_EQ(other.ReadString("ShowInFuture", "1"), "0");
        }
        store.WriteLong("Count", -12);
        // The second write appends its line and keeps the first, with the number stored as decimal
        // text.
        EXPECT_EQ(ReadBytes(File()), "ShowInFuture=0\nCount=-12\n");
    }
    SettingsStore reopened(Name);
    EXPECT_EQ(reopened.ReadString("ShowInFuture", "1"), "0");
    EXPECT_EQ(reopened.ReadLong("Count", 0), -12);
}

TEST_F(SettingsStoreTest, WrittenValues_ComeBackUnchanged)
{
    // These values hold what a line-based format could mangle: blanks at the ends, quotes,
    // backslashes, line breaks, text that looks like a header or comment, and variables or format
    // codes that must not be expanded.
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
        wxString::FromUTF8("Zo\xc3\xab \xe8\x89\xb2 \xf0\x9f\x98\x80"),
        "two\nlines\r\nand a\ttab\rend",
        "\nstarts with a line break",
        "\tstarts with a tab",
        "\"",
        "\\",
        "ends with a backslash\\",
        " ",
        "\x01\x7f control characters",
    };
    // Keys with characters the file gives a meaning to.
    const wxString keys[] = {
        "with space",   " leading",
        "trailing ",    "a=b",
        "[group]",      "#comment",
        ";comment",     "!Immutable",
        "back\\slash",  "\"quoted\"",
        "\t",           "end\\",
        "g/with space", wxString::FromUTF8("\xd0\xba\xd0\xbb\xd1\x8e\xd1\x87"),
    };
    const long longs[] = {0, -1, LONG_MAX, LONG_MIN};
    {
        // All entries go into one file, so a badly escaped one would also spoil its neighbours.
        // The prefixes s and n keep the numbered keys apart.
        SettingsStore store(Name);
        for (size_t i = 0; i < std::size(strings); ++i)
            EXPECT_TRUE(store.WriteString(wxString::Format("s%zu", i), strings[i])) << i;
        for (size_t i = 0; i < std::size(keys); ++i)
            EXPECT_TRUE(store.WriteString(keys[i], wxString::Format("k%zu", i))) << keys[i];
        for (size_t i = 0; i < std::size(longs); ++i)
            EXPECT_TRUE(store.WriteLong(wxString::Format("n%zu", i), longs[i])) << i;
    }
    SettingsStore store(Name);
    for (size_t i = 0; i < std::size(strings); ++i)
        EXPECT_EQ(store.ReadString(wxString::Format("s%zu", i), "missing"), strings[i]) << i;
    for (size_t i = 0; i < std::size(keys); ++i)
        EXPECT_EQ(store.ReadString(keys[i], "missing"), wxString::Format("k%zu", i)) << keys[i];
    for (size_t i = 0; i < std::size(longs); ++i)
        EXPECT_EQ(store.ReadLong(wxString::Format("n%zu", i), 7), longs[i]) << i;
    // Each key and value is one line: none of them broke the file into more.
    const std::string text = ReadBytes(File());
    // The extra line is the [g] header that "g/with space" needs: 18 strings, 14 keys and 4
    // numbers make 36 entries, hence 37 lines.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'),
              std::size(strings) + std::size(keys) + std::size(longs) + 1);
}

TEST_F(SettingsStoreTest, ReadLong_GivesDefaultUnlessValueIsADecimalIntegerInRange)
{
    // The default 7 is not among the valid numbers, so a 7 shows that the text was refused as a
    // whole: "12abc" must not read as 12, nor "0x10" as 16. The last value is beyond what a 64-bit
    // long can hold.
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

    SettingsStore store(Name);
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
        SettingsStore store(Name);
        EXPECT_FALSE(store.RemoveKey("ShowInFuture", true));
    }
    // A store that found nothing to remove must not create an empty settings file.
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
        SettingsStore store(Name);
        EXPECT_FALSE(store.RemoveKey("Missing", true));
        EXPECT_FALSE(store.RemoveKey("grp/missing", true));
    }
    struct stat after
    {
    };
    ASSERT_EQ(stat(File().c_str(), &after), 0);
    EXPECT_EQ(ReadBytes(File()), original);
    // Equal bytes alone would not rule out a rewrite. A new file renamed over the old one would
    // change the inode number, and writing in place would change the time stamp.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
}

TEST_F(SettingsStoreTest, RemoveKey_DeletesEntryAtOnceAndItsEmptiedGroupOnlyWhenAsked)
{
    const std::string original = "ShowInFuture=0\n[grp]\nkey=1\n";
    // A leading slash makes no difference to the path. Every occurrence of a key goes, along with
    // each header of its group that is left empty. In the last row [grp] stays although its
    // removal was asked for, because [grp/sub] still exists below it.
    const struct
    {
        std::string before;
        const char* key;
        bool deleteGroupIfEmpty;
        bool removed;
        std::string after;
    } cases[] = {
        {original, "ShowInFuture", true, true, "[grp]\nkey=1\n"},
        {original, "grp/key", true, true, "ShowInFuture=0\n"},
        {original, "/grp/key", true, true, "ShowInFuture=0\n"},
        {original, "grp/key", false, true, "ShowInFuture=0\n[grp]\n"},
        // A group of that name exists, but no entry does.
        {original, "grp", true, false, original},
        {"ShowInFuture=0\n", "ShowInFuture", true, true, ""},
        {"K=1\nShowInFuture=0\nK=2\n", "K", true, true, "ShowInFuture=0\n"},
        {"[grp]\nkey=1\n[other]\nx=1\n[grp]\nkey=2\n", "grp/key", true, true, "[other]\nx=1\n"},
        {"[grp]\nkey=1\n[grp/sub]\nx=1\n", "grp/key", true, true, "[grp]\n[grp/sub]\nx=1\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.before + c.key + (c.deleteGroupIfEmpty ? " with group" : ""));
        WriteBytes(File(), c.before);
        {
            SettingsStore store(Name);
            EXPECT_EQ(store.RemoveKey(c.key, c.deleteGroupIfEmpty), c.removed);
            // Compared while the store is open, so the removal may not wait for closing.
            EXPECT_EQ(ReadBytes(File()), c.after);
            EXPECT_EQ(store.ReadString(c.key, "gone"), "gone");
        }
        SettingsStore reopened(Name);
        EXPECT_EQ(reopened.ReadString(c.key, "gone"), "gone");
    }
}

TEST_F(SettingsStoreTest, SaveList_WritesItemsInOrderAndRemovesStalePositionsOnClose)
{
    // The list holds five items, so positions 0 to 4 belong to it and recent5 lies beyond. Three
    // items overwrite 0 to 2, positions 3 and 4 are removed, and recent5 stays along with the
    // unrelated key.
    WriteBytes(File(), "recent0=/old0\nrecent1=/old1\nrecent2=/old2\nrecent3=/old3\n"
                       "recent4=/old4\nrecent5=/beyond\nShowInFuture=0\n");
    wxFileHistory list(5);
    // wxFileHistory puts the newest item first, so adding /c, /b, /a yields the order /a, /b, /c.
    for (const char* item : {"/c", "/b", "/a"})
        list.AddFileToHistory(item);
    {
        SettingsStore store(Name);
        store.SaveList("recent", &list);
    }

    SettingsStore store(Name);
    const char* const expected[] = {"/a", "/b", "/c", "gone", "gone", "/beyond"};
    for (size_t i = 0; i < std::size(expected); ++i)
        EXPECT_EQ(store.ReadString(wxString::Format("recent%zu", i), "gone"), expected[i]) << i;
    EXPECT_EQ(store.ReadString("ShowInFuture", "1"), "0");

    wxFileHistory loaded(5);
    store.LoadList("recent", &loaded);
    // Positions 3 and 4 are gone and recent5 is out of reach, which leaves three items, and
    // loading must keep their order.
    ASSERT_EQ(loaded.GetCount(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(loaded.GetHistoryFile(i), expected[i]) << i;
}

TEST_F(SettingsStoreTest, LoadList_ReadsPositionsBelowCapacitySkippingEmptyOnes)
{
    // With room for three, only positions 0 to 2 are looked at. The empty recent1 is skipped, and
    // recent3 does not move up to fill the gap, so two items remain.
    WriteBytes(File(), "recent0=/a\nrecent1=\nrecent2=/c\nrecent3=/d\n");
    SettingsStore store(Name);
    wxFileHistory list(3);
    store.LoadList("recent", &list);
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.GetHistoryFile(0), "/a");
    EXPECT_EQ(list.GetHistoryFile(1), "/c");
}

TEST_F(SettingsStoreTest, ListOperations_DoNothingWithoutAListOrWithoutRoomInIt)
{
    {
        SettingsStore store(Name);
        store.SaveList("recent", nullptr);
        store.LoadList("recent", nullptr);
        // A list with a capacity of zero has no positions at all, so saving it has nothing to
        // write or remove.
        wxFileHistory none(0);
        store.SaveList("recent", &none);
    }
    EXPECT_FALSE(fs::exists(File()));
}

} // namespace
