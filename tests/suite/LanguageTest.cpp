#include "suite/Language.h"

#include "tests/platform/TestSupport.h"

#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/translation.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace
{

wxArrayString List(std::initializer_list<const char*> items)
{
    wxArrayString list;
    for (const char* item : items)
        list.push_back(item);
    return list;
}

// A Resources folder holding one empty folder per language.
wxString MakeResources(const TestFolder& folder, std::initializer_list<const char*> languages)
{
    const wxString base = folder.Sub("Resources/");
    wxFileName::Mkdir(base, 0755, wxPATH_MKDIR_FULL);
    for (const char* language : languages)
        wxFileName::Mkdir(base + language, 0755);
    return base;
}

} // namespace

TEST(Language, IdentifiersAreSpelledTheToolkitsWay)
{
    const struct
    {
        const char* identifier;
        const char* normalised;
    } cases[] = {
        {"en", "en"},
        {"fr-CA", "fr_CA"},
        {"pt-BR", "pt_BR"},
        {"zh-Hans", "zh_CN"},
        {"zh-Hans-HK", "zh_CN"},
        {"zh-Hant-TW", "zh_TW"},
        {"zh_Hant", "zh_TW"},
        {"zh-HK", "zh_HK"},
        {"de_DE.UTF-8", "de_DE"},
        {"fr_FR@euro", "fr_FR"},
        {"ca_ES.UTF-8@valencia", "ca_ES"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.normalised, NormaliseLanguageId(c.identifier)) << c.identifier;

    EXPECT_EQ(std::string(255, 'a'), NormaliseLanguageId(std::string(255, 'a')));
    EXPECT_EQ("", NormaliseLanguageId(std::string(256, 'a')));
}

TEST(Language, ChoosesTheFirstPreferredLanguageWithResources)
{
    const struct
    {
        const char* name;
        wxArrayString preferred;
        std::initializer_list<const char*> resources;
        const char* chosen; // canonical name of the chosen language
    } cases[] = {
        {"skips a language without resources", List({"de", "fr"}), {"fr"}, "fr"},
        {"Simplified Chinese", List({"zh-Hans"}), {"zh_CN"}, "zh_CN"},
        {"Traditional Chinese with region", List({"zh-Hant-TW"}), {"zh_TW", "zh_CN"}, "zh_TW"},
        {"known language, no fr_CA nor fr", List({"fr-CA", "de"}), {"de", "fr_BE"}, "de"},
        {"region cut back to its language", List({"fr-CA"}), {"fr"}, "fr_CA"},
        {"pt_BR found through pt", List({"pt-BR"}), {"pt"}, "pt_BR"},
        {"encoding suffix dropped", List({"de_DE.UTF-8"}), {"de"}, "de_DE"},
        {"unknown identifier skipped", List({"xx-Unknown", "fr"}), {"fr"}, "fr"},
        {"nothing qualifies", List({"ja", "ko"}), {"fr"}, "en"},
        {"empty list", List({}), {"fr"}, "en"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestFolder folder;
        const wxString base = MakeResources(folder, c.resources);
        wxLocale locale;
        SetupLanguage(locale, c.preferred, base);
        EXPECT_EQ(&locale, wxGetLocale());
        EXPECT_EQ(c.chosen, wxLocale::GetLanguageCanonicalName(locale.GetLanguage()));
    }
}

// The bundle as built, with its translations and the sources' own language.
TEST(Language, BuiltBundleOffersEnglishAsWellAsItsTranslations)
{
    const struct
    {
        wxArrayString preferred;
        const char* chosen;
    } cases[] = {
        {List({"en-US", "fr"}), "en_US"}, {List({"en", "ja"}), "en"},
        {List({"en-GB", "de"}), "en_GB"}, {List({"fr", "en"}), "fr"},
        {List({"ko", "ja", "en"}), "ja"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.preferred[0]);
        wxLocale locale;
        SetupLanguage(locale, c.preferred, ZEL_BUNDLE_RESOURCES);
        EXPECT_EQ(c.chosen, wxLocale::GetLanguageCanonicalName(locale.GetLanguage()));
    }
}

TEST(Language, NoStatedPreferenceLeavesTheLocaleAlone)
{
    TestFolder folder;
    const wxString base = MakeResources(folder, {"fr"});
    wxLocale locale;
    SetupLanguage(locale, std::nullopt, base);
    EXPECT_EQ(wxLANGUAGE_UNKNOWN, locale.GetLanguage());
    EXPECT_NE(&locale, wxGetLocale());
}

TEST(Language, CatalogueTranslatesEvenWithoutTheSystemsLocale)
{
    // The test run has only the C locales, so the toolkit cannot switch the C library to
    // French; the application's own catalogue must work all the same.
    TestFolder folder;
    const wxString base = MakeResources(folder, {"fr"});
    ASSERT_TRUE(wxCopyFile(ZEL_TEST_CATALOGUE, base + "fr/ZELawareness.mo"));

    wxLocale locale;
    SetupLanguage(locale, List({"fr-FR"}), base);
    wxLocale::AddCatalogLookupPathPrefix(base);
    ASSERT_TRUE(locale.AddCatalog("ZELawareness"));
    EXPECT_EQ(wxString::FromUTF8("Afficher cette fen\xC3\xAAtre \xC3\xA0 l'avenir."),
              wxGetTranslation("Show this dialog in the future."));
}

TEST(Language, ResourceFolderIsBesideTheProgramsFolder)
{
    // This binary is <build>/tests/suite/<name>: as if <build>/tests were a bundle's Contents.
    const char* binaryDir = std::getenv("ZEL_BINARY_DIR");
    ASSERT_NE(nullptr, binaryDir);
    wxFileName expected = wxFileName::DirName(wxString(binaryDir) + "/tests/Resources");
    expected.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);

    wxFileName folder = wxFileName::DirName(GetResourceFolder());
    folder.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    EXPECT_EQ(expected.GetPath(), folder.GetPath());
}
