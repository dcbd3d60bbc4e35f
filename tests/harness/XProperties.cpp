/*
 * Runs xprop synchronously and joins its output lines; the state check is a plain substring search
 * in that text.
 */
#include "tests/harness/XProperties.h"

#include <wx/arrstr.h>
#include <wx/utils.h>

wxString ReadXProperties(const wxString& title, const wxString& property)
{
    // The toolkit splits the command itself, honouring the quotes; no shell runs.
    const wxString command = "xprop -name \"" + title + "\" " + property;
    wxArrayString output, errors;
    // wxEXEC_NOEVENTS keeps the toolkit from dispatching events during the wait, so handlers
    // cannot run in between.
    if (wxExecute(command, output, errors, wxEXEC_SYNC | wxEXEC_NOEVENTS) != 0)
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
