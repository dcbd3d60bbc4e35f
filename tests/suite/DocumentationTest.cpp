/*
 * Checks how a language code becomes the name of a documentation folder, and how the bundle folder
 * is found from the running executable. The fixture gives each test its own temporary bundle with
 * documentation in en, fr and zh_TW, and the tests pass in that path, so an installed copy cannot
 * affect the results.
 */
#include "suite/Documentation.h"

#include "tests/platform/TestSupport.h"

#include <wx/filename.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{

class DocumentationTest : public ::testing::Test
{
protected:
    DocumentationTest()
    {
        for (const char* language : {"en", "fr", "zh_TW"})
            wxFileName::Mkdir(m_bundleFolder.Sub(wxString("Documentation/") + language), 0755,
                              wxPATH_MKDIR_FULL);
    }

    TestFolder m_bundleFolder;
};

} // namespace

TEST_F(DocumentationTest, FolderTestUsesTheLanguagePartOfTheCode)
{
    const struct
    {
        const char* code;
        const char* normalised;
        bool exists;
    } cases[] = {
        {"fr_FR", "fr", true}, {"fr", "fr", true},       {"en_US", "en", true},
        {"", "en", true},      {"zh_TW", "zh_TW", true}, {"zh_CN", "zh_CN", false},
        {"zh", "zh", false},   {"ja_JP", "ja", false},   {"de_DE@euro", "de", false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.code);
        // The call rewrites its argument, so each case starts from a fresh copy. The rewrite
        // happens even on failure: ja_JP returns false and still comes back as ja.
        wxString code = c.code;
        EXPECT_EQ(c.exists, DocumentationFolderExists(code, m_bundleFolder.Path()));
        EXPECT_EQ(c.normalised, code);
    }
}

TEST_F(DocumentationTest, LanguageFallsBackToEnglish)
{
    EXPECT_EQ("fr", GetDocumentationLanguage("fr_CA", m_bundleFolder.Path()));
    EXPECT_EQ("zh_TW", GetDocumentationLanguage("zh_TW", m_bundleFolder.Path()));
    EXPECT_EQ("en", GetDocumentationLanguage("ja_JP", m_bundleFolder.Path()));
    // Chinese keeps its region, so zh_CN does not settle for the zh_TW folder and ends at English.
    EXPECT_EQ("en", GetDocumentationLanguage("zh_CN", m_bundleFolder.Path()));

    // English is the answer even where its own folder is missing.
    TestFolder bare;
    EXPECT_EQ("en", GetDocumentationLanguage("ja_JP", bare.Path()));
}

TEST(Documentation, BundleFolderIsFourComponentsAboveTheExecutable)
{
    // This binary is <build>/tests/suite/<name>: as if <build> were a bundle's Contents.
    const char* binaryDir = std::getenv("ZEL_BINARY_DIR");
    ASSERT_NE(nullptr, binaryDir);
    wxFileName build = wxFileName::DirName(binaryDir);
    build.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    // Counting up four from /w/build/tests/suite/name removes name, suite, tests and build, which
    // leaves /w, the parent of the build folder.
    build.RemoveLastDir();
    EXPECT_EQ(build.GetPath(), GetBundleFolder());
}
