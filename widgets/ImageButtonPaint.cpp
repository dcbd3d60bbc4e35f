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

void ImageButton::Render(const wxSize& size)
{
    const int w = size.x;
    const int h = size.y;

    Widgets::FaceBitmaps available;
    available.hover = m_bitmapHover.IsOk();
    available.pressed = m_bitmapPressed.IsOk();
    available.toggled = m_bitmapToggled.IsOk();
    available.disabled = m_bitmapDisabled.IsOk();
    const Widgets::FaceLook look =
        Widgets::ChooseFaceLook(IsEnabled(), m_toggled, m_autoDraw, m_pointerState, available);

    const wxBitmap* chosen = &m_bitmapLabel;
    switch (look.bitmap)
    {
    case Widgets::FaceBitmap::Label:
        break;
    case Widgets::FaceBitmap::Hover:
        chosen = &m_bitmapHover;
        break;
    case Widgets::FaceBitmap::Pressed:
        chosen = &m_bitmapPressed;
        break;
    case Widgets::FaceBitmap::Toggled:
        chosen = &m_bitmapToggled;
        break;
    case Widgets::FaceBitmap::Disabled:
        chosen = &m_bitmapDisabled;
        break;
    }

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
    {
        // Every line and point of the face sits on whole pixels: anti-aliasing would blend the
        // line ends and the rounded corners with what lies beside them.
        if (wxGraphicsContext* context = dc.GetGraphicsContext())
            context->SetAntialiasMode(wxANTIALIAS_NONE);
        dc.SetBrush(wxBrush(colours.top));
        dc.SetPen(FacePen(background));
        dc.DrawRoundedRectangle(0, 0, w, h, 4.0);
        for (const Widgets::GradientRow& row :
             Widgets::GradientRows(h, colours.top, colours.bottom))
        {
            dc.SetPen(FacePen(row.colour));
            dc.DrawLine(row.inset, row.y, w - row.inset, row.y);
        }
    }

    if (chosen->IsOk())
        dc.DrawBitmap(*chosen, (w - chosen->GetWidth()) / 2, (h - chosen->GetHeight()) / 2, true);

    if (look.drawFace)
    {
        dc.SetPen(FacePen(colours.upperLeftEdge));
        dc.DrawLine(3, 0, w - 3, 0);
        for (const Widgets::FacePoint& point :
             Widgets::BevelSidePoints(w, h, colours.upperLeftEdge, colours.lowerRightEdge))
        {
            dc.SetPen(FacePen(point.colour));
            dc.DrawPoint(point.at);
        }
        dc.SetPen(FacePen(colours.lowerRightEdge));
        dc.DrawLine(3, h - 1, w - 3, h - 1);
        for (const Widgets::FacePoint& point :
             Widgets::CornerPoints(w, h, colours.upperLeftEdge, colours.lowerRightEdge, background))
        {
            dc.SetPen(FacePen(point.colour));
            dc.DrawPoint(point.at);
        }
    }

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
