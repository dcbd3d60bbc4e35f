#include "notifier/NotifierPanel.h"

#include "instrument/MeridanButtonEvent.h"
#include "instrument/MeridanConnectionEvent.h"
#include "notifier/NotifierHost.h"
#include "notifier/StatusMessage.h"
#include "notifier/StatusRefreshThread.h"
#include "notifier/StatusUpdateEvent.h"
#include "notifier/WindowIds.h"
#include "platform/Accessibility.h"
#include "suite/SuiteCatalogue.h"
#include "widgets/FocusableText.h"
#include "widgets/Fonts.h"
#include "widgets/PlainLink.h"
#include "widgets/TextWrapping.h"

#include <wx/hyperlink.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include <utility>

namespace
{

const int IntroductionWrap = 400;
const int SentenceWrap = 410;
const int TextIndent = 15;
const int LinkIndent = 30;
const int Gap = 10;

// The toolkit's own wrapping breaks only at spaces, which leaves Japanese and Chinese sentences
// running past the window's edge; the label is set as text, so an "&" in a serial number shows.
// A screen reader gets the text as written: the wrapping's line breaks would reach a braille
// display.
void SetWrappedText(wxStaticText* control, const wxString& text, int wrap)
{
    control->SetLabelText(Widgets::WrapText(control, text, wrap));
    Platform::SetAccessibleName(control, text);
}

wxStaticText* MakeText(wxWindow* parent, const wxString& text, int wrap,
                       wxStaticText* control = nullptr)
{
    if (!control)
        control =
            new wxStaticText(parent, wxID_ANY, wxString(), wxDefaultPosition, wxDefaultSize, 0);
    control->SetFont(Helper::MakeDesktopFont(10, wxFONTWEIGHT_NORMAL));
    SetWrappedText(control, text, wrap);
    return control;
}

} // namespace

wxBEGIN_EVENT_TABLE(NotifierPanel, wxPanel)
    EVT_MERIDAN_CONNECTION(NotifierPanel::OnInstrumentConnection)
    EVT_STATUS_UPDATE(NotifierPanel::OnStatusUpdate)
    EVT_MERIDAN_BUTTON(NotifierPanel::OnInstrumentButton)
wxEND_EVENT_TABLE()

NotifierPanel::NotifierPanel(wxWindow* parent, NotifierHost& host, wxWindowID id,
                             const wxPoint& pos, const wxSize& size, long style,
                             const wxString& name)
    : wxPanel(parent, id, pos, size, style, name), m_host(host), m_worker(nullptr)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    m_introduction = _("The ZEL Meridan, a color measurement device is the perfect solution for "
                       "calibrating your Ondrel driven device.");
    m_introductionText = MakeText(this, m_introduction, IntroductionWrap);
    sizer->Add(Gap, Gap);
    sizer->Add(m_introductionText, 0, wxLEFT, TextIndent);
    sizer->Add(Gap, Gap);

    m_shownStatus = ComputeStatusMessage(m_host);
    m_shownLook = ++m_lastLook;
    m_statusText =
        MakeText(this, m_shownStatus, SentenceWrap, new FocusableText(this, wxID_ANY, wxString()));
    sizer->Add(m_statusText, 0, wxLEFT, TextIndent);
    sizer->Add(Gap, Gap);

    m_callToAction = ComputeCallToAction(m_host);
    m_callToActionText = MakeText(this, m_callToAction, SentenceWrap);
    sizer->Add(m_callToActionText, 0, wxLEFT, TextIndent);
    sizer->Add(Gap, Gap);

    wxString suitePath;
    const bool installed = m_host.FindInstalledSuite(suitePath);
    const long linkStyle = wxBORDER_NONE | wxHL_ALIGN_LEFT;
    if (installed)
    {
        m_suiteLink = new PlainLink(this, WindowIds::ID_SUITE_LINK, _("Launch Ondrel Chromaset."),
                                    suitePath, wxDefaultPosition, wxDefaultSize, linkStyle);
    }
    else
    {
        m_suiteLink =
            new PlainLink(this, WindowIds::ID_SUITE_LINK, _("Download Ondrel Chromaset."),
                          SuiteProductPageUrl(), wxDefaultPosition, wxDefaultSize, linkStyle);
    }
    // Named by its own words and described by the sentence that leads to it; a native link
    // reads as a push button named after the text above it.
    Platform::SetAccessibleRole(m_suiteLink, Platform::AccessibleRole::Link);
    Platform::SetAccessibleName(m_suiteLink, m_suiteLink->GetLabel());
    Platform::SetAccessibleDescription(m_suiteLink, m_callToAction);
    sizer->Add(m_suiteLink, 0, wxLEFT, LinkIndent);

    // Hidden until following the link fails; a hidden item takes no room.
    m_linkProblemText = MakeText(this, wxString(), SentenceWrap);
    m_linkProblemText->Hide();
    sizer->Add(m_linkProblemText, 0, wxLEFT | wxTOP, TextIndent);

    SetSizerAndFit(sizer);
    sizer->SetSizeHints(this);

    StartWorker();
}

NotifierPanel::~NotifierPanel()
{
    RetireWorker();
}

void NotifierPanel::ShowStatus(const wxString& message)
{
    ShowLook(message, ++m_lastLook);
}

void NotifierPanel::ShowLook(const wxString& message, uint64_t look)
{
    if (look < m_shownLook)
        return;
    m_shownLook = look;
    // One change reaches here up to three times (the application's refresh, the connection
    // event, the worker's report): only a new sentence is laid out and painted.
    if (message == m_shownStatus)
        return;
    m_shownStatus = message;
    m_statusUnread = true;
    const wxSize before = m_statusText->GetSize();
    SetStatusText(message);
    // The label repaints itself; nothing else moves unless its size changed. No forced Update():
    // the toolkit's next frame paints the new text, and a new size with it.
    const wxSize after = m_statusText->GetBestSize();
    if (after == before)
        return;
    const wxSize room = GetSize();
    const wxSize least = GetMinSize();
    UpdateLeastSize();
    const wxSize now = GetMinSize();
    // With room to spare before and after, at the default wrapping, the panel's needs did not
    // decide the window's size and do not now: only the controls below the sentence move.
    // Otherwise the window may need another size, and it fits itself to its content whenever it
    // is laid out.
    const bool spare = least.x < room.x && least.y < room.y && now.x < room.x && now.y < room.y;
    wxWindow* top = wxGetTopLevelParent(this);
    if (!spare || m_extraWrap != 0)
    {
        if (top && top != this)
        {
            top->Layout();
            return;
        }
    }
    Layout();
}

void NotifierPanel::SetStatusText(const wxString& message)
{
    const int width = GetSentenceWrap();
    const wxFont font = m_statusText->GetFont();
    StatusWrap* wrap = nullptr;
    for (StatusWrap& known : m_statusWraps)
    {
        if (known.width == width && known.message == message && known.font == font)
            wrap = &known;
    }
    if (!wrap)
    {
        // The older of the two makes room.
        std::swap(m_statusWraps[0], m_statusWraps[1]);
        wrap = &m_statusWraps[1];
        *wrap = {message, width, font, Widgets::WrapText(m_statusText, message, width)};
    }
    else if (wrap == &m_statusWraps[0])
    {
        std::swap(m_statusWraps[0], m_statusWraps[1]);
        wrap = &m_statusWraps[1];
    }
    m_statusText->SetLabelText(wrap->lines);
    Platform::SetAccessibleName(m_statusText, message);
}

void NotifierPanel::SetExtraWrapWidth(int extra)
{
    if (extra == m_extraWrap)
        return;
    m_extraWrap = extra;
    SetWrappedText(m_introductionText, m_introduction, GetIntroductionWrap());
    SetStatusText(m_shownStatus);
    SetWrappedText(m_callToActionText, m_callToAction, GetSentenceWrap());
    SetWrappedText(m_linkProblemText, m_linkProblem, GetSentenceWrap());
    UpdateLeastSize();
}

void NotifierPanel::ShowLinkProblem(const wxString& problem)
{
    if (problem == m_linkProblem)
        return;
    m_linkProblem = problem;
    SetWrappedText(m_linkProblemText, problem, GetSentenceWrap());
    m_linkProblemText->Show(!problem.empty());
    UpdateLeastSize();
    Layout();
    if (wxWindow* top = wxGetTopLevelParent(this); top && top != this)
        top->Layout();
    Refresh(true);
}

void NotifierPanel::UpdateLeastSize()
{
    // What the parent lays out by; the parent sets the size itself.
    SetMinSize(GetSizer()->GetMinSize());
}

int NotifierPanel::GetIntroductionWrap() const
{
    return IntroductionWrap + m_extraWrap;
}

int NotifierPanel::GetSentenceWrap() const
{
    return SentenceWrap + m_extraWrap;
}

void NotifierPanel::RefreshStatus()
{
    ShowStatus(ComputeStatusMessage(m_host));
    RetireWorker();
    StartWorker();
}

void NotifierPanel::StartWorker()
{
    m_worker = new StatusRefreshThread(this, m_host, ++m_lastLook);
    if (m_worker->Create() != wxTHREAD_NO_ERROR || m_worker->Run() != wxTHREAD_NO_ERROR)
    {
        // The cycle stops until the next refresh.
        delete m_worker;
        m_worker = nullptr;
    }
}

void NotifierPanel::RetireWorker()
{
    if (!m_worker)
        return;
    m_worker->SetOwner(nullptr);
    // Delete() would not join a worker that has already ended; Wait() always does.
    m_worker->Wait();
    delete m_worker;
    m_worker = nullptr;
}

void NotifierPanel::OnInstrumentConnection(zelMeridanConnectionEvent&)
{
    ShowStatus(ComputeStatusMessage(m_host));
}

void NotifierPanel::OnStatusUpdate(zelStatusUpdateEvent& event)
{
    ShowLook(event.GetMessage(), event.GetLook());
}

void NotifierPanel::OnInstrumentButton(zelMeridanButtonEvent&) {}

bool NotifierPanel::TakeStatusUnread()
{
    const bool unread = m_statusUnread;
    m_statusUnread = false;
    return unread;
}

void NotifierPanel::FocusStatus()
{
    m_statusText->SetFocus();
}
