#include "widgets/TextFitting.h"

#include "tests/widgets/MeasuredWindow.h"
#include "tests/widgets/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <wx/window.h>

#include <functional>
#include <vector>

using Helper::ShortenEnd;
using Helper::ShortenEndWithToolTip;
using Helper::ShortenMiddle;
using Helper::ShortenPath;

namespace
{

class TextFittingTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        m_window = new MeasuredWindow(m_frame);
    }

    MeasuredWindow* m_window = nullptr;
};

using Strings = std::vector<wxString>;

} // namespace

TEST_F(TextFittingTest, EmptyTextsStayEmptyAndFittingTextsUnchanged)
{
    for (const auto shorten : {ShortenEnd, ShortenEndWithToolTip, ShortenMiddle, ShortenPath})
    {
        EXPECT_EQ(shorten("", m_window, 0), "");
        EXPECT_EQ(shorten("/ab/cd", m_window, 60), "/ab/cd");
    }
}

TEST_F(TextFittingTest, ShortenEndCutsJustEnoughTrailingCharacters)
{
    // 80 pixels into 79: the candidates shrink until "abcd..." (70) fits.
    EXPECT_EQ(ShortenEnd("abcdefgh", m_window, 79), "abcd...");
    EXPECT_EQ(m_window->m_measured,
              (Strings{"abcdefgh", "abcdefg...", "abcdef...", "abcde...", "abcd..."}));
    EXPECT_EQ(ShortenEnd("abcdefgh", m_window, 30), "...");
}

TEST_F(TextFittingTest, ShortenEndGivesEllipsisWhenNothingFits)
{
    EXPECT_EQ(ShortenEnd("abcdefgh", m_window, 29), "...");
    // Every prefix was tried once, ending with the ellipsis alone.
    EXPECT_EQ(m_window->m_measured.size(), 9u);
    EXPECT_EQ(m_window->m_measured.back(), "...");
}

TEST_F(TextFittingTest, ShortenEndWithToolTipShowsTheFullTextOnlyWhenCut)
{
    m_window->SetToolTip("stale");
    EXPECT_EQ(ShortenEndWithToolTip("abcdefgh", m_window, 79), "abcd...");
    EXPECT_EQ(m_window->GetToolTipText(), "abcdefgh");

    EXPECT_EQ(ShortenEndWithToolTip("abc", m_window, 79), "abc");
    EXPECT_EQ(m_window->GetToolTipText(), "");

    m_window->SetToolTip("stale");
    EXPECT_EQ(ShortenEndWithToolTip("", m_window, 79), "");
    EXPECT_EQ(m_window->GetToolTipText(), "");

    // Cut down to the ellipsis alone still counts as cut.
    EXPECT_EQ(ShortenEndWithToolTip("abcdefgh", m_window, 5), "...");
    EXPECT_EQ(m_window->GetToolTipText(), "abcdefgh");
}

TEST_F(TextFittingTest, ShortenMiddleCutsTheRightThenTheLeftAlternately)
{
    EXPECT_EQ(ShortenMiddle("abcdefgh", m_window, 60), "ab...h");
    EXPECT_EQ(m_window->m_measured,
              (Strings{"abcdefgh", "abcd...fgh", "abc...fgh", "abc...gh", "ab...gh", "ab...h"}));

    m_window->m_measured.clear();
    // An odd length leaves the longer half on the right.
    EXPECT_EQ(ShortenMiddle("abcdefg", m_window, 50), "a...g");
    EXPECT_EQ(m_window->m_measured,
              (Strings{"abcdefg", "abc...efg", "ab...efg", "ab...fg", "a...fg", "a...g"}));
}

TEST_F(TextFittingTest, ShortenMiddleEndsWithEllipsisWhenNothingFits)
{
    EXPECT_EQ(ShortenMiddle("abcdefgh", m_window, 10), "...");
    EXPECT_EQ(m_window->m_measured.back(), "...");
    EXPECT_EQ(m_window->m_measured.size(), 9u);

    // A text of one character has nothing on its left to take.
    m_window->m_measured.clear();
    EXPECT_EQ(ShortenMiddle("x", m_window, 5), "...");
    EXPECT_EQ(m_window->m_measured, (Strings{"x", "..."}));
}

TEST_F(TextFittingTest, ShortenPathBuildsUpFromBothEndsThenCutsDown)
{
    // Five separators: split after the second, into "/Users/" and "a/b/c/d".
    EXPECT_EQ(ShortenPath("/Users/a/b/c/d", m_window, 100), "/Use.../d/");
    EXPECT_EQ(m_window->m_measured, (Strings{"/Users/a/b/c/d", ".../d/", "/.../d/", "/.../c/d/",
                                             "/Users/.../c/d/", "/Users/...c/d/", "/Users/.../d/",
                                             "/Users.../d/", "/User.../d/", "/Use.../d/"}));
}

TEST_F(TextFittingTest, ShortenPathStopsBuildingAtTheWidthAndEndsWithTheSeparator)
{
    // ".../d/" already reaches 60 and fits.
    EXPECT_EQ(ShortenPath("/Users/a/b/c/d", m_window, 60), ".../d/");

    // A trailing separator is not a component of its own.
    EXPECT_EQ(ShortenPath("/a/b/c/", m_window, 60), ".../c/");

    // Without separators the whole text is the one trailing component.
    EXPECT_EQ(ShortenPath("abcdefghij", m_window, 50), "...j/");
}

TEST_F(TextFittingTest, ShortenPathReturnsTheLastCandidateWhenNothingFits)
{
    const wxString result = ShortenPath("/Users/a/b/c/d", m_window, 5);
    EXPECT_EQ(result, ".../");
    EXPECT_EQ(m_window->m_measured.back(), ".../");
}

TEST_F(TextFittingTest, ShortenPathEndsWhenBothSidesRunOutBelowTheWidth)
{
    // Candidates measure as nothing, so the build-up never reaches the width: it must stop
    // once every component is taken, and that candidate fits.
    m_window->m_rule = [](const wxString& s)
    { return s.Contains("...") ? 0 : 10 * static_cast<int>(s.length()); };
    EXPECT_EQ(ShortenPath("/Users/a/b/c/d", m_window, 100), "/Users/.../a/b/c/d/");
    EXPECT_EQ(ShortenPath("//x//", m_window, 10), "//.../x//");
}

TEST_F(TextFittingTest, EveryCutEndsWhenNothingEverFits)
{
    m_window->m_rule = [](const wxString&) { return 1000; };
    EXPECT_EQ(ShortenEnd("abc", m_window, 10), "...");
    EXPECT_EQ(ShortenMiddle("abcd", m_window, 10), "...");
    EXPECT_EQ(ShortenPath("/a/b", m_window, 10), ".../");
}
