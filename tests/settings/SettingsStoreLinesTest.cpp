// Lines a settings file may hold that a careless reader trips on, and keys and values a writer
// must refuse because no line can hold them.
#include "tests/settings/SettingsStoreFixture.h"

#include "settings/SettingsStore.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace
{

wxString Wide(std::initializer_list<wchar_t> chars)
{
    // Going through a list keeps U+0000 and lone surrogates, which a wide literal would cut short
    // or could not spell.
    return wxString(std::wstring(chars));
}

// Each file is read without an assertion, the key reads as expected, and a write of it replaces
// every occurrence and lands where the next store finds it, leaving the other lines as they were.
TEST_F(SettingsStoreTest, OddLines_ReadWithoutFaultAndAWriteOfTheKeyLands)
{
    // Each row gives the bytes before, the value read and the bytes after a write of "new". Where
    // a key occurs twice the last one counts: "K=1, x=0, K=2" reads "2", and the write drops the
    // first K line and changes the last, leaving "x=0, K=new". A key that is new to a group given
    // twice goes at the end of the group's last part.
    const struct
    {
        const char* label;
        std::string before;
        const char* key;
        const char* read;
        std::string after;
    } cases[] = {
        {"empty key", "=x\n=\n = y\nShowInFuture=0\n", "ShowInFuture", "0",
         "=x\n=\n = y\nShowInFuture=new\n"},
        {"header given twice, key in the second", "[g]\na=1\n[g]\nb=2\n", "g/b", "2",
         "[g]\na=1\n[g]\nb=new\n"},
        {"header given twice, new key", "[g]\na=1\n[g]\nb=2\n", "g/c", "default",
         "[g]\na=1\n[g]\nb=2\nc=new\n"},
        {"header given twice with another between", "[a]\n[b]\n[a]\n", "a/K", "default",
         "[a]\n[b]\n[a]\nK=new\n"},
        {"looks like an immutable entry", "!ShowInFuture=0\n", "ShowInFuture", "default",
         "!ShowInFuture=0\nShowInFuture=new\n"},
        {"immutable-looking entry, read as it is", "!ShowInFuture=0\n", "!ShowInFuture", "0",
         "\\!ShowInFuture=new\n"},
        {"key given twice", "K=1\nx=0\nK=2\n", "K", "2", "x=0\nK=new\n"},
        {"key given twice in a group given twice", "[g]\nK=1\n[h]\n[g]\nK=2\n", "g/K", "2",
         "[g]\n[h]\n[g]\nK=new\n"},
        {"lines without '=', unclosed header, no final line end",
         "no equals sign\n[unclosed\n\\=\nShowInFuture=0", "ShowInFuture", "0",
         "no equals sign\n[unclosed\n\\=\nShowInFuture=new\n"},
        {"empty header", "[]\nK=1\n", "K", "1", "[]\nK=new\n"},
        {"comments and blank lines", "; a\n\n# b\nK=1\n  \n[g]\n", "K", "1",
         "; a\n\n# b\nK=new\n  \n[g]\n"},
        {"root key after a group goes before it", "# top\n[g]\nx=1\n", "K", "default",
         "# top\nK=new\n[g]\nx=1\n"},
        {"escapes an earlier version wrote", "my\\ key = \"  two\\tparts\\\"\"\n", "my key",
         "  two\tparts\"", "my\\ key=new\n"},
        {"key starting with U+FEFF, first in the file", "", "\xef\xbb\xbfK", "default",
         "\xef\xbb\xbf\xef\xbb\xbfK=new\n"},
        {"line starting with U+FEFF in UTF-16", std::string("\xfe\xff\xfe\xff\0K\0=\0\x31", 10),
         "\xef\xbb\xbfK", "1", "\xef\xbb\xbf\xef\xbb\xbfK=new\n"},
        {"unknown escape and trailing backslash", "K=a\\qb\\\n", "K", "ab", "K=new\n"},
        {"unknown escape of a non-ASCII character",
         "K=a\\\xc3\xa9"
         "b\n",
         "K", "ab", "K=new\n"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        WriteBytes(File(), c.before);
        // FromUTF8 makes the result independent of the locale, which matters for the keys that
        // begin with the bytes EF BB BF.
        const wxString key = wxString::FromUTF8(c.key);
        {
            // The inner scope closes this store before the bytes are compared, so whatever closing
            // might write is covered too.
            SettingsStore store(Name);
            EXPECT_EQ(store.ReadString(key, "default"), wxString::FromUTF8(c.read));
            EXPECT_TRUE(store.WriteString(key, "new"));
            EXPECT_EQ(store.ReadString(key, "default"), "new");
        }
        EXPECT_EQ(ReadBytes(File()), c.after);
        // A second store has nothing but the file to go by, so this shows that the written line
        // can be parsed back to the same key.
        SettingsStore store(Name);
        EXPECT_EQ(store.ReadString(key, "default"), "new");
    }
}

// A refused write changes neither the file nor what the store reads.
TEST_F(SettingsStoreTest, WriteOfWhatNoLineCanHold_IsRefusedAndChangesNothing)
{
    // The first six rows pair a good key with a bad value; the others pair a bad key with the good
    // value "1", so each refusal has one cause.
    const struct
    {
        const char* label;
        wxString key;
        wxString value;
    } cases[] = {
        {"lone high surrogate", "Name", Wide({wchar_t(0xD800)})},
        {"lone low surrogate", "Name", Wide({L'a', wchar_t(0xDFFF), L'b'})},
        {"surrogates in reverse order", "Name", Wide({wchar_t(0xDC00), wchar_t(0xD800)})},
        {"beyond U+10FFFF", "Name", Wide({wchar_t(0x110000)})},
        {"NUL in the value", "Name", Wide({L'a', L'\0', L'b'})},
        {"NUL alone", "Name", Wide({L'\0'})},
        {"NUL in the key", Wide({L'K', L'\0', L'x'}), "1"},
        {"surrogate in the key", Wide({L'K', wchar_t(0xD800)}), "1"},
        {"empty key", "", "1"},
        {"only a slash", "/", "1"},
        {"empty key in a group", "g/", "1"},
        {"empty group part", "g//K", "1"},
        {"dot part", "g/./K", "1"},
        {"dot-dot part", "../K", "1"},
        {"line feed in the key", "Show\nInFuture", "1"},
        {"carriage return in the key", "K\r", "1"},
        {"line feed in the group", "g\nh/K", "1"},
    };
    // One valid line gives the refused writes something to damage: a lost, moved or rewritten
    // entry shows up as a difference in bytes.
    const std::string original = "ShowInFuture=0\n";
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        WriteBytes(File(), original);
        {
            SettingsStore store(Name);
            EXPECT_FALSE(store.WriteString(c.key, c.value));
            // The default "1" differs from the stored "0", so an entry that had vanished from the
            // store could not pass unnoticed.
            EXPECT_EQ(store.ReadString("ShowInFuture", "1"), "0");
            // The refused key must not linger in memory either: reading it still gives the
            // default, and removing it reports that there was nothing to remove.
            EXPECT_EQ(store.ReadString(c.key, "absent"), "absent");
            EXPECT_FALSE(store.RemoveKey(c.key, true));
        }
        EXPECT_EQ(ReadBytes(File()), original);
        // The settings file must be the only name in the folder, so a refused write may not leave
        // a temporary file behind.
        EXPECT_EQ(Entries(m_config), std::vector<std::string>{FileName});
    }
    SettingsStore store(Name);
    // Numbers are subject to the same key rules as strings. The file still holds the original line
    // from the last round, and it must survive these two calls as well.
    EXPECT_FALSE(store.WriteLong("", 1));
    EXPECT_FALSE(store.WriteLong("K\n", 1));
    EXPECT_EQ(ReadBytes(File()), original);
}

} // namespace
