#include "tests/harness/XProperties.h"

#include <wx/arrstr.h>
#include <wx/utils.h>

wxString ReadXProperties(const wxString& title, const wxString& property)
{
    const wxScopedCharBuffer titleText = title.utf8_str();
    const wxScopedCharBuffer propertyText = property.utf8_str();
    const char* const argv[] = {"xprop", "-name", titleText.data(), propertyText.data(), nullptr};
    wxArrayString output, errors;
    if (wxExecute(argv, output, errors, wxEXEC_SYNC | wxEXEC_NOEVENTS) != 0)
        return wxString();
    wxString text;
    for (const wxString& line : output)
        text << line << '\n';
    return text;
}

bool HasNetWmState(const wxString& title, const wxString& state)
{
    return ReadXProperties(title, "_NET_WM_STATE").Contains(state);
}
