/*
 * Builds the program's fonts: the requested size and weight are settled first, and the desktop
 * variant then rescales the finished font.
 */
#include "widgets/Fonts.h"

#include <wx/settings.h>

namespace Helper
{

wxFont MakeFont(int pointSize, int weight)
{
    // One -1 replaces both values: MakeFont(20, -1) gives 12 points, not 20.
    if (pointSize == -1 || weight == -1)
    {
        pointSize = 12;
        weight = wxFONTWEIGHT_NORMAL;
    }
    return wxFont(wxFontInfo(pointSize)
                      .Family(wxFONTFAMILY_DEFAULT)
                      .Style(wxFONTSTYLE_NORMAL)
                      .Weight(wxFontBase::ConvertFromLegacyWeightIfNecessary(weight))
                      .Underlined(false)
                      .FaceName("Lucida Grande")
                      .Encoding(wxFONTENCODING_DEFAULT));
}

wxFont MakeFont(int weight)
{
    return MakeFont(10, weight);
}

double DesktopPointSize(double pointSize)
{
    // The toolkit's default font is the desktop's (gtk-font-name on GTK).
    const double desktop =
        wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT).GetFractionalPointSize();
    // A 12 point desktop default turns 10 into 12.
    return desktop > 0 ? pointSize * desktop / 10 : pointSize;
}

wxFont MakeDesktopFont(int pointSize, int weight)
{
    wxFont font = MakeFont(pointSize, weight);
    // Scaling the size read back from the font means a -1 has already become 12.
    font.SetFractionalPointSize(DesktopPointSize(font.GetFractionalPointSize()));
    return font;
}

} // namespace Helper
