/*
 * Computes what an image button's face looks like without drawing anything. ChooseFaceLook settles
 * the bitmap and whether a face is drawn; its pressedLook then selects the colour set in
 * ChooseFaceColours. Those colours feed GradientRows, BevelSidePoints and CornerPoints, whose
 * insets are matched so that fill and edge meet without gaps. Only CurrentSystemFaceColours reads
 * outside state; the other functions depend on their arguments alone.
 */
#include "widgets/ButtonFace.h"

#include <wx/settings.h>

namespace Widgets
{

// The order of the branches is the priority: disabled, then toggled with autoDraw, then hover,
// then pressed. A state with a bitmap of its own shows it without a face; otherwise the label
// stays, over a drawn face if autoDraw is set. A toggled button without autoDraw falls through to
// the pointer states.
FaceLook ChooseFaceLook(bool enabled, bool toggled, bool autoDraw, int pointerState,
                        const FaceBitmaps& available)
{
    FaceLook look;
    look.drawFace = autoDraw;
    look.pressedLook = toggled && autoDraw;

    if (!enabled)
    {
        if (available.disabled)
        {
            look.bitmap = FaceBitmap::Disabled;
            look.drawFace = false;
        }
    }
    else if (look.pressedLook)
    {
        if (available.toggled || available.pressed)
        {
            look.bitmap = available.toggled ? FaceBitmap::Toggled : FaceBitmap::Pressed;
            look.drawFace = false;
        }
    }
    else if (pointerState == 1)
    {
        if (available.hover)
        {
            look.bitmap = FaceBitmap::Hover;
            look.drawFace = false;
        }
    }
    else if (pointerState == 2)
    {
        look.pressedLook = true;
        if (available.pressed || available.hover)
        {
            // A missing pressed bitmap is replaced by the hover one before the label is used.
            look.bitmap = available.pressed ? FaceBitmap::Pressed : FaceBitmap::Hover;
            look.drawFace = false;
        }
    }
    else
    {
        // A button at rest shows its label flat, even with autoDraw.
        look.drawFace = false;
        look.pressedLook = false;
    }
    return look;
}

// Nothing is cached, so a call after a change of system colours returns the new ones.
SystemFaceColours CurrentSystemFaceColours()
{
    SystemFaceColours colours;
    colours.activeBorder = wxSystemSettings::GetColour(wxSYS_COLOUR_ACTIVEBORDER);
    colours.shadow = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNSHADOW);
    colours.darkShadow = wxSystemSettings::GetColour(wxSYS_COLOUR_3DDKSHADOW);
    colours.face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    colours.light = wxSystemSettings::GetColour(wxSYS_COLOUR_3DLIGHT);
    return colours;
}

// The toggled argument counts only together with pressedLook; without that, a toggled button gets
// the raised colours.
FaceColours ChooseFaceColours(bool pressedLook, bool toggled, const SystemFaceColours& system)
{
    if (!pressedLook)
        return {*wxWHITE, system.activeBorder, system.shadow, system.darkShadow};
    if (!toggled)
        return {system.shadow, system.shadow, system.darkShadow, system.face};
    return {*wxWHITE, *wxWHITE, system.darkShadow, system.light};
}

namespace
{

unsigned char LerpChannel(int a, int b, double s)
{
    // The conversion to unsigned char takes the truncated value modulo 256.
    return static_cast<unsigned char>(static_cast<int>((1.0 - s) * a + s * b));
}

} // namespace

wxColour LerpColour(const wxColour& a, const wxColour& b, double s)
{
    return wxColour(LerpChannel(a.Red(), b.Red(), s), LerpChannel(a.Green(), b.Green(), s),
                    LerpChannel(a.Blue(), b.Blue(), s));
}

wxColour HalfMix(const wxColour& a, const wxColour& b)
{
    const auto half = [](int x, int y)
    { return static_cast<unsigned char>(static_cast<int>(x * 0.5 + y * 0.5)); };
    return wxColour(half(a.Red(), b.Red()), half(a.Green(), b.Green()), half(a.Blue(), b.Blue()));
}

std::vector<GradientRow> GradientRows(int height, const wxColour& top, const wxColour& bottom)
{
    std::vector<GradientRow> rows;
    for (int y = 1; y <= height - 2; ++y)
    {
        // Squaring keeps the upper part close to the top colour. In a face 20 high, row 10 has
        // ratio 0.5 and weight 0.25, so a channel going from 255 to 155 is 230 there. The last
        // row, 18, has weight 0.81, so the bottom colour is not fully reached.
        const double ratio = static_cast<double>(y) / height;
        int inset = 1;
        // The insets round the corners: at height 20, rows 1 and 2 get 3 and 2, rows 17 and 18 get
        // 2 and 3, and those between get 1. In very low faces the top rule wins where both would
        // apply.
        if (y <= 2)
            inset = 4 - y;
        else if (y > height - 4)
            inset = y - height + 5;
        rows.push_back({y, inset, LerpColour(top, bottom, ratio * ratio)});
    }
    return rows;
}

std::vector<FacePoint> BevelSidePoints(int width, int height, const wxColour& upperLeft,
                                       const wxColour& lowerRight)
{
    std::vector<FacePoint> points;
    for (int y = 1; y <= height - 2; ++y)
    {
        // The indent is one less than the row's inset in GradientRows, which puts each bevel point
        // right beside the fill. In row 1 the fill covers 3 to width - 4 and the points lie at 2
        // and width - 3. Change both functions together.
        int indent = 0;
        double left = 0.0;
        double right = 1.0;
        if (y <= 2)
        {
            indent = 3 - y;
            // Near the corners the edge colours run into each other. At height 20 the right side
            // has weight 0.5 in row 1 and 0.75 in row 2; the left side has 0.25 in row 17 and 0.5
            // in row 18.
            right = 1.0 - 0.25 * indent;
        }
        else if (y > height - 4)
        {
            indent = y - height + 4;
            left = indent * 0.25;
        }
        points.push_back({wxPoint(indent, y), LerpColour(upperLeft, lowerRight, left)});
        points.push_back(
            {wxPoint(width - 1 - indent, y), LerpColour(upperLeft, lowerRight, right)});
    }
    return points;
}

std::array<FacePoint, 4> CornerPoints(int width, int height, const wxColour& upperLeft,
                                      const wxColour& lowerRight, const wxColour& background)
{
    // Top right and bottom left lie where the two edge colours meet, so they take a mix of both.
    // Edges of 255 and 105 give 180, and with a background of 240 the point becomes 210.
    const wxColour diagonal = HalfMix(HalfMix(upperLeft, lowerRight), background);
    return {{{wxPoint(width - 2, 1), diagonal},
             {wxPoint(1, height - 2), diagonal},
             {wxPoint(1, 1), HalfMix(upperLeft, background)},
             {wxPoint(width - 2, height - 2), HalfMix(lowerRight, background)}}};
}

} // namespace Widgets
