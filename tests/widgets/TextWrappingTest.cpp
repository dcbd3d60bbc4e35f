#include "tests/widgets/MeasuredWindow.h"
#include "tests/widgets/WidgetTestSupport.h"
#include "widgets/TextWrapping.h"

#include <gtest/gtest.h>

#include <wx/stattext.h>
#include <wx/tokenzr.h>

#include <vector>

namespace
{

wxArrayString LinesOf(const wxString& text)
{
    return wxStringTokenize(text, "\n", wxTOKEN_RET_EMPTY_ALL);
}

} // namespace

class TextWrappingTest : public FrameTest
{
protected:
    void SetUp() override
    {
        FrameTest::SetUp();
        m_measure = new wxStaticText(m_frame, wxID_ANY, "");
    }

    int Width(const wxString& text) const { return m_measure->GetTextExtent(text).GetWidth(); }

    wxStaticText* m_measure = nullptr;
};

TEST_F(TextWrappingTest, BreaksAtSpacesAndKeepsLineFeeds)
{
    const int width = Width("alpha beta");
    const struct
    {
        const char* text;
        const char* wrapped;
    } cases[] = {
        {"alpha", "alpha"},
        {"alpha beta", "alpha beta"},
        {"alpha beta gamma", "alpha beta\ngamma"},
        {"alpha\nbeta alpha", "alpha\nbeta alpha"},
        {"alpha beta\n\ngamma", "alpha beta\n\ngamma"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Widgets::WrapText(m_measure, c.text, width), c.wrapped) << c.text;
}

// A 61-character serial number in the status sentence ran past the window's edge.
TEST_F(TextWrappingTest, BreaksAWordWiderThanTheWidthWhereTheWidthEnds)
{
    const wxString serial = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqrstuvwxy";
    ASSERT_EQ(serial.length(), 61u);
    const int width = Width("ABCDEFGHIJKL");
    const struct
    {
        wxString text;
        wxString firstLine; // how the first line starts
    } cases[] = {
        {serial, "ABCDEFGHIJKL"},
        {"(" + serial + ")", "(ABC"},
        // The word goes on where the line has room instead of starting a line of its own.
        {"Your (" + serial + ") can", "Your (A"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        const wxArrayString lines = LinesOf(Widgets::WrapText(m_measure, c.text, width));
        ASSERT_GE(lines.size(), 5u);
        EXPECT_TRUE(lines[0].StartsWith(c.firstLine)) << lines[0];
        wxString joined;
        for (size_t i = 0; i < lines.size(); ++i)
        {
            SCOPED_TRACE(lines[i]);
            EXPECT_LE(Width(lines[i]), width);
            joined += lines[i];
            // A break inside the word comes only where the width ends.
            if (i + 1 < lines.size() && c.text.Contains(lines[i] + lines[i + 1].Left(1)))
            {
                EXPECT_GT(Width(lines[i] + lines[i + 1].Left(1)), width);
            }
        }
        // Nothing is lost but the spaces at which lines broke.
        wxString unspaced = c.text;
        unspaced.Replace(" ", "");
        joined.Replace(" ", "");
        EXPECT_EQ(joined, unspaced);
    }
}

TEST_F(TextWrappingTest, CharacterWiderThanTheWidthStaysOnALineOfItsOwn)
{
    EXPECT_EQ(Widgets::WrapText(m_measure, "WW", 1), "W\nW");
    EXPECT_EQ(Widgets::WrapText(m_measure, "W", 1), "W");
}

// Every measurement lays the text out anew, and a new status sentence waited for each of them
// twice: the fill measured the line it had just measured once more.
TEST_F(TextWrappingTest, MeasuresNoTextTwiceInARow)
{
    auto* counting = new MeasuredWindow(m_frame);
    const struct
    {
        const char* text;
        int width;
        const char* wrapped;
    } cases[] = {
        {"alpha beta gamma", 100, "alpha beta\ngamma"},
        {"Did you know that your instrument (4711) can also be used", 200,
         "Did you know that\nyour instrument\n(4711) can also be\nused"},
        {"ab ABCDEFGHIJ xy", 50, "ab AB\nCDEFG\nHIJ\nxy"},
        {"one\ntwo three", 70, "one\ntwo\nthree"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.text);
        counting->m_measured.clear();
        EXPECT_EQ(Widgets::WrapText(counting, wxString::FromUTF8(c.text), c.width),
                  wxString::FromUTF8(c.wrapped));
        EXPECT_FALSE(counting->m_measured.empty());
        const std::vector<wxString>& measured = counting->m_measured;
        for (size_t i = 1; i < measured.size(); ++i)
            EXPECT_NE(measured[i], measured[i - 1]) << "measured again at " << i;
    }
}
