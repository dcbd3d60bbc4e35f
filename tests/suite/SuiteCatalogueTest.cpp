#include "suite/SuiteCatalogue.h"

#include "platform/Opener.h"
#include "tests/platform/TestSupport.h"

#include <wx/filename.h>

#include <gtest/gtest.h>

TEST(SuiteCatalogue, FindsTheFirstLocationThatIsAFolder)
{
    enum Kind
    {
        Absent,
        Folder,
        PlainFile
    };
    const struct
    {
        const char* name;
        Kind primary;
        Kind secondary;
        int found; // 0 none, 1 primary, 2 secondary
    } cases[] = {
        {"both", Folder, Folder, 1},
        {"primary only", Folder, Absent, 1},
        {"secondary only", Absent, Folder, 2},
        {"neither", Absent, Absent, 0},
        {"primary is a plain file", PlainFile, Folder, 2},
        {"both plain files", PlainFile, PlainFile, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestFolder folder;
        const SuiteLocations locations{folder.Sub("Ondrel/Chromaset 3/Ondrel Chromaset.app"),
                                       folder.Sub("ZEL/ZEL Chromaset/ZEL Chromaset.app")};
        const auto make = [](const wxString& path, Kind kind)
        {
            if (kind == Folder)
                wxFileName::Mkdir(path, 0755, wxPATH_MKDIR_FULL);
            else if (kind == PlainFile)
                WriteBytes(path, "not a bundle");
        };
        make(locations.primary, c.primary);
        make(locations.secondary, c.secondary);

        wxString path = "unchanged";
        EXPECT_EQ(c.found != 0, FindInstalledSuite(path, locations));
        EXPECT_EQ(c.found == 1   ? locations.primary
                  : c.found == 2 ? locations.secondary
                                 : wxString("unchanged"),
                  path);

        wxString primary = "unchanged";
        wxString secondary = "unchanged";
        EXPECT_EQ(c.primary == Folder, FindSuiteAtPrimaryLocation(primary, locations));
        EXPECT_EQ(c.secondary == Folder, FindSuiteAtSecondaryLocation(secondary, locations));
        EXPECT_EQ(c.primary == Folder ? locations.primary : wxString("unchanged"), primary);
        EXPECT_EQ(c.secondary == Folder ? locations.secondary : wxString("unchanged"), secondary);
    }
}

TEST(SuiteCatalogue, ProcessNamesMatchExactly)
{
    EXPECT_TRUE(IsSuiteProcessName("Ondrel Printwise"));
    EXPECT_TRUE(IsSuiteProcessName("Help - ZEL Chromaset"));
    EXPECT_TRUE(IsSuiteProcessName("TintAssist"));
    EXPECT_FALSE(IsSuiteProcessName("ondrel printwise"));
    EXPECT_FALSE(IsSuiteProcessName("Ondrel Printwise "));
    EXPECT_FALSE(IsSuiteProcessName("Ondrel Printwis"));
    EXPECT_FALSE(IsSuiteProcessName(""));
}

TEST(SuiteCatalogue, ProductPageIsAWebAddressOnTheMakersSite)
{
    const wxString url = SuiteProductPageUrl();
    EXPECT_TRUE(Platform::IsAbsoluteUrl(url));
    EXPECT_TRUE(url.StartsWith("https://"));
    EXPECT_TRUE(url.EndsWith("/products/prepress/ondrel/measurement/chromaset/"));
}
