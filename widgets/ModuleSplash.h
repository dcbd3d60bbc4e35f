// A borderless, shaped, always-on-top splash window without a task-bar entry: the common image
// "Helper::ModuleSplash" with lines of text drawn to the right of its logo area, centred on the
// screen. It shows itself from the constructor, takes the mouse capture and closes itself at the
// first button press, key, loss of focus or activation, or timer tick, destroying itself. Create
// it on the heap and forget it; it is not modal. Main thread only.
#pragma once

#include <wx/arrstr.h>
#include <wx/dialog.h>

#include <memory>

class wxActivateEvent;
class wxBitmap;
class wxCloseEvent;
class wxFocusEvent;
class wxKeyEvent;
class wxMouseCaptureLostEvent;
class wxMouseEvent;
class wxPaintEvent;
class wxTimerEvent;

class ModuleSplash : public wxDialog
{
public:
    // Keeps its own copy of `lines`: lines 1-3 are drawn bold, the rest in normal weight, 15
    // pixels apart.
    ModuleSplash(wxWindowID id, const wxArrayString& lines);
    ~ModuleSplash() override;

    const wxArrayString& GetLines() const { return m_lines; }

    // Where each line is drawn, and whether in bold; shared by painting and tests.
    static wxPoint GetLinePosition(size_t index);
    static bool IsLineBold(size_t index) { return index < 3; }

private:
    void OnTimer(wxTimerEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnMouseCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnPaint(wxPaintEvent& event);

    std::unique_ptr<wxBitmap> m_bitmap; // the splash image; invalid if it could not be loaded
    wxArrayString m_lines;

    wxDECLARE_EVENT_TABLE();
};
