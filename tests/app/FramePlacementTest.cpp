#include "app/FramePlacement.h"

#include <gtest/gtest.h>

namespace
{

// Two monitors side by side, the right one with a panel along its top.
const std::vector<wxRect> Monitors = {wxRect(0, 0, 1280, 1024), wxRect(1280, 30, 1920, 1050)};

} // namespace

TEST(FramePlacementTest, Centred_OnTheAreaGivenAndRecognisedToAPixel)
{
    EXPECT_EQ(CentredFrame(wxSize(462, 400), Monitors[0]), wxRect(409, 312, 462, 400));
    EXPECT_EQ(CentredFrame(wxSize(462, 401), Monitors[1]), wxRect(2009, 354, 462, 401));

    const struct
    {
        wxRect frame;
        bool centred;
    } cases[] = {
        {wxRect(409, 312, 462, 400), true},
        {wxRect(410, 311, 462, 400), true},
        {wxRect(411, 312, 462, 400), false},
        {wxRect(409, 310, 462, 400), false},
        // Centred on the other monitor is not centred on this one.
        {wxRect(2009, 354, 462, 400), false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.frame.x << "," << c.frame.y);
        EXPECT_EQ(IsCentredOn(c.frame, Monitors[0]), c.centred);
    }
}

TEST(FramePlacementTest, KeptWhole_MovesOnlyAsFarAsTheAreaEnds)
{
    const wxRect& area = Monitors[1];
    const struct
    {
        wxRect frame;
        wxPoint kept;
    } cases[] = {
        {wxRect(1300, 100, 576, 474), wxPoint(1300, 100)},  // inside: untouched
        {wxRect(2900, 700, 576, 474), wxPoint(2624, 606)},  // past the right and bottom edges
        {wxRect(1200, 0, 576, 474), wxPoint(1280, 30)},     // past the left edge, under the panel
        {wxRect(1300, 100, 2000, 474), wxPoint(1280, 100)}, // wider than the area: its left edge
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.frame.x << "," << c.frame.y);
        EXPECT_EQ(KeptWhole(c.frame, area), wxRect(c.kept, c.frame.GetSize()));
    }
}

TEST(FramePlacementTest, AreaHolding_TheMostOfTheFrameOrNone)
{
    EXPECT_EQ(AreaHolding(Monitors, wxRect(100, 100, 462, 400)), 0);
    EXPECT_EQ(AreaHolding(Monitors, wxRect(1200, 100, 462, 400)), 1);
    EXPECT_EQ(AreaHolding(Monitors, wxRect(1000, 100, 462, 400)), 0);
    // Its monitor gone: on none of those left.
    EXPECT_EQ(AreaHolding(Monitors, wxRect(3300, 100, 462, 400)), -1);
    EXPECT_EQ(AreaHolding({}, wxRect(100, 100, 462, 400)), -1);
}
