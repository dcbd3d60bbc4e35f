#include "widgets/ModuleSplash.h"

#include "resources/CommonImages.h"
#include "widgets/Fonts.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/frame.h>
#include <wx/region.h>
#include <wx/timer.h>
#include <wx/utils.h>

namespace
{

const long SplashStyle = wxBORDER_NONE | wxSTAY_ON_TOP | wxFRAME_SHAPED | wxFRAME_NO_TASKBAR;
const int TextLeft = 125;
const int FirstLineTop = -10;
const int LineHeight = 15;
const int FontSize = 12;

} // namespace

wxBEGIN_EVENT_TABLE(ModuleSplash, wxDialog) EVT_TIMER(wxID_ANY, ModuleSplash::OnTimer)
    EVT_CLOSE(ModuleSplash::OnCloseWindow) EVT_MOUSE_EVENTS(ModuleSplash::OnMouse)
        EVT_MOUSE_CAPTURE_LOST(ModuleSplash::OnMouseCaptureLost)
            EVT_KILL_FOCUS(ModuleSplash::OnKillFocus) EVT_ACTIVATE(ModuleSplash::OnActivate)
                EVT_ACTIVATE_APP(ModuleSplash::OnActivate) EVT_CHAR(ModuleSplash::OnChar)
                    EVT_PAINT(ModuleSplash::OnPaint) wxEND_EVENT_TABLE()

                        ModuleSplash::ModuleSplash(wxWindowID id, const wxArrayString& lines)
    : wxDialog(nullptr, id, wxString(), wxDefaultPosition, wxDefaultSize, SplashStyle,
               wxDialogNameStr),
      m_lines(lines)
{
    m_bitmap = std::make_unique<wxBitmap>(Helper::GetCommonImage("Helper::ModuleSplash"));
    wxSafeYield(nullptr);

    if (m_bitmap->IsOk())
        SetClientSize(m_bitmap->GetWidth(), m_bitmap->GetHeight());
    Centre(wxBOTH | wxCENTRE_ON_SCREEN);
    if (m_bitmap->IsOk())
        SetShape(wxRegion(*m_bitmap));

    SetFocus();
    Show();
    Update();
    Raise();
    if (!HasCapture())
        CaptureMouse();
}

ModuleSplash::~ModuleSplash()
{
    if (wxTheApp)
    {
        if (wxWindow* top = wxTheApp->GetTopWindow(); top && top != this)
        {
            top->SetFocus();
            top->Raise();
        }
    }
    Hide();
}

wxPoint ModuleSplash::GetLinePosition(size_t index)
{
    return wxPoint(TextLeft, FirstLineTop + LineHeight * static_cast<int>(index));
}

void ModuleSplash::OnTimer(wxTimerEvent&)
{
    Close(true);
}

void ModuleSplash::OnCloseWindow(wxCloseEvent&)
{
    if (HasCapture())
        ReleaseMouse();
    Destroy();
}

void ModuleSplash::OnMouse(wxMouseEvent& event)
{
    if (event.ButtonDown() || event.ButtonDClick())
        Close(false);
    event.Skip();
}

void ModuleSplash::OnMouseCaptureLost(wxMouseCaptureLostEvent&)
{
    // Another window took the pointer: the user has moved on.
    Close(false);
}

void ModuleSplash::OnKillFocus(wxFocusEvent& event)
{
    Close(false);
    event.Skip();
}

void ModuleSplash::OnActivate(wxActivateEvent& event)
{
    if (!event.GetActive())
        Close(false);
    event.Skip();
}

void ModuleSplash::OnChar(wxKeyEvent& event)
{
    Close(false);
    event.Skip();
}

void ModuleSplash::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    if (m_bitmap->IsOk())
        dc.DrawBitmap(*m_bitmap, 0, 0, true);
    dc.SetFont(Helper::MakeFont(FontSize, wxFONTWEIGHT_BOLD));
    for (size_t i = 0; i < m_lines.size(); ++i)
    {
        if (i == 3)
            dc.SetFont(Helper::MakeFont(FontSize, wxFONTWEIGHT_NORMAL));
        if (!m_lines[i].empty())
            dc.DrawText(m_lines[i], GetLinePosition(i));
    }
}
