// The message catalogues against the texts of the program: every text of the template
// (extracted from the sources at test time) translated in every catalogue, placeholders intact,
// headers complete, an Alt key of its own for each control of the window, and the compiled
// catalogues readable by the toolkit and chosen for their languages.
#include "suite/Language.h"
#include "tests/po/FormatPlaceholders.h"
#include "tests/po/PoFile.h"

#include <gdk/gdk.h>
#include <gtest/gtest.h>

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/translation.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

std::vector<std::string> Languages()
{
    std::vector<std::string> codes;
    std::stringstream list(ZEL_CATALOGUE_LANGUAGES);
    for (std::string code; std::getline(list, code, ',');)
        codes.push_back(code);
    return codes;
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The creation date is the one line of a template that changes on every extraction.
std::string WithoutCreationDate(std::string text)
{
    const size_t start = text.find("\"POT-Creation-Date:");
    if (start != std::string::npos)
        text.erase(start, text.find('\n', start) + 1 - start);
    return text;
}

std::string Quoted(const PoEntry& entry)
{
    return "\"" + entry.id + "\"" + (entry.context.empty() ? "" : " (" + entry.context + ")");
}

// The characters a label marks for Alt+letter: the one after each single "&" ("&&" is an
// ampersand shown as such).
std::vector<wxUniChar> MnemonicCharacters(const std::string& label)
{
    std::vector<wxUniChar> marked;
    const wxString text = wxString::FromUTF8(label);
    for (size_t i = 0; i + 1 < text.length(); ++i)
    {
        if (text[i] != '&')
            continue;
        ++i;
        if (text[i] != '&')
            marked.push_back(text[i]);
    }
    return marked;
}

// The key that a marked character answers to: GTK matches mnemonics by their lower-case key
// value, so "S" and "s", or "П" and "п", are one key.
guint MnemonicKey(wxUniChar marked)
{
    return gdk_keyval_to_lower(gdk_unicode_to_keyval(marked.GetValue()));
}

class Catalogues : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string error;
        ASSERT_TRUE(ReadPoFile(ZEL_EXTRACTED_TEMPLATE, s_template, error))
            << error << " (the po.extract fixture writes it)";
        for (const std::string& code : Languages())
        {
            const std::string path = std::string(ZEL_CATALOGUE_FOLDER) + "/" + code + ".po";
            ASSERT_TRUE(ReadPoFile(path, s_catalogues[code], error)) << error;
        }
    }

    static std::vector<PoEntry> s_template;
    static std::map<std::string, std::vector<PoEntry>> s_catalogues;
};

std::vector<PoEntry> Catalogues::s_template;
std::map<std::string, std::vector<PoEntry>> Catalogues::s_catalogues;

} // namespace

TEST(Template, CommittedCopyMatchesTheSources)
{
    const std::string extracted = ReadText(ZEL_EXTRACTED_TEMPLATE);
    ASSERT_FALSE(extracted.empty())
        << "the po.extract fixture did not write " << ZEL_EXTRACTED_TEMPLATE;
    EXPECT_EQ(WithoutCreationDate(ReadText(ZEL_COMMITTED_TEMPLATE)), WithoutCreationDate(extracted))
        << "po/" ZEL_CATALOGUE_NAME ".pot is out of date: run `cmake --build <build> --target pot`"
           " (then `--target po-merge`) and translate the new texts";
}

TEST(Template, CataloguesExistForExactlyTheBuiltLanguages)
{
    std::vector<std::string> found;
    wxDir folder(ZEL_CATALOGUE_FOLDER);
    ASSERT_TRUE(folder.IsOpened());
    wxString name;
    for (bool more = folder.GetFirst(&name, "*.po", wxDIR_FILES); more;
         more = folder.GetNext(&name))
        found.push_back(wxFileName(name).GetName().ToStdString());
    std::vector<std::string> built = Languages();
    std::sort(found.begin(), found.end());
    std::sort(built.begin(), built.end());
    EXPECT_EQ(found, built) << "po/CMakeLists.txt builds ZEL_CATALOGUE_LANGUAGES only";
}

TEST_F(Catalogues, TranslateEveryTextOfTheTemplate)
{
    for (const auto& [code, entries] : s_catalogues)
    {
        std::vector<std::string> problems;
        for (const PoEntry& wanted : s_template)
        {
            if (wanted.id.empty())
                continue;
            const PoEntry* entry = FindEntry(entries, wanted.context, wanted.id);
            if (!entry)
                problems.push_back("missing " + Quoted(wanted));
            else if (entry->fuzzy)
                problems.push_back("fuzzy " + Quoted(wanted));
            else if (entry->strings.empty() ||
                     std::any_of(entry->strings.begin(), entry->strings.end(),
                                 [](const std::string& s) { return s.empty(); }))
                problems.push_back("untranslated " + Quoted(wanted));
        }
        std::string list;
        for (const std::string& problem : problems)
            list += "\n  " + problem;
        EXPECT_TRUE(problems.empty()) << code << ".po:" << list;
    }
}

// A catalogue in another script that keeps a sentence as English has left it untranslated; only
// the product's name and its copyright line stay as they are.
TEST_F(Catalogues, InOtherScriptsLeaveOnlyNamesInEnglish)
{
    const std::set<std::string> names = {"ZEL Meridan", "Copyright 2026 Morvane Inc."};
    for (const char* code : {"ja", "ko", "ru", "zh_CN", "zh_TW"})
    {
        const auto found = s_catalogues.find(code);
        ASSERT_NE(found, s_catalogues.end()) << code;
        for (const PoEntry& entry : found->second)
        {
            if (entry.id.empty() || names.count(entry.id))
                continue;
            for (const std::string& text : entry.strings)
                EXPECT_NE(text, entry.id) << code << ".po keeps " << Quoted(entry) << " in English";
        }
    }
}

TEST_F(Catalogues, KeepThePlaceholdersOfEachText)
{
    for (const auto& [code, entries] : s_catalogues)
        for (const PoEntry& entry : entries)
        {
            if (entry.id.empty())
                continue;
            const auto single = FormatPlaceholders(entry.id);
            const auto plural = FormatPlaceholders(entry.idPlural);
            for (size_t i = 0; i < entry.strings.size(); ++i)
            {
                const std::string& text = entry.strings[i];
                if (text.empty())
                    continue;
                const auto found = FormatPlaceholders(text);
                // A plural form may follow either English form (one form only in Japanese).
                const bool matches = entry.idPlural.empty()
                                         ? found == single
                                         : found == plural || (i == 0 && found == single);
                EXPECT_TRUE(matches)
                    << code << ".po: " << Quoted(entry) << " -> \"" << text << "\"";
            }
        }
}

TEST_F(Catalogues, DeclareUtf8TheirLanguageAndPluralForms)
{
    for (const auto& [code, entries] : s_catalogues)
    {
        EXPECT_EQ(HeaderField(entries, "Content-Type"), "text/plain; charset=UTF-8") << code;
        EXPECT_EQ(HeaderField(entries, "Language"), code) << code;
        const std::string plural = HeaderField(entries, "Plural-Forms");
        EXPECT_EQ(plural.rfind("nplurals=", 0), 0u) << code << ": " << plural;
        EXPECT_NE(plural.find("plural="), plural.find("nplurals=") + 1) << code << ": " << plural;
    }
}

TEST_F(Catalogues, CompiledCataloguesLoadThroughTheLocaleAndTranslateClose)
{
    // A prefix of the test's own holding the bundle's compiled catalogues in the same layout.
    std::string pattern = wxFileName::GetTempDir().ToStdString() + "/catalogues-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const wxString prefix = wxString::FromUTF8(pattern);
    for (const std::string& code : Languages())
    {
        const wxString built =
            wxString::FromUTF8(ZEL_BUNDLE_RESOURCES) + "/" + code + "/" + ZEL_CATALOGUE_NAME ".mo";
        ASSERT_TRUE(wxFileExists(built)) << built << " was not built";
        ASSERT_TRUE(wxFileName::Mkdir(prefix + "/" + code));
        ASSERT_TRUE(wxCopyFile(built, prefix + "/" + code + "/" + ZEL_CATALOGUE_NAME ".mo"));
    }
    wxLocale::AddCatalogLookupPathPrefix(prefix);

    for (const std::string& code : Languages())
    {
        const wxLanguageInfo* info = wxLocale::FindLanguageInfo(code);
        ASSERT_NE(info, nullptr) << code;
        const PoEntry* close = FindEntry(s_catalogues[code], "", "&Close");
        ASSERT_TRUE(close && !close->strings.empty()) << code << ".po lacks \"&Close\"";

        wxLocale locale;
        {
            // The C library may lack this locale; the catalogue lookup does not need it.
            wxLogNull quiet;
            locale.Init(info->Language, wxLOCALE_DONT_LOAD_DEFAULT);
        }
        EXPECT_TRUE(locale.AddCatalog(ZEL_CATALOGUE_NAME)) << code;
        EXPECT_EQ(locale.GetString("&Close", ZEL_CATALOGUE_NAME).utf8_string(), close->strings[0])
            << code;
    }
    wxFileName::Rmdir(prefix, wxPATH_RMDIR_RECURSIVE);
}

// The keys Alt+letter reaches in the main window: the Help menu's title and the bottom row's
// check box and Close. A label without its key cannot be reached by keyboard; two labels with
// one key leave the second out of reach.
TEST_F(Catalogues, GiveEachControlOfTheWindowItsOwnAltKey)
{
    const char* const reachable[] = {"&Help", "&Show this dialog in the future.", "&Close"};
    std::map<std::string, std::vector<PoEntry>> languages = s_catalogues;
    languages["en (the program's own texts)"];
    for (const auto& [code, entries] : languages)
    {
        std::map<guint, std::string> owners;
        for (const char* id : reachable)
        {
            // What is shown: the translation, or the program's text where there is none.
            std::string label = id;
            const PoEntry* entry = FindEntry(entries, "", id);
            if (entry && !entry->fuzzy && !entry->strings.empty() && !entry->strings[0].empty())
                label = entry->strings[0];

            const std::vector<wxUniChar> marked = MnemonicCharacters(label);
            if (marked.size() != 1)
            {
                ADD_FAILURE() << code << ": \"" << label << "\" marks " << marked.size()
                              << " keys, not one";
                continue;
            }
            EXPECT_TRUE(g_unichar_isalnum(marked[0].GetValue()))
                << code << ": \"" << label << "\" marks no letter";
            const auto [owner, added] = owners.emplace(MnemonicKey(marked[0]), label);
            EXPECT_TRUE(added) << code << ": one Alt key for both \"" << owner->second
                               << "\" and \"" << label << "\"";
        }
    }
}

// The identifiers a desktop reports for a language reach the catalogue meant for them in the
// bundle as built: a region falls back to its language, Brazilian Portuguese and the two
// Chinese scripts have catalogues of their own.
TEST_F(Catalogues, AreChosenForTheLanguagesDesktopsReport)
{
    const struct
    {
        const char* preferred;
        const char* code;
    } cases[] = {
        {"fr_CA", "fr"},      {"de_AT", "de"},    {"es_MX", "es"},    {"ja_JP", "ja"},
        {"zh-Hans", "zh_CN"}, {"it_IT", "it"},    {"pt_BR", "pt_BR"}, {"pt-BR", "pt_BR"},
        {"zh-Hant", "zh_TW"}, {"zh_TW", "zh_TW"}, {"ko_KR", "ko"},    {"ru_RU", "ru"},
        {"nl_BE", "nl"},      {"pl_PL", "pl"},
    };
    const wxString resources = wxString::FromUTF8(ZEL_BUNDLE_RESOURCES) + "/";
    wxFileTranslationsLoader::AddCatalogLookupPathPrefix(resources);
    std::set<std::string> reached;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.preferred);
        const PoEntry* close = FindEntry(s_catalogues[c.code], "", "&Close");
        ASSERT_TRUE(close && !close->strings.empty()) << c.code;

        Language language;
        language.Setup(wxArrayString(1, c.preferred), resources);
        ASSERT_TRUE(language.AddCatalog(ZEL_CATALOGUE_NAME));
        EXPECT_EQ(close->strings[0], wxGetTranslation("&Close").utf8_string());
        reached.insert(c.code);
    }
    for (const std::string& code : Languages())
        EXPECT_EQ(1u, reached.count(code)) << "no identifier here reaches " << code;
}
