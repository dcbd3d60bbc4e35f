/*
 * Checks how strings are read from a bundle's Contents/Info.plist, and how the paths of the bundle
 * and the executable are worked out. Most tests write a list into a temporary folder, ask
 * Platform::ReadBundleString for one key, and expect either the text or false with the output left
 * alone. The helpers in the middle build binary property lists byte by byte, because the broken,
 * shared and cyclic structures needed here could not come from an ordinary writer. They depend on
 * one another's numbering: BinaryNested and the cycle test count on the order in which BinaryDict
 * places its objects.
 */
#include "platform/BundleInfo.h"

#include "platform/Processes.h"
#include "tests/platform/TestSupport.h"

#include <wx/filename.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

TEST(BundleInfo, ReadsStringsFromXmlAndBinaryLists)
{
    // The same keys have to give the same strings in both forms, so a caller need not know which
    // one a bundle holds.
    for (const bool binary : {false, true})
    {
        SCOPED_TRACE(binary ? "binary" : "XML");
        TestFolder folder;
        const wxString bundle = folder.Sub("Some App.app");
        WriteBytes(bundle + "/Contents/Info.plist", MakeInfoPlist("runner", binary));

        wxString value;
        EXPECT_TRUE(Platform::ReadBundleString(bundle, "CFBundleShortVersionString", value));
        EXPECT_EQ("2.5.1", value);
        EXPECT_TRUE(Platform::ReadBundleString(bundle, "CFBundleExecutable", value));
        EXPECT_EQ("runner", value);
    }
}

TEST(BundleInfo, ReadsNonAsciiTextAsUtf8)
{
    TestFolder folder;
    // C3 A4 is ä and E8 89 B2 is 色. The expected value is built from the same bytes with FromUTF8,
    // so the comparison does not depend on the locale.
    const std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<plist version=\"1.0\"><dict><key>CFBundleName</key>"
                            "<string>Farbmessger\xC3\xA4t \xE8\x89\xB2</string></dict></plist>\n";
    WriteBytes(folder.Sub("A.app/Contents/Info.plist"), xml);

    wxString value;
    ASSERT_TRUE(Platform::ReadBundleString(folder.Sub("A.app"), "CFBundleName", value));
    EXPECT_EQ(wxString::FromUTF8("Farbmessger\xC3\xA4t \xE8\x89\xB2"), value);
}

TEST(BundleInfo, FailsWithoutTouchingValueWhenNoStringIsThere)
{
    // One bundle for each way to fail: a proper list without the key, bytes that are no list, an
    // empty file, a list whose top is an array, and a number where a string is wanted, which is
    // not converted. The last case below has no bundle at all.
    TestFolder folder;
    WriteBytes(folder.Sub("Missing key.app/Contents/Info.plist"), MakeInfoPlist("x", false));
    WriteBytes(folder.Sub("Garbage.app/Contents/Info.plist"), "this is not a property list");
    WriteBytes(folder.Sub("Empty.app/Contents/Info.plist"), "");
    WriteBytes(folder.Sub("Array.app/Contents/Info.plist"),
               "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>a</string>"
               "</array></plist>");
    WriteBytes(folder.Sub("Number.app/Contents/Info.plist"),
               "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>K</key>"
               "<integer>3</integer></dict></plist>");

    const struct
    {
        const char* bundle;
        const char* key;
    } cases[] = {
        {"Missing key.app", "CFBundleName"},
        {"Garbage.app", "K"},
        {"Empty.app", "K"},
        {"Array.app", "K"},
        {"Number.app", "K"},
        {"No such.app", "K"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.bundle);
        // Marks the output, so that a failing read which clears or half fills it is noticed.
        wxString value = "unchanged";
        EXPECT_FALSE(Platform::ReadBundleString(folder.Sub(c.bundle), c.key, value));
        EXPECT_EQ("unchanged", value);
    }
}

TEST(BundleInfo, RemoveLastPathComponentsCutsAtEachLastSlash)
{
    // Each step drops the last slash and what follows: /a/b/c/d becomes /a/b/c, then /a/b. Text
    // without a slash becomes empty, a count larger than the number of components ends at the
    // empty string, and 0 changes nothing.
    EXPECT_EQ("/a/b", Platform::RemoveLastPathComponents("/a/b/c/d", 2));
    EXPECT_EQ("/a/b c.app", Platform::RemoveLastPathComponents("/a/b c.app/Contents/MacOS/x", 3));
    EXPECT_EQ("", Platform::RemoveLastPathComponents("/a", 1));
    EXPECT_EQ("", Platform::RemoveLastPathComponents("plain", 1));
    EXPECT_EQ("", Platform::RemoveLastPathComponents("/a/b", 5));
    EXPECT_EQ("/a/b", Platform::RemoveLastPathComponents("/a/b", 0));
}

TEST(BundleInfo, MainBundleIsThreeFoldersAboveTheExecutable)
{
    // This binary is <build>/tests/platform/<name>, so its "bundle" is the build folder.
    const char* binaryDir = std::getenv("ZEL_BINARY_DIR");
    // The test run has to set this variable to the build folder; without it there is nothing to
    // compare with.
    ASSERT_NE(nullptr, binaryDir);
    // DirName takes the last component as a folder, not as a file name, and GetPath then gives the
    // path without a trailing slash.
    wxFileName build = wxFileName::DirName(binaryDir);
    build.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    const wxString expected = build.GetPath();

    EXPECT_EQ(expected, Platform::GetMainBundlePath());
    // The added slash keeps a sibling such as build2 from matching the prefix build.
    EXPECT_TRUE(Platform::GetExecutablePath().StartsWith(expected + "/"));
}

namespace
{

// Big-endian bytes of `value`, `size` of them.
std::string BigEndian(std::uint64_t value, int size)
{
    std::string bytes;
    // Takes the highest byte first: BigEndian(0x0102, 4) gives 00 00 01 02. Bits that do not fit
    // into size bytes are dropped, and size must not exceed 8, or the shift would be as wide as
    // the value.
    for (int i = size - 1; i >= 0; --i)
        bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

// A reference to object `index` in the lists BinaryPlist makes (four-byte references).
std::string Ref(std::uint64_t index)
{
    // The width has to agree with the reference size in the trailer that BinaryPlist writes.
    return BigEndian(index, 4);
}

// A container's marker byte followed by its count, as the binary form encodes it.
std::string Marker(int type, std::uint64_t count)
{
    // A count up to 14 fits into the low half of the marker, so two entries of type 0xD give D2.
    // From 15 on the low half is F and the count follows as an integer object, where 0x13
    // announces 2^3 = 8 bytes. The 26 letters of CFBundleShortVersionString thus start with 5F 13
    // and the count 26.
    if (count < 15)
        return std::string(1, static_cast<char>((type << 4) | static_cast<int>(count)));
    return std::string(1, static_cast<char>((type << 4) | 0xF)) + "\x13" + BigEndian(count, 8);
}

// The text is not checked to be ASCII and its length includes any NUL, so tests can pass in bytes
// a proper writer would refuse.
std::string AsciiObject(const std::string& text)
{
    return Marker(0x5, text.size()) + text;
}

// A binary property list of the encoded `objects`, object 0 at the top: the header, the objects,
// an offset table of four-byte offsets and the trailer, as a writer would lay them out.
std::string BinaryPlist(const std::vector<std::string>& objects)
{
    std::string bytes = "bplist00";
    std::string offsets;
    for (const std::string& object : objects)
    {
        // Taken before the object is appended, so it is the place where the object starts. Object
        // 0 follows the eight header bytes and has offset 8.
        offsets += BigEndian(bytes.size(), 4);
        bytes += object;
    }
    const std::uint64_t tableOffset = bytes.size();
    bytes += offsets;
    // The trailer is 32 bytes: six zeros, the sizes of an offset and of a reference, both 4, then
    // three eight-byte numbers for the object count, the top object and the start of the offset
    // table.
    bytes += std::string(6, '\0') + "\x04\x04";
    bytes += BigEndian(objects.size(), 8) + BigEndian(0, 8) + BigEndian(tableOffset, 8);
    return bytes;
}

// A dictionary of the given keys and already encoded values, as a binary list.
std::string BinaryDict(const std::vector<std::pair<std::string, std::string>>& entries,
                       const std::vector<std::string>& more = {})
{
    // Slot 0 is kept for the dictionary, which can be encoded only once the numbers of its keys
    // and values are known. With two entries the keys become objects 1 and 2, the values 3 and 4,
    // and the first of more is object 5.
    std::vector<std::string> objects(1);
    std::string keyRefs;
    std::string valueRefs;
    for (const auto& entry : entries)
    {
        keyRefs += Ref(objects.size());
        objects.push_back(AsciiObject(entry.first));
    }
    for (const auto& entry : entries)
    {
        valueRefs += Ref(objects.size());
        objects.push_back(entry.second);
    }
    objects[0] = Marker(0xD, entries.size()) + keyRefs + valueRefs;
    objects.insert(objects.end(), more.begin(), more.end());
    return BinaryPlist(objects);
}

// The body goes in unescaped, so tests can place character references, broken bytes or unbalanced
// tags in it.
std::string XmlDict(const std::string& body)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict>" +
           body + "</dict></plist>\n";
}

// `depth` arrays nested in one another, as XML.
std::string XmlNested(int depth)
{
    // A depth of 2 gives two opening tags followed by two closing ones.
    std::string text;
    for (int i = 0; i < depth; ++i)
        text += "<array>";
    for (int i = 0; i < depth; ++i)
        text += "</array>";
    return text;
}

// A dictionary whose "CFBundleName" is "ok" and whose "Deep" holds `depth` arrays nested in
// one another, each referring to the next `width` times.
std::string BinaryNested(int depth, int width)
{
    // Objects 0-4: the dictionary, its two keys, "ok", then the outermost array at 4.
    std::vector<std::string> arrays;
    // The array of level n is object 4 + n and refers to object 5 + n. The last one is empty,
    // which ends the chain. A depth of 3 and a width of 2 makes objects 4, 5 and 6, where 4 names
    // 5 twice and 5 names 6 twice. Walked without remembering shared objects, that is 2^2
    // innermost arrays, so the work doubles with each level while the file grows by one object.
    // The depth must be at least 1, because front() is used below.
    for (int level = 0; level < depth; ++level)
    {
        std::string refs;
        const bool last = level + 1 == depth;
        for (int i = 0; i < (last ? 0 : width); ++i)
            refs += Ref(4 + static_cast<std::uint64_t>(level) + 1);
        arrays.push_back(Marker(0xA, last ? 0 : static_cast<std::uint64_t>(width)) + refs);
    }
    return BinaryDict({{"CFBundleName", AsciiObject("ok")}, {"Deep", arrays.front()}},
                      {arrays.begin() + 1, arrays.end()});
}

struct PlistCase
{
    const char* name;
    // A std::string, since binary lists contain NUL bytes.
    std::string bytes;
};

// Refusal means two things for each case: the call returns false, and the caller's value stays as
// it was. A folder of its own keeps one case from reading the list of another.
void ExpectRefused(const std::vector<PlistCase>& cases, const wxString& key)
{
    for (const PlistCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestFolder folder;
        WriteBytes(folder.Sub("A.app/Contents/Info.plist"), c.bytes);
        wxString value = "unchanged";
        EXPECT_FALSE(Platform::ReadBundleString(folder.Sub("A.app"), key, value));
        EXPECT_EQ("unchanged", value);
    }
}

} // namespace

TEST(BundleInfo, StringsHoldingNulOrBrokenTextAreRefused)
{
    // The binary parser cuts an ASCII string at U+0000 ("run" would be read) and asserts on a
    // UTF-16 one; the XML parser refuses the character reference with the whole list.
    const std::string utf16Nul = std::string("\x63\x00\x32\x00\x2E\x00\x00", 7);
    // In the surrogate cases a high half ends the string, a low half follows a letter, and a high
    // half precedes a letter; none of them forms a pair. In the last XML case C3 announces a
    // second byte, but the letter n follows.
    ExpectRefused(
        {
            {"binary ASCII",
             BinaryDict({{"CFBundleExecutable", AsciiObject(std::string("run\0x", 5))},
                         {"CFBundleName", AsciiObject("ok")}})},
            {"binary UTF-16 lone high surrogate",
             BinaryDict({{"CFBundleExecutable", std::string("\x61\xD8\x00", 3)}})},
            {"binary UTF-16 lone low surrogate",
             BinaryDict({{"CFBundleExecutable", std::string("\x62\x00\x61\xDC\x00", 5)}})},
            {"binary UTF-16 high surrogate before a letter",
             BinaryDict({{"CFBundleExecutable", std::string("\x62\xD8\x00\x00\x61", 5)}})},
            {"binary ASCII bytes that are no UTF-8",
             BinaryDict({{"CFBundleExecutable", AsciiObject("r\xFF\xFEn")}})},
            {"XML character reference",
             XmlDict("<key>CFBundleExecutable</key><string>run&#0;x</string>")},
            {"XML bytes that are no UTF-8",
             XmlDict("<key>CFBundleExecutable</key><string>r\xC3n</string>")},
        },
        "CFBundleExecutable");
    // The last case asks for a proper string while the one with the NUL sits under another key: a
    // single bad string is enough to refuse the whole list.
    ExpectRefused(
        {
            {"binary ASCII",
             BinaryDict({{"CFBundleShortVersionString", AsciiObject(std::string("\0", 1))}})},
            {"binary UTF-16", BinaryDict({{"CFBundleShortVersionString", utf16Nul}})},
            {"binary UTF-16 beside the key asked for",
             BinaryDict({{"CFBundleShortVersionString", AsciiObject("2.5")}, {"Other", utf16Nul}})},
        },
        "CFBundleShortVersionString");
}

TEST(BundleInfo, NestingDeeperOrWiderThanABundleNeedsIsRefusedBeforeParsing)
{
    // Two entries put the keys at 1 and 2, "ok" at 3 and the array at 4, so Ref(4) makes the array
    // its own only element.
    std::string cycle =
        BinaryDict({{"CFBundleName", AsciiObject("ok")}, {"Deep", Marker(0xA, 1) + Ref(4)}});
    // Size alone does not explain the large refusals: 87,500 binary arrays take about nine bytes
    // each with their offsets, and 60,000 XML ones fifteen, both below the limit of one megabyte.
    // BinaryNested(21, 2) has only 21 arrays but 2^20 innermost ones when each reference is
    // followed, so counting levels would not be enough to catch it.
    ExpectRefused(
        {
            {"binary, 87,500 nested arrays", BinaryNested(87500, 1)},
            {"binary, 65 nested arrays", BinaryNested(65, 1)},
            {"binary, 2^20 arrays through shared references", BinaryNested(21, 2)},
            {"binary, an array that holds itself", cycle},
            {"XML, 60,000 nested arrays", XmlDict("<key>CFBundleName</key><string>ok</string>"
                                                  "<key>Deep</key>" +
                                                  XmlNested(60000))},
            {"XML, 175,000 nested arrays", XmlDict("<key>Deep</key>" + XmlNested(175000))},
            {"XML, stray closing tags before 100 nested arrays",
             XmlDict("<key>CFBundleName</key><string>ok</string><key>Deep</key>" +
                     []
                     {
                         // A count that went down for each closing tag would stand at -100 after
                         // these, and the 100 arrays that follow would bring it back only to 0,
                         // never showing how deep they are.
                         std::string stray;
                         for (int i = 0; i < 100; ++i)
                             stray += "</array>";
                         return stray;
                     }() +
                     XmlNested(100))},
            {"XML, 70 nested arrays", XmlDict("<key>CFBundleName</key><string>ok</string>"
                                              "<key>Deep</key>" +
                                              XmlNested(70))},
        },
        "CFBundleName");

    // Nesting and sharing a real list might hold still read, in both forms.
    for (const PlistCase& c : std::vector<PlistCase>{
             {"binary, 30 nested arrays", BinaryNested(30, 1)},
             {"binary, 2^10 arrays through shared references", BinaryNested(11, 2)},
             {"XML, 30 nested arrays", XmlDict("<key>Deep</key>" + XmlNested(30) +
                                               "<key>CFBundleName</key><string>ok</string>")},
         })
    {
        // The limit on nesting thus lies somewhere from 30 up to 64 arrays. In the XML case the
        // key comes after the arrays, so the reader has to get past them to find it.
        SCOPED_TRACE(c.name);
        TestFolder folder;
        WriteBytes(folder.Sub("A.app/Contents/Info.plist"), c.bytes);
        wxString value;
        EXPECT_TRUE(Platform::ReadBundleString(folder.Sub("A.app"), "CFBundleName", value));
        EXPECT_EQ("ok", value);
    }
}

TEST(BundleInfo, FilesAboveOneMegabyteAreRefused)
{
    const size_t limit = 1024 * 1024;
    // A complete list by itself, so the size is the only difference between the two runs.
    const std::string head = XmlDict("<key>CFBundleName</key><string>ok</string>");
    for (const bool over : {false, true})
    {
        SCOPED_TRACE(over ? "one byte over" : "at the limit");
        TestFolder folder;
        // Padding after the list is white space, which any reader skips.
        WriteBytes(folder.Sub("A.app/Contents/Info.plist"),
                   head + std::string(limit - head.size() + (over ? 1 : 0), ' '));
        wxString value = "unchanged";
        // Exactly 1,048,576 bytes are still read; one more space is refused, although the list in
        // front of it is the same.
        EXPECT_EQ(!over, Platform::ReadBundleString(folder.Sub("A.app"), "CFBundleName", value));
        EXPECT_EQ(over ? "unchanged" : "ok", value);
    }
}

TEST(BundleInfo, OnlyARegularFileIsRead)
{
    // Sets up three things that are not plain files under the name Info.plist: a FIFO, a folder,
    // and a link to a proper list outside its bundle.
    TestFolder folder;
    ASSERT_TRUE(wxFileName::Mkdir(folder.Sub("Fifo.app/Contents"), 0700, wxPATH_MKDIR_FULL));
    ASSERT_EQ(0, ::mkfifo(folder.Sub("Fifo.app/Contents/Info.plist").fn_str(), 0600));
    ASSERT_TRUE(
        wxFileName::Mkdir(folder.Sub("Folder.app/Contents/Info.plist"), 0700, wxPATH_MKDIR_FULL));
    WriteBytes(folder.Sub("Target.plist"), MakeInfoPlist("x", false));
    ASSERT_TRUE(wxFileName::Mkdir(folder.Sub("Link.app/Contents"), 0700, wxPATH_MKDIR_FULL));
    ASSERT_EQ(0, ::symlink(folder.Sub("Target.plist").fn_str(),
                           folder.Sub("Link.app/Contents/Info.plist").fn_str()));

    // A FIFO would block a reader that opens it for good; nobody ever writes to this one.
    for (const char* bundle : {"Fifo.app", "Folder.app"})
    {
        SCOPED_TRACE(bundle);
        wxString value = "unchanged";
        EXPECT_FALSE(Platform::ReadBundleString(folder.Sub(bundle), "CFBundleExecutable", value));
        EXPECT_EQ("unchanged", value);
    }
    // A link to a list is read like the list itself, as packaged bundles may hold one.
    wxString value;
    // What counts is the kind of file the link leads to, not the link itself; a check that looked
    // at the link would refuse this bundle.
    EXPECT_TRUE(Platform::ReadBundleString(folder.Sub("Link.app"), "CFBundleExecutable", value));
    EXPECT_EQ("x", value);
}
