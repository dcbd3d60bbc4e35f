#include "platform/PreferredLanguages.h"

#include "tests/platform/TestSupport.h"

#include <gtest/gtest.h>

TEST(PreferredLanguages, ComeInTheDesktopsOrder)
{
    ScopedEnv all("LC_ALL", "fr_CA.UTF-8");
    ScopedEnv language("LANGUAGE", "pt_BR:zh_CN");

    wxArrayString languages;
    languages.push_back("stale");
    ASSERT_TRUE(Platform::GetPreferredLanguages(languages));
    ASSERT_EQ(3u, languages.size());
    EXPECT_EQ("fr_CA", languages[0]);
    EXPECT_EQ("pt_BR", languages[1]);
    EXPECT_EQ("zh_CN", languages[2]);
}
