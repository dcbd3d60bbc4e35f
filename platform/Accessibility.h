// What a screen reader learns about a window beyond what the toolkit tells it: its role, a name
// and a description, and whether a static text can hold the keyboard focus so that the reader
// speaks it. On GTK through the window's ATK object; elsewhere the setters do nothing and the
// getters answer empty. Main thread only.
#pragma once

#include <wx/string.h>

class wxWindow;

namespace Platform
{

enum class AccessibleRole
{
    Link,   // a hyperlink
    Image,  // a picture
    Label,  // a static text
    Dialog, // a small window that tells something and goes
};

void SetAccessibleRole(wxWindow* window, AccessibleRole role);
void SetAccessibleName(wxWindow* window, const wxString& name);
void SetAccessibleDescription(wxWindow* window, const wxString& description);

// Lets a static text take the keyboard focus, as a dialog's message does, without showing a
// selection; a screen reader speaks it when it gets the focus and again when its name changes.
void MakeTextFocusable(wxWindow* text);

// What a screen reader sees: the role's name as the accessibility toolkit spells it ("link",
// "push button"), the name and the description.
wxString GetAccessibleRoleName(const wxWindow* window);
wxString GetAccessibleName(const wxWindow* window);
wxString GetAccessibleDescription(const wxWindow* window);

// Whether the reader is told that the window can be resized.
bool IsAccessibleResizable(const wxWindow* window);

// Runs the window's first accessible action ("click" for a link or a button), as a screen
// reader's user would; false when it has none or it fails.
bool DoAccessibleDefaultAction(wxWindow* window);

// How much larger than at 96 dots per inch the desktop draws type (GNOME's "Large text",
// GDK_DPI_SCALE): what a picture beside text must grow by to keep its proportion. 1 when the
// desktop does not say.
double TextScale();

} // namespace Platform
