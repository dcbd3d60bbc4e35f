#include "notifier/ContentPanel.h"

#include "notifier/NotifierPanel.h"
#include "notifier/ShowInFuturePanel.h"
#include "widgets/ImageButton.h"

#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

ContentPanel::ContentPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos, const wxSize& size,
                           long style, const wxString& name)
    : wxPanel(parent, id, pos, size, style, name), m_notifierPanel(nullptr)
{
    m_outerSizer = new wxBoxSizer(wxVERTICAL);

    // Created first, so it comes first among the children for keyboard navigation.
    m_showInFuturePanel = new ShowInFuturePanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                                wxTAB_TRAVERSAL | wxBORDER_NONE, "panel");

    m_headerBitmap = wxXmlResource::Get()->LoadBitmap("Background");
    m_headerControl = new ImageButton(this, wxID_ANY, m_headerBitmap, wxDefaultPosition,
                                      wxDefaultSize, wxBORDER_NONE, "zelStaticBitmap");
    m_outerSizer->Add(m_headerControl, 0, 0, 0);
    m_outerSizer->Add(10, 10);

    m_innerSizer = new wxBoxSizer(wxVERTICAL);
    m_notifierPanel = new NotifierPanel(this, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                        wxTAB_TRAVERSAL, "FirstPanel");
    m_innerSizer->Add(m_notifierPanel, 1, wxEXPAND | wxALL, 6);
    m_innerSizer->Add(m_showInFuturePanel, 0, wxEXPAND | wxALL, 12);
    m_outerSizer->Add(m_innerSizer, 1, wxEXPAND, 0);

    SetSizerAndFit(m_outerSizer);
    m_outerSizer->SetSizeHints(this);
}

void ContentPanel::RefreshStatus()
{
    if (m_notifierPanel)
        m_notifierPanel->RefreshStatus();
}
