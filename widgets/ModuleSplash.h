// A borderless, shaped, always-on-top splash window without a task-bar entry: the common image
// "Helper::ModuleSplash" with lines of text drawn to the right of its logo area, centred on the
// screen. It shows itself from the constructor, takes the mouse capture and closes itself at the
// first button press, key that types a character (or Escape or Return; not a modifier alone), loss
// of focus or activation, or timer tick, destroying itself. Create
// it on the heap and forget it; it is not modal. Main thread only.
#pragma once

#include <wx/arrstr.h>
#include <wx/colour.h>
#include <wx/dialog.h>
#include <wx/eventfilter.h>

#include <memory>

class wxActivateEvent;
class wxBitmap;
class wxCloseEvent;
class wxDC;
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
    // pixels apart at Scale(), in the type size FitPointSize chooses for them.
    ModuleSplash(wxWindowID id, const wxArrayString& lines);
    ~ModuleSplash() override;

    const wxArrayString& GetLines() const { return m_lines; }

    // How many times its 440 x 100 pixels the box is drawn: as much as the desktop's type is
    // larger than 10 points at 96 dots per inch, so that its text keeps the proportion of the
    // main window's. The picture and every distance grow with it.
    static double Scale();

    // The largest type size up to `largest` points (half of it at the least), in steps of one
    // point, at which the lines, 15 x `scale` pixels apart, keep at least one clear pixel row
    // between the glyphs of one line and the next. Measured on the lines themselves, so a script
    // with taller glyphs gets a smaller size.
    static double FitPointSize(const wxArrayString& lines, double largest = 12, double scale = 1);

    // Draws the splash: the picture at the top left (nothing for an invalid one), then each
    // non-empty line at x = 125, from y = -10 down in steps of 15 (each times `scale`), bold up
    // to the third line, in TextColourOn the picture.
    static void Draw(wxDC& dc, const wxBitmap& bitmap, const wxArrayString& lines, double pointSize,
                     double scale = 1);

    // Black or white, whichever keeps the larger contrast with every pixel of the picture right
    // of x = 125 x `scale`, where the lines go: the picture is the same under every theme, so
    // the theme's text colour may not read on it. Invalid for an invalid picture (the theme's
    // colour on the theme's background then).
    static wxColour TextColourOn(const wxBitmap& picture, double scale = 1);

private:
    // The window system grants the capture only to a window already on screen, which the one
    // taken in the constructor may not be yet: it is taken again once, at the first paint or
    // activation.
    void TakeCaptureOnScreen();

    void OnTimer(wxTimerEvent& event);
    void OnCloseWindow(wxCloseEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnMouseCaptureLost(wxMouseCaptureLostEvent& event);
    void OnKillFocus(wxFocusEvent& event);
    void OnActivate(wxActivateEvent& event);
    void OnChar(wxKeyEvent& event);
    void OnPaint(wxPaintEvent& event);

    // Sees every key of the application while the splash is open, wherever the window manager
    // has put the keyboard focus, as the mouse capture does for the buttons.
    class KeyFilter : public wxEventFilter
    {
    public:
        explicit KeyFilter(ModuleSplash* splash) : m_splash(splash) {}
        int FilterEvent(wxEvent& event) override;

    private:
        ModuleSplash* m_splash; // not owned; the filter lives and dies with it
    };

    std::unique_ptr<wxBitmap> m_bitmap; // the splash image; invalid if it could not be loaded
    wxArrayString m_lines;
    double m_scale;        // Scale(), taken once: the toolkit reads the desktop's once
    double m_pointSize;    // of every line, chosen once for them
    wxWindow* m_keyTarget; // empty child that holds the focus, so keys arrive
    KeyFilter m_keyFilter;
    bool m_captureTaken; // the capture was taken again once on screen

    wxDECLARE_EVENT_TABLE();
};
