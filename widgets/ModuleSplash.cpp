#include "widgets/ModuleSplash.h"

#include "platform/Accessibility.h"
#include "resources/CommonImages.h"
#include "widgets/Fonts.h"

#include <wx/app.h>
#include <wx/bitmap.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/frame.h>
#include <wx/region.h>
#include <wx/sizer.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <algorithm>
#include <cmath>

namespace
{

const long SplashStyle = wxBORDER_NONE | wxSTAY_ON_TOP | wxFRAME_SHAPED | wxFRAME_NO_TASKBAR;
const int TextLeft = 125;
const int FirstLineTop = -10;
const int LineHeight = 15;
const int BoldLines = 3;

// The rows a line's glyphs ink when it is drawn alone with its top at row 0, measured on a
// canvas with room above and below: first and last row, or an empty range (first > last).
struct InkRows
{
    int first;
    int last;
};

InkRows MeasureInkRows(const wxString& line, const wxFont& font)
{
    wxBitmap canvas(wxSize(1, 1));
    wxSize extent;
    {
        wxMemoryDC measure(canvas);
        measure.SetFont(font);
        extent = measure.GetTextExtent(line);
    }
    const int margin = std::max(LineHeight, extent.y);
    canvas = wxBitmap(std::max(extent.x, 1) + 4, extent.y + 2 * margin, 24);
    {
        wxMemoryDC dc(canvas);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        dc.SetFont(font);
        dc.SetTextForeground(*wxBLACK);
        dc.DrawText(line, 2, margin);
    }
    const wxImage image = canvas.ConvertToImage();
    InkRows rows{image.GetHeight(), -1};
    const unsigned char* data = image.GetData();
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        for (int x = 0; x < image.GetWidth(); ++x)
        {
            const unsigned char* pixel = data + 3 * (y * image.GetWidth() + x);
            if (pixel[0] != 255 || pixel[1] != 255 || pixel[2] != 255)
            {
                rows.first = std::min(rows.first, y - margin);
                rows.last = std::max(rows.last, y - margin);
                break;
            }
        }
    }
    return rows;
}

wxString FirstLine(const wxArrayString& lines)
{
    for (const wxString& line : lines)
    {
        if (!line.empty())
            return line;
    }
    return wxString();
}

// The non-empty lines, one after the other on one line.
wxString JoinedLines(const wxArrayString& lines)
{
    wxString joined;
    for (const wxString& line : lines)
    {
        if (line.empty())
            continue;
        if (!joined.empty())
            joined += ' ';
        joined += line;
    }
    return joined;
}

wxFont LineFont(size_t index, double pointSize)
{
    wxFont font = Helper::MakeFont(12, index < BoldLines ? wxFONTWEIGHT_BOLD : wxFONTWEIGHT_NORMAL);
    font.SetFractionalPointSize(pointSize);
    return font;
}

int Scaled(int pixels, double scale)
{
    return static_cast<int>(std::lround(pixels * scale));
}

// Relative luminance of a pixel, as contrast ratios are computed.
double Luminance(unsigned char red, unsigned char green, unsigned char blue)
{
    const auto linear = [](unsigned char channel)
    {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(red) + 0.7152 * linear(green) + 0.0722 * linear(blue);
}

// The splash picture at `scale`, in as many pixels as the window has (`device`, GDK_SCALE): drawn
// from the source at twice the size where the window has twice the pixels or more, since the
// plain one scaled up would be soft.
wxBitmap SplashPicture(double scale, double device)
{
    wxBitmap source;
    double sourceScale = 1;
    if (device >= 2)
    {
        source = Helper::GetCommonImage("Helper::ModuleSplash@2x");
        sourceScale = 2;
    }
    if (!source.IsOk())
    {
        source = Helper::GetCommonImage("Helper::ModuleSplash");
        sourceScale = 1;
        device = 1;
    }
    if (!source.IsOk())
        return source;
    wxImage image = source.ConvertToImage();
    const double pixels = scale * device / sourceScale;
    if (pixels != 1)
    {
        image.Rescale(Scaled(image.GetWidth(), pixels), Scaled(image.GetHeight(), pixels),
                      wxIMAGE_QUALITY_HIGH);
    }
    return wxBitmap(image, wxBITMAP_SCREEN_DEPTH, device);
}

// Any key closes the splash but a modifier or lock key pressed alone: that is the start of a
// shortcut or a change of mode, not a key meant for the box. A key the toolkit has no code for
// (AltGr and the like among them) counts as a modifier unless it types something.
bool ClosesTheSplash(const wxKeyEvent& event)
{
    switch (event.GetKeyCode())
    {
    case WXK_SHIFT:
    case WXK_ALT:
    case WXK_CONTROL:
    case WXK_WINDOWS_LEFT:
    case WXK_WINDOWS_RIGHT:
    case WXK_CAPITAL:
    case WXK_NUMLOCK:
    case WXK_SCROLL:
        return false;
    case WXK_NONE:
        return event.GetUnicodeKey() != WXK_NONE;
    default:
        return true;
    }
}

} // namespace

wxBEGIN_EVENT_TABLE(ModuleSplash, wxDialog)
    EVT_TIMER(wxID_ANY, ModuleSplash::OnTimer)
    EVT_CLOSE(ModuleSplash::OnCloseWindow)
    EVT_MOUSE_EVENTS(ModuleSplash::OnMouse)
    EVT_MOUSE_CAPTURE_LOST(ModuleSplash::OnMouseCaptureLost)
    EVT_KILL_FOCUS(ModuleSplash::OnKillFocus)
    EVT_ACTIVATE(ModuleSplash::OnActivate)
    EVT_ACTIVATE_APP(ModuleSplash::OnActivate)
    EVT_CHAR(ModuleSplash::OnChar)
    EVT_PAINT(ModuleSplash::OnPaint)
wxEND_EVENT_TABLE()

ModuleSplash::ModuleSplash(wxWindowID id, const wxArrayString& lines)
    : wxDialog(nullptr, id, wxString(), wxDefaultPosition, wxDefaultSize, SplashStyle,
               wxDialogNameStr),
      m_lines(lines), m_scale(Scale()),
      m_pointSize(FitPointSize(lines, Helper::DesktopPointSize(12), m_scale)), m_keyTarget(nullptr),
      m_keyFilter(this), m_captureTaken(false)
{
    m_bitmap = std::make_unique<wxBitmap>(SplashPicture(m_scale, GetContentScaleFactor()));
    wxSafeYield(nullptr);

    const wxSize size = m_bitmap->IsOk() ? wxSize(std::lround(m_bitmap->GetLogicalWidth()),
                                                  std::lround(m_bitmap->GetLogicalHeight()))
                                         : wxSize();
    if (m_bitmap->IsOk())
        SetClientSize(size);
    Centre(wxBOTH | wxCENTRE_ON_SCREEN);
    // The region of a picture in more pixels than the window would be too large; the picture is
    // opaque, so its region is its rectangle anyway.
    if (m_bitmap->IsOk())
        SetShape(m_bitmap->GetScaleFactor() == 1 ? wxRegion(*m_bitmap) : wxRegion(wxRect(size)));

    // The toolkit delivers keys to a window only through a child that has the focus.
    m_keyTarget = new wxWindow(this, wxID_ANY, wxPoint(0, 0), wxSize(0, 0));
    // The lines are drawn, not shown in controls: a screen reader gets them from the child
    // that holds the focus, so it reads them as the box opens.
    Platform::SetAccessibleRole(this, Platform::AccessibleRole::Dialog);
    Platform::SetAccessibleName(this, FirstLine(lines));
    Platform::SetAccessibleRole(m_keyTarget, Platform::AccessibleRole::Label);
    Platform::SetAccessibleName(m_keyTarget, JoinedLines(lines));
    // Without a sizer of its own, the toolkit would stretch a lone child over the whole window.
    SetSizer(new wxBoxSizer(wxVERTICAL));
    m_keyTarget->SetFocus();
    wxEvtHandler::AddFilter(&m_keyFilter);
    Show();
    Update();
    Raise();
    if (!HasCapture())
        CaptureMouse();
}

ModuleSplash::~ModuleSplash()
{
    wxEvtHandler::RemoveFilter(&m_keyFilter);
    // Destroyed without being closed, at the end of the program.
    if (HasCapture())
        ReleaseMouse();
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

double ModuleSplash::Scale()
{
    return Platform::TextScale() * Helper::DesktopPointSize(12) / 12;
}

double ModuleSplash::FitPointSize(const wxArrayString& lines, double largest, double scale)
{
    const int lineHeight = Scaled(LineHeight, scale);
    double size = largest;
    for (; size > largest / 2; size -= 1)
    {
        bool clear = true;
        bool aboveInked = false; // the line just above has glyphs
        int aboveLast = 0;       // its last inked row, from its own top
        for (size_t i = 0; i < lines.size() && clear; ++i)
        {
            const InkRows rows =
                lines[i].empty() ? InkRows{0, -1} : MeasureInkRows(lines[i], LineFont(i, size));
            const bool inked = rows.first <= rows.last;
            // This line starts lineHeight rows below the one above; one row between stays clear.
            if (inked && aboveInked && aboveLast + 1 >= rows.first + lineHeight)
                clear = false;
            aboveInked = inked;
            aboveLast = rows.last;
        }
        if (clear)
            return size;
    }
    return largest / 2;
}

wxColour ModuleSplash::TextColourOn(const wxBitmap& picture, double scale)
{
    if (!picture.IsOk())
        return wxColour();
    const wxImage image = picture.ConvertToImage();
    double darkest = 1, lightest = 0;
    for (int y = 0; y < image.GetHeight(); ++y)
    {
        for (int x = std::max(0, Scaled(TextLeft, scale * picture.GetScaleFactor()));
             x < image.GetWidth(); ++x)
        {
            const double l =
                Luminance(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
            darkest = std::min(darkest, l);
            lightest = std::max(lightest, l);
        }
    }
    // Black's worst contrast is with the darkest pixel, white's with the lightest.
    const double onBlack = (darkest + 0.05) / 0.05;
    const double onWhite = 1.05 / (lightest + 0.05);
    return onBlack >= onWhite ? *wxBLACK : *wxWHITE;
}

void ModuleSplash::Draw(wxDC& dc, const wxBitmap& bitmap, const wxArrayString& lines,
                        double pointSize, double scale)
{
    if (bitmap.IsOk())
    {
        dc.DrawBitmap(bitmap, 0, 0, true);
        dc.SetTextForeground(TextColourOn(bitmap, scale));
    }
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (i == 0 || i == BoldLines)
            dc.SetFont(LineFont(i, pointSize));
        if (!lines[i].empty())
            dc.DrawText(lines[i], Scaled(TextLeft, scale),
                        Scaled(FirstLineTop + LineHeight * static_cast<int>(i), scale));
    }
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
    else if (m_keyTarget && event.GetEventType() == wxEVT_ACTIVATE)
    {
        m_keyTarget->SetFocus();
        TakeCaptureOnScreen();
    }
    event.Skip();
}

void ModuleSplash::TakeCaptureOnScreen()
{
    if (m_captureTaken || !IsShownOnScreen())
        return;
    m_captureTaken = true;
    if (HasCapture())
        ReleaseMouse();
    CaptureMouse();
}

int ModuleSplash::KeyFilter::FilterEvent(wxEvent& event)
{
    const wxEventType type = event.GetEventType();
    if (type != wxEVT_KEY_DOWN && type != wxEVT_CHAR_HOOK)
        return Event_Skip;
    if (!ClosesTheSplash(static_cast<const wxKeyEvent&>(event)))
        return Event_Skip;
    // Closed, the splash lives on until the next idle time: a key typed meanwhile is the
    // program's again.
    if (wxTheApp && wxTheApp->IsScheduledForDestruction(m_splash))
        return Event_Skip;
    // The key closes the splash and goes no further: Return must not also close the window
    // that opened it.
    m_splash->Close(false);
    return Event_Processed;
}

void ModuleSplash::OnChar(wxKeyEvent& event)
{
    if (ClosesTheSplash(event))
        Close(false);
    event.Skip();
}

void ModuleSplash::OnPaint(wxPaintEvent&)
{
    wxPaintDC dc(this);
    Draw(dc, *m_bitmap, m_lines, m_pointSize, m_scale);
    TakeCaptureOnScreen();
}
