#include "widgets/Fonts.h"

namespace Helper
{

wxFont MakeFont(int pointSize, int weight)
{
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

} // namespace Helper
