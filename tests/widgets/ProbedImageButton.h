// An image button that lets tests see its state, its buffer and how often it asked to be
// repainted and was painted, and a fixture that shows one on a panel with the pointer parked
// where the test puts it.
#pragma once

#include "widgets/ImageButton.h"

#include "tests/widgets/WidgetTestSupport.h"

#include <wx/panel.h>

class ProbedImageButton : public ImageButton
{
public:
    using ImageButton::ImageButton;

    void Refresh(bool eraseBackground = true, const wxRect* rect = nullptr) override
    {
        ++m_refreshes;
        ImageButton::Refresh(eraseBackground, rect);
    }

    int PointerState() const { return m_pointerState; }
    const wxBitmap* Buffer() const { return m_buffer.get(); }
    bool IsDirty() const { return m_dirty; }
    bool HasOwnBackground() const { return m_ownBackground; }

    int m_refreshes = 0;
    int m_paints = 0;

protected:
    void OnPaint(wxPaintEvent& event) override
    {
        ++m_paints;
        ImageButton::OnPaint(event);
    }
};

wxBitmap SolidBitmap(int width, int height, const wxColour& colour, int alpha = -1);

class ButtonTest : public FrameTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A button at (20, 20) on the frame's panel.
    ProbedImageButton* MakeButton(const wxBitmap& label, long style = wxBORDER_NONE,
                                  const wxSize& size = wxDefaultSize);

    // Moves the real pointer to a point in the button's client coordinates and lets the
    // crossing events it causes arrive.
    void MovePointerTo(const wxPoint& client);

    // Moves the real pointer to `client`, presses the real left button there and waits until
    // the button shows itself pressed and holds the capture; false when it does not.
    bool PressWithRealPointer(const wxPoint& client);

    // Sends a synthetic mouse event to the button; the pointer position it reads stays where
    // MovePointerTo put it.
    bool Send(wxEventType type, bool leftDown = false);

    wxPanel* m_panel = nullptr;
    ProbedImageButton* m_button = nullptr;
};
