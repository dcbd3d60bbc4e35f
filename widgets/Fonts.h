// The system's one typeface. Where "Lucida Grande" is not installed the font system substitutes
// its closest match; the font still asks for that face by name. Main thread only.
#pragma once

#include <wx/font.h>

namespace Helper
{

// "Lucida Grande" in the default family, upright, not underlined, default encoding. Weights
// are the toolkit's, its older 90 (normal), 91 (light) and 92 (bold) included. When either
// argument is -1 the font is 12 points with normal weight.
wxFont MakeFont(int pointSize, int weight);

// The same font at 10 points.
wxFont MakeFont(int weight);

// The size a type size given for the desktop's default font of 10 points has on this desktop:
// a user who chose a larger default font gets every text larger in proportion. The size itself
// where the desktop's default cannot be read.
double DesktopPointSize(double pointSize);

// MakeFont at DesktopPointSize(pointSize): what the program's windows show.
wxFont MakeDesktopFont(int pointSize, int weight);

} // namespace Helper
