/*
 * Exercises the choice of interface language and its effects on the toolkit's translations and the
 * C library's locale. The tests build a temporary Resources folder with one subfolder per
 * language, call Setup with a preference list and that folder, then look at the canonical name,
 * the current Language, translated texts or the locale. Current language, translations and locale
 * are state of the whole process, so each Language lives in a scope whose end must restore what
 * was there before. The last fixture compiles real locales once and shows each case a chosen few
 * through environment variables.
 */
#include "suite/Language.h"

#include "tests/platform/TestSupport.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/translation.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include <unistd.h>

namespace
{

// Keeps the order of the items, which matters because the tests use the result as a preference
// list, first choice first.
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
    // The final slash stays in the returned path, so callers can append a language or a file such
    // as fr/ZELawareness.mo directly.
    const wxString base = folder.Sub("Resources/");
    wxFileName::Mkdir(base, 0755, wxPATH_MKDIR_FULL);
    for (const char* language : languages)
        wxFileName::Mkdir(base + language, 0755);
    return base;
}

// A null second argument makes setlocale report the locale without changing it. The name is copied
// into a std::string because a later setlocale call may overwrite the buffer it points to, and the
// tests compare names taken before and after such calls.
std::string CurrentCLocale()
{
    const char* name = std::setlocale(LC_ALL, nullptr);
    return name ? name : "";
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

    // The length limit lies between these two: 255 characters pass through unchanged, while 256
    // give an empty string instead of a shortened one.
    EXPECT_EQ(std::string(255, 'a'), NormaliseLanguageId(std::string(255, 'a')));
    EXPECT_EQ("", NormaliseLanguageId(std::string(256, 'a')));
}

TEST(Language, ChoosesTheFirstPreferredLanguageWithResources)
{
    // The braced lists behind resources live as long as cases because they are part of its own
    // initialiser. A list assigned to such a member later would be gone at the end of that
    // statement.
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
        {"pt without region reaches pt_BR", List({"pt"}), {"es", "pt_BR"}, "pt_BR"},
        {"first region in name order", List({"de"}), {"de_CH", "de_AT"}, "de_AT"},
        {"a region of its own is not widened", List({"pt-PT", "fr"}), {"pt_BR", "fr"}, "fr"},
        {"Hong Kong reads Traditional", List({"zh-HK"}), {"zh_CN", "zh_TW"}, "zh_TW"},
        {"Macau reads Traditional", List({"zh_MO"}), {"zh_CN", "zh_TW"}, "zh_TW"},
        {"Singapore reads Simplified", List({"zh-SG"}), {"zh_TW", "zh_CN"}, "zh_CN"},
        {"bare zh reads Simplified", List({"zh"}), {"zh_TW", "zh_CN"}, "zh_CN"},
        {"a region's own catalogue first", List({"zh-HK"}), {"zh_HK", "zh_TW"}, "zh_HK"},
        {"never the other script", List({"zh-HK", "de"}), {"zh_CN", "de"}, "de"},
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
        Language language;
        // The language folders are empty, so the choice rests on their names and not on any
        // catalogue inside. The chosen name can keep a region that has no folder: fr-CA with just
        // fr present gives fr_CA. A sibling region does not serve: with de and fr_BE present,
        // fr-CA is passed over and de is chosen.
        language.Setup(c.preferred, base);
        EXPECT_EQ(&language, Language::GetCurrent());
        EXPECT_EQ(wxString(c.chosen), language.GetCanonicalName());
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
        {List({"sv", "ja", "en"}), "ja"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.preferred[0]);
        Language language;
        // These cases depend on which translations the build puts in the bundle. The list sv, ja,
        // en must give ja, so adding a Swedish translation would change that result and the case
        // with it.
        language.Setup(c.preferred, ZEL_BUNDLE_RESOURCES);
        EXPECT_EQ(wxString(c.chosen), language.GetCanonicalName());
    }
}

TEST(Language, NoStatedPreferenceLeavesTheLocaleAlone)
{
    TestFolder folder;
    const wxString base = MakeResources(folder, {"fr"});
    Language language;
    // Taken after construction and just before Setup, so the comparisons below measure Setup
    // alone.
    const std::string before = CurrentCLocale();
    const wxTranslations* translations = wxTranslations::Get();
    // No value at all differs from an empty list: an empty list chooses en, as the table of
    // choices above shows, while nullopt must leave the object not set up and not current.
    language.Setup(std::nullopt, base);
    EXPECT_FALSE(language.IsSetUp());
    EXPECT_NE(&language, Language::GetCurrent());
    EXPECT_EQ(translations, wxTranslations::Get());
    EXPECT_EQ(before, CurrentCLocale());
}

TEST(Language, CatalogueTranslatesEvenWithoutTheSystemsLocale)
{
    // The test run has only the C locales, so the toolkit cannot switch the C library to
    // French; the application's own catalogue must work all the same.
    TestFolder folder;
    const wxString base = MakeResources(folder, {"fr"});
    // The catalogue goes under fr while the preference below is fr-FR, so the lookup also has to
    // get from the region to the plain language.
    ASSERT_TRUE(wxCopyFile(ZEL_TEST_CATALOGUE, base + "fr/ZELawareness.mo"));

    {
        Language language;
        language.Setup(List({"fr-FR"}), base);
        // The search path must be in place before AddCatalog, which looks for the file at that
        // moment. The prefix belongs to the loader class, not to this Language, so it remains
        // after the test.
        wxFileTranslationsLoader::AddCatalogLookupPathPrefix(base);
        ASSERT_TRUE(language.AddCatalog("ZELawareness"));
        // The bytes C3 AA and C3 A0 are UTF-8 for ê and à. FromUTF8 decodes them the same way
        // under any C locale, which matters here because the locale may still be plain C.
        EXPECT_EQ(wxString::FromUTF8("Afficher cette fen\xC3\xAAtre \xC3\xA0 l'avenir."),
                  wxGetTranslation("Show this dialog in the future."));

        // A language set up inside it takes over, and gives the French one back when it goes.
        {
            Language english;
            english.Setup(List({"en"}), base);
            EXPECT_EQ(&english, Language::GetCurrent());
            // No catalogue is added to the inner language, and wxGetTranslation returns the source
            // text when it finds no translation. French text here would mean that the outer
            // catalogue was still in use.
            EXPECT_EQ("Show this dialog in the future.",
                      wxGetTranslation("Show this dialog in the future."));
        }
        EXPECT_EQ(&language, Language::GetCurrent());
        EXPECT_EQ(wxString::FromUTF8("Afficher cette fen\xC3\xAAtre \xC3\xA0 l'avenir."),
                  wxGetTranslation("Show this dialog in the future."));
    }
    // With both objects gone nothing is current, so the outer one must have restored the null it
    // found rather than left a pointer to itself.
    EXPECT_EQ(nullptr, Language::GetCurrent());
}

// The toolkit's catalogue comes from the system (package wx3.2-i18n), not from the bundle.
TEST(Language, TheToolkitsOwnTextsFollowTheLanguage)
{
    TestFolder folder;
    const wxString base = MakeResources(folder, {"fr"});
    Language language;
    language.Setup(List({"fr"}), base);
    ASSERT_TRUE(language.IsSetUp());
    // The test adds no catalogue, so Setup alone must make the toolkit's own texts available.
    EXPECT_EQ("Annuler", wxGetTranslation("Cancel"));
}

TEST(Language, ResourceFolderIsBesideTheProgramsFolder)
{
    // This binary is <build>/tests/suite/<name>: as if <build>/tests were a bundle's Contents.
    const char* binaryDir = std::getenv("ZEL_BINARY_DIR");
    ASSERT_NE(nullptr, binaryDir);
    // For a program in build/tests/suite, the sibling folder is build/tests/Resources. It need not
    // exist, since just the paths are compared.
    wxFileName expected = wxFileName::DirName(wxString(binaryDir) + "/tests/Resources");
    expected.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);

    // Both paths are made absolute and freed of dot segments, so a different spelling of the same
    // folder still matches.
    wxFileName folder = wxFileName::DirName(GetResourceFolder());
    folder.Normalize(wxPATH_NORM_DOTS | wxPATH_NORM_ABSOLUTE);
    EXPECT_EQ(expected.GetPath(), folder.GetPath());
}

// Locales compiled once into a private folder that the C library searches instead of the
// system's (LOCPATH), so that each case sees exactly the locales it names.
class LanguageCLocale : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Shared by the tests of this fixture, because compiling locales is slow. It must outlive
        // them all, as their LOCPATH folders hold links into it.
        s_folder = new TestFolder;
        std::string command;
        for (const char* name : {"fr_FR", "fr_CA", "de_DE", "en_US"})
        {
            // The trailing ampersand runs each localedef in the background, so the four compile
            // side by side. The quotes keep the path one word for the shell.
            command += "localedef -c -i " + std::string(name) + " -f UTF-8 '" +
                       s_folder->Sub(wxString(name) + ".utf8").ToStdString() +
                       "' >/dev/null 2>&1 & ";
        }
        command += "wait";
        // A plain wait returns zero whatever its jobs returned, so the exit status says little
        // about localedef. The four folders are what show that each locale was written.
        s_built = std::system(command.c_str()) == 0 && wxDirExists(s_folder->Sub("fr_FR.utf8")) &&
                  wxDirExists(s_folder->Sub("fr_CA.utf8")) &&
                  wxDirExists(s_folder->Sub("de_DE.utf8")) &&
                  wxDirExists(s_folder->Sub("en_US.utf8"));
    }
    static void TearDownTestSuite()
    {
        delete s_folder;
        s_folder = nullptr;
    }
    void SetUp() override
    {
        if (!s_built)
            GTEST_SKIP() << "localedef could not compile the test locales (package locales)";
    }

    // A LOCPATH folder holding links to the named compiled locales only.
    wxString Locales(const TestFolder& folder, std::initializer_list<const char*> names)
    {
        for (const char* name : names)
        {
            // glibc reduces the encoding in a locale name to lower-case letters and digits when it
            // searches, so a request for fr_FR.UTF-8 finds the folder fr_FR.utf8.
            const wxString target = s_folder->Sub(wxString(name) + ".utf8");
            const wxString link = folder.Sub(wxString(name) + ".utf8");
            // EXPECT and not ASSERT, because ASSERT needs a function that returns void.
            EXPECT_EQ(0, symlink(target.fn_str(), link.fn_str())) << name;
        }
        return folder.Path();
    }

    static TestFolder* s_folder;
    static bool s_built;
};

TestFolder* LanguageCLocale::s_folder = nullptr;
bool LanguageCLocale::s_built = false;

TEST_F(LanguageCLocale, TheChosenLanguagesLocaleIsSetWhereTheSystemHasOne)
{
    const struct
    {
        const char* name;
        const char* preferred;
        const char* lang; // LANG, or null
        std::initializer_list<const char*> locales;
        const char* expected; // the C library's locale afterwards; null: unchanged
    } cases[] = {
        {"language with its usual region", "fr", nullptr, {"fr_FR", "de_DE"}, "fr_FR.UTF-8"},
        {"the user's region of that language",
         "fr",
         "fr_CA.UTF-8",
         {"fr_FR", "fr_CA"},
         "fr_CA.UTF-8"},
        {"a region named in the preference", "fr-CA", nullptr, {"fr_FR", "fr_CA"}, "fr_CA.UTF-8"},
        {"the user's locale of another language ignored",
         "fr",
         "de_DE.UTF-8",
         {"fr_FR", "de_DE"},
         "fr_FR.UTF-8"},
        {"the user's region not installed", "fr", "fr_CA.UTF-8", {"fr_FR"}, "fr_FR.UTF-8"},
        {"English as en_US", "ja", nullptr, {"en_US", "fr_FR"}, "en_US.UTF-8"},
        {"English without an English locale", "en", nullptr, {"fr_FR"}, "C.UTF-8"},
        {"no locale for the language", "de", nullptr, {"fr_FR"}, nullptr},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        TestFolder resources;
        // Neither en nor ja has a folder here, so the case that prefers ja ends at English and
        // expects an English locale.
        const wxString base = MakeResources(resources, {"fr", "fr_CA", "de"});
        TestFolder locales;
        // The C library reads these variables when a locale is set, so they must be in place
        // before Setup. LC_ALL is cleared because it would outrank LANG. For example, fr with LANG
        // fr_CA.UTF-8 gives fr_CA.UTF-8 when that locale is linked, and fr_FR.UTF-8 when just
        // fr_FR is.
        ScopedEnv path("LOCPATH", Locales(locales, c.locales).fn_str());
        ScopedEnv all("LC_ALL", nullptr);
        ScopedEnv lang("LANG", c.lang);

        const std::string before = CurrentCLocale();
        {
            // The inner scope ends the Language while LOCPATH still points at the links, so the
            // locale is restored under the same conditions in which it was set.
            Language language;
            language.Setup(List({c.preferred}), base);
            EXPECT_EQ(c.expected ? std::string(c.expected) : before, CurrentCLocale());
        }
        // The language gives the C library's locale back when it goes.
        EXPECT_EQ(before, CurrentCLocale());
    }
}
