// A window whose text extent is a rule of the test's choosing (10 pixels per character unless
// told otherwise, 12 pixels high), recording every string it measures, in order. For the text
// fitting and wrapping tests, which must not depend on the fonts installed.
#pragma once

#include <wx/string.h>
#include <wx/window.h>

#include <functional>
#include <vector>

class wxFont;

class MeasuredWindow : public wxWindow
{
public:
    explicit MeasuredWindow(wxWindow* parent);

    std::function<int(const wxString&)> m_rule;
    mutable std::vector<wxString> m_measured;

protected:
    void DoGetTextExtent(const wxString& string, int* x, int* y, int* descent, int* externalLeading,
                         const wxFont*) const override;
};
