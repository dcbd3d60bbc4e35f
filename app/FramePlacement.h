// Where the main window's frame (decorations included) goes on a monitor: centred while the user
// has left it where it was put, otherwise where the user moved it, kept whole. Plain arithmetic
// over rectangles in screen coordinates, so that it is tested without a display.
#pragma once

#include <wx/gdicmn.h>

#include <vector>

// The frame of `size` centred on `area` (halves rounded down).
wxRect CentredFrame(const wxSize& size, const wxRect& area);

// Whether `frame` is centred on `area`, to a pixel either way: halving may round.
bool IsCentredOn(const wxRect& frame, const wxRect& area);

// `frame` moved the least so that it lies wholly inside `area`; a frame larger than the area
// keeps its top or left edge on the area's.
wxRect KeptWhole(const wxRect& frame, const wxRect& area);

// The index of the area that holds the most of `frame`, or -1 when none holds any of it.
int AreaHolding(const std::vector<wxRect>& areas, const wxRect& frame);
