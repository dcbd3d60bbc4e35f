/*
 * Routes wxWindow's text measuring through m_rule, so by default a five-character string measures
 * 50 by 12.
 */
#include "tests/widgets/MeasuredWindow.h"

MeasuredWindow::MeasuredWindow(wxWindow* parent)
    : wxWindow(parent, wxID_ANY),
      m_rule([](const wxString& s) { return 10 * static_cast<int>(s.length()); })
{
}

void MeasuredWindow::DoGetTextExtent(const wxString& string, int* x, int* y, int* descent,
                                     int* externalLeading, const wxFont*) const
{
    // Recorded even when the caller wants no width and m_rule isn't asked.
    m_measured.push_back(string);
    if (x)
        *x = m_rule(string);
    if (y)
        *y = 12;
    if (descent)
        *descent = 0;
    if (externalLeading)
        *externalLeading = 0;
}
