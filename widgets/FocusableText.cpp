/*
 * Creates an ordinary wxStaticText, then passes the constructed control to
 * Platform::MakeTextFocusable.
 */
#include "widgets/FocusableText.h"

#include "platform/Accessibility.h"

FocusableText::FocusableText(wxWindow* parent, wxWindowID id, const wxString& label,
                             const wxPoint& pos, const wxSize& size, long style)
    : wxStaticText(parent, id, label, pos, size, style)
{
    Platform::MakeTextFocusable(this);
}
