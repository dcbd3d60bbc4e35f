/*
 * Tests the search for an installed suite, the list of its process names and the address of its
 * product page. The search tests build bundles at a primary and a secondary path in a temporary
 * folder, so nothing installed on the machine plays a part. Some bundles are then damaged, and the
 * search must pass over them and go on to the next location. A result string preset to a marker
 * shows whether a failed search left its output alone.
 */
#include "suite/SuiteCatalogue.h"

#include "platform/Opener.h"
#include "tests/platform/TestSupport.h"

#include <wx/filefn.h>
#include <wx/filename.h>

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <functional>
#include <string>

TEST(SuiteCatalogue, FindsTheFirstLocationThatIsABundle)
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
        // Absent creates nothing. PlainFile puts a file at the very path where a bundle folder is
        // expected, so mere existence of the path must not count as a find.
        const auto make = [](const wxString& path, Kind kind)
        {
            if (kind == Folder)
                MakeRecordingBundle(path);
            else if (kind == PlainFile)
                WriteBytes(path, "not a bundle");
        };
        make(locations.primary, c.primary);
        make(locations.secondary, c.secondary);

        // The marker can survive just when the function does not write to its output, which
        // callers may rely on after a false result.
        wxString path = "unchanged";
        EXPECT_EQ(c.found != 0, FindInstalledSuite(path, locations));
        EXPECT_EQ(c.found == 1   ? locations.primary
                  : c.found == 2 ? locations.secondary
                                 : wxString("unchanged"),
                  path);

        wxString primary = "unchanged";
        wxString secondary = "unchanged";
        // Each single-location function looks at its own path and ignores the other. With both
        // present, the secondary one still succeeds although the combined search stops at the
        // primary.
        EXPECT_EQ(c.primary == Folder, FindSuiteAtPrimaryLocation(primary, locations));
        EXPECT_EQ(c.secondary == Folder, FindSuiteAtSecondaryLocation(secondary, locations));
        EXPECT_EQ(c.primary == Folder ? locations.primary : wxString("unchanged"), primary);
        EXPECT_EQ(c.secondary == Folder ? locations.secondary : wxString("unchanged"), secondary);
    }
}

namespace
{

// Root reads any file: without its override, a file without read permission means the same for
// root as for anyone else. For other users it changes nothing.
class WithoutReadOverride
{
public:
    // Saves the thread's capabilities, then clears two bits in the effective set. Both capability
    // numbers are below 32, so they lie in the first of the two words. The permitted set is left
    // as it is, since the kernel would not let a dropped permitted capability be raised again in
    // the destructor.
    WithoutReadOverride()
    {
        syscall(SYS_capget, &m_header, m_saved);
        __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
        reduced[0].effective &= ~(1u << CAP_DAC_OVERRIDE | 1u << CAP_DAC_READ_SEARCH);
        syscall(SYS_capset, &m_header, reduced);
    }
    ~WithoutReadOverride() { syscall(SYS_capset, &m_header, m_saved); }

    // A copy would put the saved capabilities back a second time, at the end of its own life
    // instead of the original's.
    WithoutReadOverride(const WithoutReadOverride&) = delete;
    WithoutReadOverride& operator=(const WithoutReadOverride&) = delete;

private:
    // Version 3 of the interface uses two 32-bit words per set, hence the arrays of two. Process
    // id 0 means the calling thread.
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
};

} // namespace

// What a half-finished install or update of the suite leaves: a bundle folder that cannot be
// started counts as no suite (the window then offers Download), and the next location is tried.
TEST(SuiteCatalogue, BundleThatCannotBeLaunchedCountsAsAbsent)
{
    const struct
    {
        const char* damage;
        // Returns void because the ASSERT macros used in these functions require it.
        std::function<void(const wxString& bundle)> apply;
    } cases[] = {
        {"none", [](const wxString&) {}},
        {"Info.plist missing", [](const wxString& bundle)
         { ASSERT_TRUE(wxRemoveFile(bundle + "/Contents/Info.plist")); }},
        {"Info.plist unreadable", [](const wxString& bundle)
         { ASSERT_EQ(::chmod((bundle + "/Contents/Info.plist").fn_str(), 0), 0); }},
        {"Info.plist a FIFO",
         [](const wxString& bundle)
         {
             const wxString list = bundle + "/Contents/Info.plist";
             ASSERT_TRUE(wxRemoveFile(list));
             // A blocking open of a FIFO for reading waits for a writer, and none comes here. A
             // search that opened it that way would hang instead of failing.
             ASSERT_EQ(::mkfifo(list.fn_str(), 0644), 0);
         }},
        {"Info.plist over 1 MB",
         [](const wxString& bundle)
         {
             // Well-formed but for its size: white space before the end.
             std::string list = MakeInfoPlist("recorder", false);
             // The padding alone is 1,048,576 bytes, so with the list's own text the file is over
             // the limit while its XML stays valid. Size is then the sole reason to refuse it.
             list.insert(list.rfind("</plist>"), std::string(1024 * 1024, ' '));
             WriteBytes(bundle + "/Contents/Info.plist", list);
         }},
        {"executable missing", [](const wxString& bundle)
         { ASSERT_TRUE(wxRemoveFile(bundle + "/Contents/MacOS/recorder")); }},
        {"executable named with ../",
         [](const wxString& bundle) {
             // From Contents/MacOS this path leads back to the recorder that does exist, so the
             // bundle must be refused for the form of the name and not for a missing file.
             WriteBytes(bundle + "/Contents/Info.plist", MakeInfoPlist("../MacOS/recorder", false));
         }},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.damage);
        TestFolder applications;
        const SuiteLocations locations{applications.Sub("Ondrel/Chromaset 3/Ondrel Chromaset.app"),
                                       applications.Sub("ZEL/ZEL Chromaset/ZEL Chromaset.app")};
        MakeRecordingBundle(locations.primary);
        c.apply(locations.primary);
        // Compared as std::string, because == on two char pointers would compare addresses. The
        // undamaged case is the control: it shows that the bundle is found when nothing is done to
        // it.
        const bool damaged = std::string(c.damage) != "none";
        wxString path = "unchanged";
        {
            // Must cover both searches but not the damage step. Without it, root could still read
            // the Info.plist whose mode is 0, and that case would find the primary bundle.
            WithoutReadOverride asUser;
            EXPECT_EQ(FindInstalledSuite(path, locations), !damaged);
            EXPECT_EQ(path, damaged ? wxString("unchanged") : locations.primary);
            // The secondary location is tried next.
            MakeRecordingBundle(locations.secondary);
            // The secondary bundle is added after the first search, so that one had nothing to
            // fall back on. An undamaged primary still wins now that both exist.
            EXPECT_TRUE(FindInstalledSuite(path, locations));
            EXPECT_EQ(path, damaged ? locations.secondary : locations.primary);
        }
    }
}

TEST(SuiteCatalogue, ProcessNamesMatchExactly)
{
    EXPECT_TRUE(IsSuiteProcessName("Ondrel Printwise"));
    EXPECT_TRUE(IsSuiteProcessName("Help - ZEL Chromaset"));
    EXPECT_TRUE(IsSuiteProcessName("TintAssist"));
    // The refused names differ by letter case, a trailing space or a missing last letter, so
    // neither folding, trimming nor prefix matching may be added to the comparison.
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
