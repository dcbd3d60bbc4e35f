/*
 * Keeps the button's state and turns mouse events into clicks; drawing waits for the next paint.
 * OnMouse works out a new pointer state from the event and the old state, and ChangePointerState
 * stores it and decides whether the picture changes. The setters store their value and call
 * Repaint when it can show. Mouse capture spans a press, so the release is seen even outside the
 * window. The generated disabled bitmap depends on the label and the background colour, so a
 * change to either makes it again.
 */
#include "widgets/ImageButton.h"

#include "widgets/ImagePixels.h"

#include <wx/anybutton.h>
#include <wx/image.h>
#include <wx/utils.h>

#include <algorithm>

namespace
{

// The bitmap a pointer state shows when auto-draw is off: a state without a bitmap of its own
// falls back to the next lower one, so moving between them changes nothing on screen.
int ShownPointerBitmap(int state, bool hasHover, bool hasPressed)
{
    // With a hover bitmap but no pressed one, states 1 and 2 both give 1, so pressing under the
    // pointer needs no repaint.
    if (state == 1)
        return hasHover ? 1 : 0;
    if (state == 2)
        return hasPressed ? 2 : (hasHover ? 1 : 0);
    return 0;
}

long ToolkitStyle(long style)
{
    // The border bits must be cleared before wxBORDER_NONE is added, or two border styles would be
    // set at once.
    if (style & wxBU_AUTODRAW)
        return (style & ~(wxBU_AUTODRAW | wxBORDER_MASK)) | wxBORDER_NONE;
    return style;
}

} // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(ImageButton, wxControl)
    EVT_SYS_COLOUR_CHANGED(ImageButton::OnSysColourChanged)
    EVT_ERASE_BACKGROUND(ImageButton::OnEraseBackground)
    EVT_PAINT(ImageButton::OnPaint)
    EVT_MOVE(ImageButton::OnMove)
    EVT_LEFT_DOWN(ImageButton::OnMouse)
    EVT_LEFT_UP(ImageButton::OnMouse)
    EVT_LEFT_DCLICK(ImageButton::OnMouse)
    EVT_MIDDLE_DOWN(ImageButton::OnMouse)
    EVT_MIDDLE_UP(ImageButton::OnMouse)
    EVT_MIDDLE_DCLICK(ImageButton::OnMouse)
    EVT_RIGHT_DOWN(ImageButton::OnMouse)
    EVT_RIGHT_UP(ImageButton::OnMouse)
    EVT_RIGHT_DCLICK(ImageButton::OnMouse)
    EVT_MOTION(ImageButton::OnMouse)
    EVT_ENTER_WINDOW(ImageButton::OnMouse)
    EVT_LEAVE_WINDOW(ImageButton::OnMouse)
    EVT_MOUSEWHEEL(ImageButton::OnMouse)
    EVT_KILL_FOCUS(ImageButton::OnKillFocus)
    EVT_MOUSE_CAPTURE_LOST(ImageButton::OnMouseCaptureLost)
wxEND_EVENT_TABLE();
// clang-format on

ImageButton::ImageButton(wxWindow* parent, wxWindowID id, const wxBitmap& label, const wxPoint& pos,
                         const wxSize& size, long style, const wxString& name)
    : m_autoDraw((style & wxBU_AUTODRAW) != 0)
{
    // The base class was default-constructed, so the window exists only from here on. ToolkitStyle
    // drops the auto-draw bit, which is why m_autoDraw is taken from the original style.
    wxControl::Create(parent, id, pos, size, ToolkitStyle(style), wxDefaultValidator, name);
    SetCanFocus(false);
    ImageButton::SetBitmapLabel(label);
    // Comes after the label is set: default dimensions are filled in from the best size, which is
    // measured from the bitmaps.
    SetInitialSize(size);
}

ImageButton::~ImageButton()
{
    // The toolkit must not be left with a capture on a window that is gone.
    if (HasCapture())
        ReleaseMouse();
}

ImageButton& ImageButton::operator=(const ImageButton& other)
{
    if (this == &other)
        return *this;
    m_bitmapHover = other.m_bitmapHover;
    m_bitmapPressed = other.m_bitmapPressed;
    m_bitmapToggled = other.m_bitmapToggled;
    m_explicitDisabled = other.m_explicitDisabled;
    // A generated bitmap is not copied; SetBitmapLabel below makes a new one with this button's
    // own background colour.
    if (other.m_explicitDisabled)
        m_bitmapDisabled = other.m_bitmapDisabled;
    m_ownBackground = other.m_ownBackground;
    m_toggled = other.m_toggled;
    m_autoDraw = other.m_autoDraw;
    m_pointerState = 0;
    m_buffer.reset();
    m_dirty = true;
    // Last, because it relies on the fields above: m_explicitDisabled decides whether to fade, and
    // m_autoDraw and the bitmaps decide the best size.
    SetBitmapLabel(other.m_bitmapLabel);
    return *this;
}

bool ImageButton::Enable(bool enable)
{
    const bool result = wxControl::Enable(enable);
    // A disabled window gets no enter or leave events, so the state it had is stale by now, and
    // a press under way ends without a click.
    if (HasCapture())
        ReleaseMouse();
    // Leaving state 2 is what drops the press: a later button-up sends a click only if it finds
    // the state still at 2.
    ChangePointerState(PointerInside() ? 1 : 0);
    // Needed even when the pointer state stays the same, since ChangePointerState does not look at
    // whether the button is enabled.
    Repaint();
    return result;
}

bool ImageButton::Disable()
{
    const bool result = Enable(false);
    Repaint();
    return result;
}

bool ImageButton::SetBackgroundColour(const wxColour& colour)
{
    const bool changed = wxControl::SetBackgroundColour(colour);
    // From then on Render clears the buffer to this colour instead of rebuilding what the parent
    // shows.
    if (changed)
        m_ownBackground = true;
    RegenerateDisabled();
    Repaint();
    return changed;
}

void ImageButton::SetAutoDraw(bool autoDraw)
{
    if (autoDraw == m_autoDraw)
        return;
    m_autoDraw = autoDraw;
    // Setting the same label again discards the cached best size, which auto-draw enlarges, and
    // repaints.
    SetBitmapLabel(m_bitmapLabel);
}

void ImageButton::SetBitmapLabel(const wxBitmap& bitmap)
{
    m_bitmapLabel = bitmap;
    RegenerateDisabled();
    InvalidateBestSize();
    Repaint();
}

void ImageButton::SetBitmapHover(const wxBitmap& bitmap)
{
    m_bitmapHover = bitmap;
    InvalidateBestSize();
    if (m_pointerState == 1)
        Repaint();
}

void ImageButton::SetBitmapPressed(const wxBitmap& bitmap)
{
    m_bitmapPressed = bitmap;
    InvalidateBestSize();
    if (m_pointerState == 2)
        Repaint();
}

void ImageButton::SetBitmapToggled(const wxBitmap& bitmap)
{
    m_bitmapToggled = bitmap;
    InvalidateBestSize();
    if (m_toggled)
        Repaint();
}

void ImageButton::SetBitmapDisabled(const wxBitmap& bitmap)
{
    m_explicitDisabled = true;
    m_bitmapDisabled = bitmap;
    InvalidateBestSize();
    if (m_pointerState == 0 && !IsEnabled())
        Repaint();
}

void ImageButton::SetToggled(bool toggled)
{
    if (toggled == m_toggled)
        return;
    m_toggled = toggled;
    Repaint();
}

wxBitmap ImageButton::FadeBitmap(const wxBitmap& source, const wxColour& colour, float factor)
{
    // Each failure hands back the source, so a valid bitmap never turns into an invalid one; an
    // invalid source stays invalid.
    if (!source.IsOk())
        return source;
    const wxImage faded = Widgets::FadeImage(source.ConvertToImage(), colour, factor);
    if (!faded.IsOk())
        return source;
    const wxBitmap result(faded);
    return result.IsOk() ? result : source;
}

wxSize ImageButton::DoGetBestSize() const
{
    wxSize best(0, 0);
    // Width and height are maximised separately, so a change of state does not alter the size: a
    // 20x10 label and a 16x24 hover bitmap give 20x24, or 24x30 with auto-draw. Without a valid
    // bitmap the result is 0x0 before that margin.
    for (const wxBitmap* bitmap :
         {&m_bitmapLabel, &m_bitmapDisabled, &m_bitmapHover, &m_bitmapPressed})
    {
        if (bitmap->IsOk())
        {
            best.x = std::max(best.x, bitmap->GetWidth());
            best.y = std::max(best.y, bitmap->GetHeight());
        }
    }
    if (m_autoDraw)
        best += wxSize(4, 6);
    // The cached size stays in use until InvalidateBestSize, so code that changes a bitmap must
    // call that.
    CacheBestSize(best);
    return best;
}

void ImageButton::Repaint()
{
    // Both steps are needed: without the flag, the paint that follows would copy out the old
    // buffer.
    m_dirty = true;
    Refresh(true, nullptr);
}

void ImageButton::RegenerateDisabled()
{
    // Factor 0.5 becomes weight 128, an even mix: a channel of 200 on a background of 240 gives
    // 220.
    if (!m_explicitDisabled)
        m_bitmapDisabled = FadeBitmap(m_bitmapLabel, GetBackgroundColour(), 0.5f);
}

void ImageButton::OnSysColourChanged(wxSysColourChangedEvent& event)
{
    // The background colour may follow the system theme, and the fade was mixed with the old one.
    RegenerateDisabled();
    Repaint();
    event.Skip();
}

void ImageButton::OnEraseBackground(wxEraseEvent&)
{
    // Swallowed: everything is drawn from the buffer, so erasing would only flicker.
}

void ImageButton::OnMove(wxMoveEvent& event)
{
    // What lies behind the button has changed.
    Repaint();
    event.Skip();
}

void ImageButton::OnKillFocus(wxFocusEvent& event)
{
    event.Skip();
}

bool ImageButton::PointerInside() const
{
    // Asks for the current pointer position instead of using an event's, so Enable can call it
    // too. The far edges are exclusive: a width of 30 accepts 0 to 29.
    const wxPoint at = ScreenToClient(wxGetMousePosition());
    const wxSize size = GetSize();
    return at.x >= 0 && at.y >= 0 && at.x < size.x && at.y < size.y;
}

void ImageButton::SendClick()
{
    wxCommandEvent click(wxEVT_BUTTON, GetId());
    InitCommandEvent(click);
    // The handlers run before this returns, so during a normal click m_pointerState still reads 2.
    Command(click);
}

void ImageButton::OnMouse(wxMouseEvent& event)
{
    const int before = m_pointerState;
    int state = before;
    const wxEventType type = event.GetEventType();

    if (IsEnabled())
    {
        if (type == wxEVT_ENTER_WINDOW)
        {
            // Coming back with the button held resumes a press that began here; without the
            // capture the press began elsewhere and counts as hover only.
            state = event.LeftIsDown() && HasCapture() ? 2 : 1;
        }
        else if (type == wxEVT_LEAVE_WINDOW)
        {
            state = 0;
        }
        else if (type == wxEVT_LEFT_DOWN)
        {
            if (!HasCapture())
                CaptureMouse();
            state = 2;
        }
        else if (type == wxEVT_LEFT_UP)
        {
            // Released before the click is sent, so that a handler which opens a window does not
            // run with the pointer still captured.
            if (HasCapture())
                ReleaseMouse();
            // State 2 means the press began here and the pointer has not been dragged off;
            // releasing outside sends nothing.
            if (before == 2)
                SendClick();
            state = PointerInside() ? 1 : 0;
        }
        else if (type == wxEVT_LEFT_DCLICK)
        {
            // The second press of a quick pair arrives as this event in place of a button-down, so
            // its click is sent here. State 1 keeps the following button-up from sending another:
            // down, up, double-click, up makes two clicks.
            SendClick();
            state = 1;
        }
        else if (event.LeftIsDown() && HasCapture())
        {
            // During a captured press the position decides: dragging off gives 0, coming back
            // gives 2 again.
            const bool inside = PointerInside();
            if (before == 0 && inside)
                state = 2;
            else if (before != 0 && !inside)
                state = 0;
        }
    }
    else if (type == wxEVT_LEAVE_WINDOW)
    {
        // While disabled, leaving is the only mouse event that changes the state.
        state = 0;
    }

    ChangePointerState(state);
    event.Skip();
}

void ImageButton::OnMouseCaptureLost(wxMouseCaptureLostEvent&)
{
    // Another window took the pointer mid-press: the press is abandoned without a click.
    ChangePointerState(0);
}

void ImageButton::ChangePointerState(int state)
{
    if (state == m_pointerState)
        return;
    const int old = m_pointerState;
    m_pointerState = state;
    const bool hover = m_bitmapHover.IsOk();
    const bool pressed = m_bitmapPressed.IsOk();
    // ShownPointerBitmap describes only the mode without auto-draw, so with auto-draw each change
    // of state repaints.
    if (m_autoDraw ||
        ShownPointerBitmap(old, hover, pressed) != ShownPointerBitmap(state, hover, pressed))
        Repaint();
}
