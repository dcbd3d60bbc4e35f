#include "platform/BundleInfo.h"

#include "platform/Processes.h"
#include "tests/platform/TestSupport.h"

#include <wx/filename.h>

#include <gtest/gtest.h>

#include <cstdlib>

TEST(BundleInfo, ReadsStringsFromXmlAndBinaryLists)
{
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
        wxString value = "unchanged";
        EXPECT_FALSE(Platform::ReadBundleString(folder.Sub(c.bundle), c.key, value));
        EXPECT_EQ("unchanged", value);
    }
}

TEST(BundleInfo, RemoveLastPathComponentsCutsAtEachLastSlash)
{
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
    ASSERT_NE(nullptr, binaryDir);
    wxFileName build = wxFileName::DirName(binaryDir);
    build.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    const wxString expected = build.GetPath();

    EXPECT_EQ(expected, Platform::GetMainBundlePath());
    EXPECT_TRUE(Platform::GetExecutablePath().StartsWith(expected + "/"));
}
