#include "notifier/ContentPanel.h"

#include "notifier/NotifierPanel.h"
#include "notifier/ShowInFuturePanel.h"
#include "platform/Accessibility.h"
#include "widgets/ImageButton.h"
#include "widgets/ImagePixels.h"

#include <wx/sizer.h>
#include <wx/xrc/xmlres.h>

#include <algorithm>

namespace
{

// The header picture at `width`: its background runs on across a window made wider than it.
wxBitmap WidenedHeader(const wxBitmap& picture, int width)
{
    if (width <= picture.GetWidth())
        return picture;
    return wxBitmap(Widgets::ExtendRight(picture.ConvertToImage(), width));
}

} // namespace

ContentPanel::ContentPanel(wxWindow* parent, NotifierHost& host, wxWindowID id, const wxPoint& pos,
                           const wxSize& size, long style, const wxString& name)
    : wxPanel(parent, id, pos, size, style, name), m_notifierPanel(nullptr)
{
    m_outerSizer = new wxBoxSizer(wxVERTICAL);

    m_showInFuturePanel =
        new ShowInFuturePanel(this, host, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                              wxTAB_TRAVERSAL | wxBORDER_NONE, "panel");

    m_headerBitmap = wxXmlResource::Get()->LoadBitmap("Background");
    m_headerControl = new ImageButton(this, wxID_ANY, m_headerBitmap, wxDefaultPosition,
                                      wxDefaultSize, wxBORDER_NONE, "zelStaticBitmap");
    Platform::SetAccessibleRole(m_headerControl, Platform::AccessibleRole::Image);
    Platform::SetAccessibleName(m_headerControl, "ZEL Meridan");
    m_outerSizer->Add(m_headerControl, 0, 0, 0);
    m_outerSizer->Add(10, 10);

    m_innerSizer = new wxBoxSizer(wxVERTICAL);
    m_notifierPanel = new NotifierPanel(this, host, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                        wxTAB_TRAVERSAL, "FirstPanel");
    m_innerSizer->Add(m_notifierPanel, 1, wxEXPAND | wxALL, 6);
    m_innerSizer->Add(m_showInFuturePanel, 0, wxEXPAND | wxALL, 12);
    m_outerSizer->Add(m_innerSizer, 1, wxEXPAND, 0);
    // Tab goes down the window as it reads: the sentences and the link, then the row below.
    m_showInFuturePanel->MoveAfterInTabOrder(m_notifierPanel);

    SetSizerAndFit(m_outerSizer);
    m_outerSizer->SetSizeHints(this);
}

void ContentPanel::RefreshStatus()
{
    if (m_notifierPanel)
        m_notifierPanel->RefreshStatus();
}

wxSize ContentPanel::FitToContent(const wxSize& least)
{
    // Wider wrapping leaves fewer lines: the first width whose height keeps the window's
    // proportions, found by halving, since the height only falls as the width grows.
    m_notifierPanel->SetExtraWrapWidth(0);
    // The header follows the width chosen; only its picture's own width counts here.
    const int narrowest = std::max({least.x, m_innerSizer->CalcMin().x,
                                    m_headerBitmap.IsOk() ? m_headerBitmap.GetWidth() : 0});
    auto heightAt = [&](int width)
    {
        m_notifierPanel->SetExtraWrapWidth(width - least.x);
        return m_outerSizer->CalcMin().y;
    };
    auto fits = [&](int width)
    { return static_cast<long>(heightAt(width)) * least.x <= static_cast<long>(least.y) * width; };
    int low = narrowest;
    int high = narrowest * 3;
    if (!fits(low))
    {
        while (low + 1 < high)
        {
            const int middle = (low + high) / 2;
            if (fits(middle))
                high = middle;
            else
                low = middle;
        }
        low = high;
    }
    const int width = std::max(low, m_innerSizer->CalcMin().x);
    heightAt(width);
    if (m_headerBitmap.IsOk())
    {
        const wxBitmap header = WidenedHeader(m_headerBitmap, width);
        if (header.GetWidth() != m_headerControl->GetBitmapLabel().GetWidth())
        {
            m_headerControl->SetBitmapLabel(header);
            m_headerControl->SetMinSize(header.GetSize());
        }
    }
    return wxSize(width, std::max(least.y, m_outerSizer->CalcMin().y));
}
