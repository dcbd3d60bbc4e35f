#include "tests/widgets/ProbedImageButton.h"

#include "tests/harness/WaitFor.h"

#include <wx/uiaction.h>
#include <wx/utils.h>

wxBitmap SolidBitmap(int width, int height, const wxColour& colour, int alpha)
{
    return wxBitmap(SolidImage(width, height, colour, alpha));
}

namespace
{

void MovePointerToScreen(const wxPoint& screen)
{
    wxUIActionSimulator simulator;
    simulator.MouseMove(screen);
    WaitFor([&] { return wxGetMousePosition() == screen; }, 2000);
    PumpEvents(60);
}

} // namespace

void ButtonTest::SetUp()
{
    FrameTest::SetUp();
    // Park the pointer off the frame so that no stray crossing event reaches the button.
    MovePointerToScreen(wxPoint(1200, 1000));
    m_panel = new wxPanel(m_frame);
    // The frame fits its only child to itself on its next size event; there may be none to come.
    m_frame->SendSizeEvent();
}

void ButtonTest::TearDown()
{
    if (m_button && m_button->HasCapture())
        m_button->ReleaseMouse();
    FrameTest::TearDown();
}

ProbedImageButton* ButtonTest::MakeButton(const wxBitmap& label, long style, const wxSize& size)
{
    m_button = new ProbedImageButton(m_panel, wxID_ANY, label, wxPoint(20, 20), size, style,
                                     "zelStaticBitmap");
    // A button of no size is never painted: waiting for its paint was three seconds lost.
    const bool painted = m_button->GetSize().GetWidth() > 0 && m_button->GetSize().GetHeight() > 0;
    WaitFor([this, painted]
            { return m_button->IsShownOnScreen() && (!painted || m_button->m_paints > 0); },
            3000);
    return m_button;
}

void ButtonTest::MovePointerTo(const wxPoint& client)
{
    MovePointerToScreen(m_button->ClientToScreen(client));
}

bool ButtonTest::Send(wxEventType type, bool leftDown)
{
    wxMouseEvent event(type);
    event.SetEventObject(m_button);
    event.SetId(m_button->GetId());
    event.SetLeftDown(leftDown);
    event.SetPosition(m_button->ScreenToClient(wxGetMousePosition()));
    return m_button->ProcessWindowEvent(event);
}

bool ButtonTest::PressWithRealPointer(const wxPoint& client)
{
    MovePointerTo(client);
    if (!WaitFor([&] { return m_button->PointerState() == 1; }))
        return false;
    wxUIActionSimulator().MouseDown();
    return WaitFor([&] { return m_button->PointerState() == 2 && m_button->HasCapture(); });
}
