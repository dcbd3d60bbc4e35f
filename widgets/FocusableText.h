// A static text that takes the keyboard focus when the program gives it, so that a screen reader
// speaks it when it gets the focus and again when it changes while focused; no caret or
// selection shows in it (Platform::MakeTextFocusable). Otherwise the toolkit's static text. Main
// thread only.
#pragma once

#include <wx/stattext.h>

class FocusableText : public wxStaticText
{
public:
    FocusableText(wxWindow* parent, wxWindowID id, const wxString& label,
                  const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
                  long style = 0);

    bool AcceptsFocus() const override { return true; }
    // Not in the Tab chain: the toolkit would make the text above it its label, and a screen
    // reader would then say that text instead of this one.
    bool AcceptsFocusFromKeyboard() const override { return false; }
};
