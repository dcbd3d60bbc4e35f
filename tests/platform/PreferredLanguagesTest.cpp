/*
 * Checks the language list built from LANGUAGE, LC_ALL, LC_MESSAGES and LANG. Each case sets or
 * unsets all four, so the surrounding environment has no say, then compares the entries and their
 * order.
 */
#include "platform/PreferredLanguages.h"

#include "tests/platform/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(PreferredLanguages, ComeInGettextsOrder)
{
    struct Case
    {
        const char* language;
        const char* all;
        const char* messages;
        const char* lang;
        std::vector<std::string> expected;
    };
    // The first locale set among LC_ALL, LC_MESSAGES and LANG goes last, without its codeset:
    // "de:fr" with fr_FR.UTF-8 gives de, fr, fr_FR. Empty entries and exact repeats are dropped.
    // "C.UTF-8" does not silence LANGUAGE but adds nothing itself.
    const Case cases[] = {
        {"de:fr", nullptr, nullptr, "fr_FR.UTF-8", {"de", "fr", "fr_FR"}},
        {"pt_BR:zh_CN", "fr_CA.UTF-8", nullptr, nullptr, {"pt_BR", "zh_CN", "fr_CA"}},
        {"de", nullptr, "ja_JP.UTF-8", "fr_FR.UTF-8", {"de", "ja_JP"}},
        {"fr_FR::de", nullptr, nullptr, "fr_FR.UTF-8", {"fr_FR", "de"}},
        {nullptr, nullptr, "ja_JP.UTF-8", "fr_FR.UTF-8", {"ja_JP"}},
        // The C locale (English): LANGUAGE says nothing, as in every gettext program.
        {"de:fr", nullptr, nullptr, "C", {"en_US"}},
        {"de:fr", "POSIX", nullptr, "fr_FR.UTF-8", {"en_US"}},
        {"de:fr", nullptr, nullptr, nullptr, {"en_US"}},
        {"de", nullptr, nullptr, "C.UTF-8", {"de"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string("LANGUAGE=") + (c.language ? c.language : "(unset)") +
                     " LC_ALL=" + (c.all ? c.all : "(unset)") +
                     " LC_MESSAGES=" + (c.messages ? c.messages : "(unset)") +
                     " LANG=" + (c.lang ? c.lang : "(unset)"));
        ScopedEnv language("LANGUAGE", c.language);
        ScopedEnv all("LC_ALL", c.all);
        ScopedEnv messages("LC_MESSAGES", c.messages);
        ScopedEnv lang("LANG", c.lang);
        wxArrayString languages;
        // An old entry must vanish: the list is replaced, not extended.
        languages.push_back("stale");
        ASSERT_TRUE(Platform::GetPreferredLanguages(languages));
        std::vector<std::string> got;
        for (const wxString& l : languages)
            got.push_back(l.ToStdString());
        EXPECT_EQ(got, c.expected);
    }
}
