// The geometry and colours of the image button's self-drawn face, as plain values: which bitmap
// and look a state shows, the colour set of a look, the gradient rows, the bevel edge points and
// the softened corners. The button's paint handler only draws what these return.
#pragma once

#include <wx/colour.h>
#include <wx/gdicmn.h>

#include <array>
#include <vector>

namespace Widgets
{

// Which of the button's bitmaps a rendering centres on its face.
enum class FaceBitmap
{
    Label,
    Hover,
    Pressed,
    Toggled,
    Disabled
};

// Which optional bitmaps are valid.
struct FaceBitmaps
{
    bool hover = false;
    bool pressed = false;
    bool toggled = false;
    bool disabled = false;
};

struct FaceLook
{
    FaceBitmap bitmap = FaceBitmap::Label;
    bool drawFace = false;    // draw the bevelled gradient face under the bitmap
    bool pressedLook = false; // use the pressed or toggled colour set
};

// The look of one rendering; `pointerState` is 0 normal, 1 hover, 2 pressed.
FaceLook ChooseFaceLook(bool enabled, bool toggled, bool autoDraw, int pointerState,
                        const FaceBitmaps& available);

// The system colours a face is made of.
struct SystemFaceColours
{
    wxColour activeBorder; // wxSYS_COLOUR_ACTIVEBORDER
    wxColour shadow;       // wxSYS_COLOUR_BTNSHADOW
    wxColour darkShadow;   // wxSYS_COLOUR_3DDKSHADOW
    wxColour face;         // wxSYS_COLOUR_BTNFACE
    wxColour light;        // wxSYS_COLOUR_3DLIGHT
};

// Reads the current system colours; needs the toolkit started.
SystemFaceColours CurrentSystemFaceColours();

struct FaceColours
{
    wxColour top;
    wxColour bottom;
    wxColour upperLeftEdge;
    wxColour lowerRightEdge;
};

// Raised without the pressed look; pressed with it; toggled with it while toggled on.
FaceColours ChooseFaceColours(bool pressedLook, bool toggled, const SystemFaceColours& system);

// Per channel (1 - s) * a + s * b, truncated and taken modulo 256; alpha is opaque.
wxColour LerpColour(const wxColour& a, const wxColour& b, double s);

// Per channel a / 2 + b / 2, truncated.
wxColour HalfMix(const wxColour& a, const wxColour& b);

// One horizontal line of the gradient: from (inset, y) up to, not including, (width - inset, y).
struct GradientRow
{
    int y;
    int inset;
    wxColour colour;
};

// The rows 1 .. h - 2 of a face h pixels high (none when h <= 2), fading quadratically from
// `top` to `bottom`.
std::vector<GradientRow> GradientRows(int height, const wxColour& top, const wxColour& bottom);

struct FacePoint
{
    wxPoint at;
    wxColour colour;
};

// The left and right bevel point of each row 1 .. h - 2 (none when h <= 2), left then right.
std::vector<FacePoint> BevelSidePoints(int width, int height, const wxColour& upperLeft,
                                       const wxColour& lowerRight);

// The four points that soften the rounded corners against the background: top right,
// bottom left, top left, bottom right.
std::array<FacePoint, 4> CornerPoints(int width, int height, const wxColour& upperLeft,
                                      const wxColour& lowerRight, const wxColour& background);

} // namespace Widgets
