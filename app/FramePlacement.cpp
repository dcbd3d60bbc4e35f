/*
 * Works out where a frame goes without ever changing its size. AreaHolding picks the monitor,
 * IsCentredOn tells whether the frame still sits at the centre, and CentredFrame or KeptWhole
 * gives the new place.
 */
#include "app/FramePlacement.h"

#include <algorithm>
#include <cstdlib>

wxRect CentredFrame(const wxSize& size, const wxRect& area)
{
    return wxRect(wxPoint(area.x + (area.width - size.x) / 2, area.y + (area.height - size.y) / 2),
                  size);
}

bool IsCentredOn(const wxRect& frame, const wxRect& area)
{
    const wxRect centred = CentredFrame(frame.GetSize(), area);
    return std::abs(frame.x - centred.x) <= 1 && std::abs(frame.y - centred.y) <= 1;
}

namespace
{

int KeptWithin(int start, int length, int areaStart, int areaLength)
{
    // The outer max lets the area's start win when the frame is too long. In an area from 0 to
    // 1920, a start of 1700 with length 460 becomes 1460; with length 2000 the min gives -80,
    // raised to 0.
    return std::max(areaStart, std::min(start, areaStart + areaLength - length));
}

} // namespace

wxRect KeptWhole(const wxRect& frame, const wxRect& area)
{
    return wxRect(wxPoint(KeptWithin(frame.x, frame.width, area.x, area.width),
                          KeptWithin(frame.y, frame.height, area.y, area.height)),
                  frame.GetSize());
}

int AreaHolding(const std::vector<wxRect>& areas, const wxRect& frame)
{
    int best = -1;
    long bestOverlap = 0;
    for (size_t i = 0; i < areas.size(); ++i)
    {
        const wxRect overlap = areas[i].Intersect(frame);
        const long size = overlap.IsEmpty() ? 0 : long(overlap.width) * overlap.height;
        // Strictly greater, so a tie keeps the earlier area and no overlap leaves -1.
        if (size > bestOverlap)
        {
            best = int(i);
            bestOverlap = size;
        }
    }
    return best;
}
