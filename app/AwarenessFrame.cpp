#include "app/AwarenessFrame.h"

#include "app/AboutBox.h"
#include "app/AwarenessApp.h"
#include "app/FramePlacement.h"
#include "notifier/ContentPanel.h"
#include "notifier/NotifierPanel.h"
#include "notifier/ShowInFuturePanel.h"
#include "notifier/WindowIds.h"
#include "platform/WindowPlacement.h"
#include "platform/WindowPresenter.h"
#include "suite/SuiteCatalogue.h"
#include "suite/SuiteLauncher.h"
#include "suite/WebLink.h"

#include <wx/accel.h>
#include <wx/hyperlink.h>
#include <wx/intl.h>
#include <wx/menu.h>

#include <algorithm>
#include <vector>

namespace
{

const long FrameStyle =
    wxCAPTION | wxSYSTEM_MENU | wxMINIMIZE_BOX | wxCLOSE_BOX | wxSTAY_ON_TOP | wxCLIP_CHILDREN;

} // namespace

wxBEGIN_EVENT_TABLE(AwarenessFrame, wxFrame)
    EVT_MENU(wxID_EXIT, AwarenessFrame::OnExitCommand)
    EVT_CLOSE(AwarenessFrame::OnCloseWindow)
    EVT_HYPERLINK(WindowIds::ID_SUITE_LINK, AwarenessFrame::OnSuiteLink)
    EVT_BUTTON(WindowIds::ID_CLOSE, AwarenessFrame::OnCloseButton)
    EVT_KEY_DOWN(AwarenessFrame::OnKeyDown)
    // Key presses go to the focused control, not to the frame: the hook sees them first.
    EVT_CHAR_HOOK(AwarenessFrame::OnKeyDown)
    EVT_MENU(wxID_ABOUT, AwarenessFrame::OnAbout)
    EVT_SIZE(AwarenessFrame::OnSize)
    EVT_MOVE(AwarenessFrame::OnMove)
    EVT_MENU_OPEN(AwarenessFrame::OnMenuOpen)
    EVT_MENU_CLOSE(AwarenessFrame::OnMenuClose)
    EVT_ACTIVATE(AwarenessFrame::OnActivate)
wxEND_EVENT_TABLE()

AwarenessFrame::AwarenessFrame(AwarenessApp* app, const wxString& title, const wxPoint& pos,
                               const wxSize& size)
    : wxFrame(nullptr, wxID_ANY, title, pos, size, FrameStyle, wxFrameNameStr), m_app(app),
      m_contentPanel(nullptr), m_centreDirection(0)
{
    CreateContent();

    auto* helpMenu = new wxMenu;
    helpMenu->Append(wxID_ABOUT, _("&About ") + "ZEL Meridan", _("Show about dialog"),
                     wxITEM_NORMAL);
    auto* menuBar = new wxMenuBar;
    const wxString helpTitle = _("&Help");
    menuBar->Append(helpMenu, helpTitle);
#ifdef __WXMAC__
    wxApp::s_macHelpMenuTitleName = helpTitle;
#endif
    SetMenuBar(menuBar);

    // The desktop's usual Quit shortcut, without a menu item of its own.
    wxAcceleratorEntry quit(wxACCEL_CTRL, 'Q', wxID_EXIT);
    SetAcceleratorTable(wxAcceleratorTable(1, &quit));

    // The menu bar sits inside the window here, so the content size is fixed on the client area
    // rather than on the whole window; the menu bar has just taken its height from it.
    m_fittedSize = wxDefaultSize;
    FitToContent();
}

AwarenessFrame::~AwarenessFrame()
{
    if (m_app)
        m_app->ForgetMainWindow(this);
}

void AwarenessFrame::CreateContent()
{
    SetMaxClientSize(GetContentSize());
    SetMinClientSize(GetContentSize());
    m_contentPanel = new ContentPanel(this, *m_app, wxID_ANY, wxPoint(0, 0), GetContentSize(),
                                      wxTAB_TRAVERSAL, "panel");
    SetBackgroundColour(wxNullColour);
    Layout();
    Refresh(true);
}

bool AwarenessFrame::Layout()
{
    FitToContent();
    // Not the frame's own layout, which stretches its child over the client area: done while
    // the window was minimised, it left the content cut once the window came back.
    return m_contentPanel && m_contentPanel->Layout();
}

void AwarenessFrame::FitToContent()
{
    if (!m_contentPanel || m_fitting)
        return;
    m_fitting = true;
    const wxSize size = m_contentPanel->FitToContent(GetContentSize());
    if (size != m_fittedSize)
    {
        // Never a least size above the largest: widen the bounds first, then close them.
        const wxSize old = m_fittedSize.IsFullySpecified() ? m_fittedSize : size;
        SetMaxClientSize(wxSize(std::max(old.x, size.x), std::max(old.y, size.y)));
        SetMinClientSize(size);
        SetMaxClientSize(size);
        SetClientSize(size);
        m_contentPanel->SetSize(wxRect(wxPoint(0, 0), size));
        m_fittedSize = size;
    }
    m_fitting = false;
}

void AwarenessFrame::RefreshStatus()
{
    if (!m_contentPanel)
        return;
    m_contentPanel->RefreshStatus();
    m_contentPanel->GetShowInFuturePanel()->ReadSetting();
    // An active window gets no activation when it is brought forward.
    if (IsActive())
        PresentStatus();
}

void AwarenessFrame::PresentStatus()
{
    NotifierPanel* notifier = m_contentPanel ? m_contentPanel->GetNotifierPanel() : nullptr;
    if (notifier && notifier->TakeStatusUnread())
        notifier->FocusStatus();
}

void AwarenessFrame::OnActivate(wxActivateEvent& event)
{
    // A new status sentence is what the window came forward to say: it gets the focus, as a
    // dialog's message does, and a screen reader speaks it. After the toolkit has given the
    // focus back to the control that last had it.
    if (event.GetActive())
        CallAfter(&AwarenessFrame::PresentStatus);
    // The user's window on another display may have changed the choice since.
    if (event.GetActive() && m_contentPanel)
        m_contentPanel->GetShowInFuturePanel()->ReadSetting();
    event.Skip();
}

void AwarenessFrame::HideAndClose()
{
    Show(false);
    Close(false);
}

void AwarenessFrame::OnExitCommand(wxCommandEvent&)
{
    Close(false);
}

void AwarenessFrame::OnCloseWindow(wxCloseEvent&)
{
    // A connection event still queued must not refresh and show the window again.
    if (m_app)
        m_app->MainWindowClosing(this);
    Show(false);
    Destroy();
}

void AwarenessFrame::OnSuiteLink(wxHyperlinkEvent&)
{
    // A link that opened nothing keeps the window, which says why under it: closing would leave
    // the user with nothing and no word.
    wxString problem;
    wxString suitePath;
    if (m_app && m_app->FindInstalledSuite(suitePath))
    {
        if (!OpenApplication(suitePath))
            // TRANSLATORS: shown under the Launch link when the installed suite could not be
            // started (a damaged or half-finished install); the window stays open.
            problem = _("Ondrel Chromaset could not be started. Installing it again may help.");
    }
    else
    {
        const wxString page = SuiteProductPageUrl();
        // Said in the window in the user's language, rather than in an error box that the
        // window, above all others, may hide.
        if (!TryOpenURL(page))
        {
            // TRANSLATORS: shown under the Download link when no web browser could be started;
            // %s is the address of the product page, for the user to open by hand.
            const wxString format = _("No web browser could be started. The page is at %s");
            problem = wxString::Format(format, page);
        }
    }
    if (problem.empty())
        HideAndClose();
    else if (m_contentPanel)
        m_contentPanel->GetNotifierPanel()->ShowLinkProblem(problem);
}

void AwarenessFrame::OnCloseButton(wxCommandEvent&)
{
    HideAndClose();
}

void AwarenessFrame::OnMenuOpen(wxMenuEvent& event)
{
    m_menuOpen = true;
    event.Skip();
}

void AwarenessFrame::OnMenuClose(wxMenuEvent& event)
{
    m_menuOpen = false;
    event.Skip();
}

void AwarenessFrame::OnKeyDown(wxKeyEvent& event)
{
    const int key = event.GetKeyCode();
    // An open menu has the keyboard: Return there chooses (or dismisses) in the menu.
    if (m_menuOpen || (key != WXK_RETURN && key != WXK_NUMPAD_ENTER))
    {
        event.Skip();
        return;
    }
    // Return on a link follows it, as everywhere on the desktop; the link's own handling then
    // ends the program as every dismissal does.
    NotifierPanel* notifier = m_contentPanel ? m_contentPanel->GetNotifierPanel() : nullptr;
    wxHyperlinkCtrl* link =
        notifier ? const_cast<wxHyperlinkCtrl*>(notifier->GetSuiteLink()) : nullptr;
    if (link && wxWindow::FindFocus() == link)
        link->SendEvent();
    else
        HideAndClose();
}

void AwarenessFrame::DoCentre(int direction)
{
    m_centreDirection = direction;
    const wxRect area = Platform::UserWorkArea();
    if (direction != wxBOTH || area.IsEmpty())
    {
        wxFrame::DoCentre(direction);
        return;
    }
    if (!Platform::CentreWhenMapped(*this, area))
        Move(CentredFrame(GetSize(), area).GetTopLeft());
}

void AwarenessFrame::ComeToUser()
{
    Platform::MoveToCurrentWorkspace(*this);
    if (!m_centreDirection || !IsShown())
        return;
    const std::vector<wxRect> areas = Platform::MonitorWorkAreas();
    const wxRect frame = GetRect();
    const int holding = AreaHolding(areas, frame);
    // Its monitor gone, the window manager may have left it anywhere, or partly on another.
    if (holding < 0)
        DoCentre(m_centreDirection);
    else if (!areas[size_t(holding)].Contains(frame))
        Move(KeptWhole(frame, areas[size_t(holding)]).GetTopLeft());
}

void AwarenessFrame::OnMove(wxMoveEvent& event)
{
    // Only the place: the size that goes with it is the one the last size event saw.
    m_frame.SetPosition(GetPosition());
    event.Skip();
}

void AwarenessFrame::KeepPlace()
{
    const wxRect before = m_frame;
    const wxSize clientBefore = m_clientSize;
    m_frame = GetRect();
    m_clientSize = GetClientSize();
    if (!m_centreDirection || Platform::UpdatePendingCentre(*this))
        return;
    // The same content in new decorations: the window manager placed the frame around it.
    if (m_clientSize == clientBefore || before.IsEmpty() || !IsShownOnScreen())
        return;
    // The frame's size of the last event may be newer than its client size: the frame it had is
    // the client size it had in the decorations it has.
    const wxRect previous(before.GetTopLeft(), clientBefore + (m_frame.GetSize() - m_clientSize));
    const std::vector<wxRect> areas = Platform::MonitorWorkAreas();
    const int holding = AreaHolding(areas, previous);
    if (holding < 0)
        return;
    const wxRect& area = areas[size_t(holding)];
    const wxRect place = IsCentredOn(previous, area)
                             ? CentredFrame(m_frame.GetSize(), area)
                             : KeptWhole(wxRect(before.GetTopLeft(), m_frame.GetSize()), area);
    if (place.GetTopLeft() != m_frame.GetTopLeft())
    {
        // Mapped but not yet painted, a moved window shows as one blank frame: paint it first.
        Update();
        Move(place.GetTopLeft());
        m_frame = place;
    }
}

void AwarenessFrame::OnSize(wxSizeEvent& event)
{
    KeepPlace();
    // Decorations drawn inside the window take their room from the content, which the size was
    // worked out for without them: grow the window by what they took.
    const wxSize wanted = m_fittedSize.IsFullySpecified() ? m_fittedSize : GetContentSize();
    const wxSize missing = wanted - GetClientSize();
    if ((missing.x > 0 || missing.y > 0) && Platform::HasClientSideDecorations(*this))
    {
        const wxSize grow(std::max(missing.x, 0), std::max(missing.y, 0));
        SetMaxSize(GetMaxSize() + grow);
        SetMinSize(GetMinSize() + grow);
        SetSize(GetSize() + grow);
    }
    event.Skip();
}

void AwarenessFrame::OnAbout(wxCommandEvent&)
{
    ShowAboutBox();
}
