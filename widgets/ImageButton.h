// A bitmap button drawn by the system itself: it shows one of five bitmaps by state (normal,
// pointer over it, pressed, toggled on, disabled), makes its disabled bitmap by fading the normal
// one towards its background colour, tracks the pointer with mouse capture like a push button and
// sends wxEVT_BUTTON when a press is released over it. With wxBU_AUTODRAW it paints a bevelled
// gradient face for states that have no bitmap of their own. Every rendering goes through an
// owned off-screen buffer; a state change only marks the buffer dirty and asks for a refresh.
// The button never takes keyboard focus. Main thread only.
//
// The program shows only a label bitmap; the other bitmaps, auto-draw, the toggled state and
// assignment are the control's interface for other users.
#pragma once

#include <wx/bitmap.h>
#include <wx/colour.h>
#include <wx/control.h>
#include <wx/event.h>

#include <memory>

namespace Widgets
{
enum class FaceBitmap;
}

class ImageButton : public wxControl
{
public:
    // wxBU_AUTODRAW in `style` switches auto-draw on and replaces any border with wxBORDER_NONE.
    ImageButton(wxWindow* parent, wxWindowID id, const wxBitmap& label,
                const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                long style = 0, const wxString& name = wxASCII_STR(wxControlNameStr));
    ~ImageButton() override;

    // A toolkit window cannot be duplicated; assignment copies the bitmaps and flags of another
    // button onto this one and resets the pointer state and the buffer.
    ImageButton(const ImageButton&) = delete;
    ImageButton& operator=(const ImageButton& other);

    // Also takes the pointer state from where the pointer is now (hover or normal) and abandons
    // a press under way.
    bool Enable(bool enable = true) override;
    bool AcceptsFocus() const override { return false; }
    bool SetBackgroundColour(const wxColour& colour) override;

    virtual void SetAutoDraw(bool autoDraw);
    virtual bool GetAutoDraw() const { return m_autoDraw; }

    virtual wxBitmap GetBitmapLabel() const { return m_bitmapLabel; }
    virtual wxBitmap GetBitmapHover() const { return m_bitmapHover; }
    virtual wxBitmap GetBitmapPressed() const { return m_bitmapPressed; }
    virtual wxBitmap GetBitmapToggled() const { return m_bitmapToggled; }
    virtual wxBitmap GetBitmapDisabled() const { return m_bitmapDisabled; }

    // Also regenerates the disabled bitmap unless one was set explicitly.
    virtual void SetBitmapLabel(const wxBitmap& bitmap);
    virtual void SetBitmapHover(const wxBitmap& bitmap);
    virtual void SetBitmapPressed(const wxBitmap& bitmap);
    virtual void SetBitmapToggled(const wxBitmap& bitmap);
    // From now on the disabled bitmap is never regenerated.
    virtual void SetBitmapDisabled(const wxBitmap& bitmap);

    virtual void SetToggled(bool toggled);
    virtual bool IsToggled() const { return m_toggled; }

    virtual bool Disable();

    // The source faded towards `colour`: factor 1 keeps it, 0 gives the colour, alpha is kept.
    // When the source is invalid or cannot be faded the result shares the source.
    static wxBitmap FadeBitmap(const wxBitmap& source, const wxColour& colour, float factor);

protected:
    wxSize DoGetBestSize() const override;

    // Virtual so that a subclass can replace them; the static event table dispatches to them.
    virtual void OnSysColourChanged(wxSysColourChangedEvent& event);
    virtual void OnEraseBackground(wxEraseEvent& event);
    virtual void OnMove(wxMoveEvent& event);
    virtual void OnPaint(wxPaintEvent& event);
    virtual void OnMouse(wxMouseEvent& event);
    virtual void OnKillFocus(wxFocusEvent& event);
    virtual void OnMouseCaptureLost(wxMouseCaptureLostEvent& event);

    // Marks the buffer dirty and refreshes the whole window.
    void Repaint();

    wxBitmap m_bitmapLabel;             // normal bitmap
    wxBitmap m_bitmapHover;             // pointer over the button; invalid until set
    wxBitmap m_bitmapPressed;           // pressed; invalid until set
    wxBitmap m_bitmapToggled;           // toggled on in auto-draw mode; invalid until set
    wxBitmap m_bitmapDisabled;          // disabled; faded from the label unless set explicitly
    std::unique_ptr<wxBitmap> m_buffer; // last rendering, client sized; null before first paint
    bool m_explicitDisabled = false;    // SetBitmapDisabled was called: never regenerate
    bool m_ownBackground = false;       // a background colour was set; never reset
    bool m_dirty = true;                // the buffer must be re-rendered at the next paint
    bool m_toggled = false;             // toggled on; independent of the pointer state
    bool m_autoDraw = false;            // draw a face for states without a bitmap of their own
    int m_pointerState = 0;             // 0 normal, 1 hover, 2 pressed

private:
    void RegenerateDisabled();
    // Stores a new pointer state, repainting only when the shown bitmap can change.
    void ChangePointerState(int state);
    bool PointerInside() const;
    void SendClick();
    // The bitmap of this kind (the label for FaceBitmap::Label).
    const wxBitmap& FaceBitmap(Widgets::FaceBitmap which) const;
    // Renders state and bitmaps into the buffer, which is `size` pixels large.
    void Render(const wxSize& size);
    void FillWithParentBackground(wxDC& dc, const wxSize& size);

    wxDECLARE_EVENT_TABLE();
};
