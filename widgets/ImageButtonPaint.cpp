// The image button's painting: render into the buffer when dirty, then copy the buffer out.
#include "widgets/ImageButton.h"

#include "widgets/ButtonFace.h"

#include <wx/brush.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/event.h>
#include <wx/graphics.h>
#include <wx/pen.h>
#include <wx/window.h>

namespace
{

// One pixel wide, ending where the line ends: a round cap would reach half a pixel beyond.
wxPen FacePen(const wxColour& colour)
{
    wxPen pen(colour, 1, wxPENSTYLE_SOLID);
    pen.SetCap(wxCAP_BUTT);
    return pen;
}

} // namespace

void ImageButton::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    if (!IsShown())
        return;

    const wxSize size = GetClientSize();
    if (size.x <= 0 || size.y <= 0)
    {
        // Nothing can be shown; the next paint at a real size makes the buffer.
        m_buffer.reset();
        m_dirty = true;
        return;
    }
    if (!m_buffer || !m_buffer->IsOk() || m_buffer->GetSize() != size)
    {
        m_buffer = std::make_unique<wxBitmap>(size.x, size.y, wxBITMAP_SCREEN_DEPTH);
        m_dirty = true;
    }
    if (!m_buffer->IsOk())
        return;

    if (m_dirty)
        Render(size);
    dc.DrawBitmap(*m_buffer, 0, 0, false);
}

namespace
{

// The face under the bitmap: a rounded rectangle filled row by row with the gradient. Every line
// and point of the face sits on whole pixels: anti-aliasing would blend the line ends and the
// rounded corners with what lies beside them.
void DrawFaceBody(wxDC& dc, const wxSize& size, const Widgets::FaceColours& colours,
                  const wxColour& background)
{
    if (wxGraphicsContext* context = dc.GetGraphicsContext())
        context->SetAntialiasMode(wxANTIALIAS_NONE);
    dc.SetBrush(wxBrush(colours.top));
    dc.SetPen(FacePen(background));
    dc.DrawRoundedRectangle(0, 0, size.x, size.y, 4.0);
    for (const Widgets::GradientRow& row :
         Widgets::GradientRows(size.y, colours.top, colours.bottom))
    {
        dc.SetPen(FacePen(row.colour));
        dc.DrawLine(row.inset, row.y, size.x - row.inset, row.y);
    }
}

template <typename Points> void DrawPoints(wxDC& dc, const Points& points)
{
    for (const Widgets::FacePoint& point : points)
    {
        dc.SetPen(FacePen(point.colour));
        dc.DrawPoint(point.at);
    }
}

// The bevel over the bitmap: top and bottom edges, the sides and the corners.
void DrawFaceEdges(wxDC& dc, const wxSize& size, const Widgets::FaceColours& colours,
                   const wxColour& background)
{
    const int w = size.x;
    const int h = size.y;
    dc.SetPen(FacePen(colours.upperLeftEdge));
    dc.DrawLine(3, 0, w - 3, 0);
    DrawPoints(dc, Widgets::BevelSidePoints(w, h, colours.upperLeftEdge, colours.lowerRightEdge));
    dc.SetPen(FacePen(colours.lowerRightEdge));
    dc.DrawLine(3, h - 1, w - 3, h - 1);
    DrawPoints(
        dc, Widgets::CornerPoints(w, h, colours.upperLeftEdge, colours.lowerRightEdge, background));
}

} // namespace

const wxBitmap& ImageButton::FaceBitmap(Widgets::FaceBitmap which) const
{
    switch (which)
    {
    case Widgets::FaceBitmap::Hover:
        return m_bitmapHover;
    case Widgets::FaceBitmap::Pressed:
        return m_bitmapPressed;
    case Widgets::FaceBitmap::Toggled:
        return m_bitmapToggled;
    case Widgets::FaceBitmap::Disabled:
        return m_bitmapDisabled;
    default:
        return m_bitmapLabel;
    }
}

void ImageButton::Render(const wxSize& size)
{
    Widgets::FaceBitmaps available;
    available.hover = m_bitmapHover.IsOk();
    available.pressed = m_bitmapPressed.IsOk();
    available.toggled = m_bitmapToggled.IsOk();
    available.disabled = m_bitmapDisabled.IsOk();
    const Widgets::FaceLook look =
        Widgets::ChooseFaceLook(IsEnabled(), m_toggled, m_autoDraw, m_pointerState, available);
    const wxBitmap& chosen = FaceBitmap(look.bitmap);

    const wxColour background = GetBackgroundColour();
    wxMemoryDC dc(*m_buffer);
    if (m_ownBackground || look.drawFace)
    {
        dc.SetBackground(wxBrush(background));
        dc.Clear();
    }
    else
    {
        FillWithParentBackground(dc, size);
    }

    const Widgets::FaceColours colours = Widgets::ChooseFaceColours(
        look.pressedLook, m_toggled, Widgets::CurrentSystemFaceColours());
    if (look.drawFace)
        DrawFaceBody(dc, size, colours, background);
    if (chosen.IsOk())
        dc.DrawBitmap(chosen, (size.x - chosen.GetWidth()) / 2, (size.y - chosen.GetHeight()) / 2,
                      true);
    if (look.drawFace)
        DrawFaceEdges(dc, size, colours, background);

    m_dirty = false;
    dc.SelectObject(wxNullBitmap);
}

namespace
{

// The colour that actually shows behind a child: windows without a colour of their own paint
// nothing here and let their parent show through, up to the top-level window's theme colour.
wxColour VisibleBackgroundColour(wxWindow* window)
{
    while (!window->UseBackgroundColour() && !window->IsTopLevel() && window->GetParent())
        window = window->GetParent();
    return window->GetBackgroundColour();
}

} // namespace

void ImageButton::FillWithParentBackground(wxDC& dc, const wxSize& size)
{
    // The paint context here cannot hand back what is already on screen, so the parent's
    // appearance is rebuilt instead: the colour that shows through it, then whatever its own
    // erase handler paints (a background bitmap, a gradient), drawn in the parent's coordinates.
    wxWindow* parent = GetParent();
    dc.SetBackground(wxBrush(parent ? VisibleBackgroundColour(parent) : GetBackgroundColour()));
    dc.Clear();
    if (!parent)
        return;

    const wxPoint origin = GetPosition();
    dc.SetDeviceOrigin(-origin.x, -origin.y);
    dc.SetClippingRegion(origin, size);
    wxEraseEvent erase(parent->GetId(), &dc);
    erase.SetEventObject(parent);
    parent->GetEventHandler()->ProcessEvent(erase);
    dc.DestroyClippingRegion();
    dc.SetDeviceOrigin(0, 0);
}
