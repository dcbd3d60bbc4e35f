#include "notifier/NotifierPanel.h"

#include "app/AwarenessApp.h"
#include "app/WindowIds.h"
#include "instrument/MeridanButtonEvent.h"
#include "instrument/MeridanConnectionEvent.h"
#include "notifier/StatusMessage.h"
#include "notifier/StatusRefreshThread.h"
#include "notifier/StatusUpdateEvent.h"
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

NotifierPanel::NotifierPanel(wxWindow* parent, wxWindowID id, const wxPoint& pos,
                             const wxSize& size, long style, const wxString& name)
    : wxPanel(parent, id, pos, size, style, name), m_worker(nullptr)
{
    auto* sizer = new wxBoxSizer(wxVERTICAL);

    m_introduction = _("The ZEL Meridan, a color measurement device is the perfect solution for "
                       "calibrating your Ondrel driven device.");
    m_introductionText = MakeText(this, m_introduction, IntroductionWrap);
    sizer->Add(Gap, Gap);
    sizer->Add(m_introductionText, 0, wxLEFT, TextIndent);
    sizer->Add(Gap, Gap);

    m_shownStatus = ComputeStatusMessage();
    m_statusText =
        MakeText(this, m_shownStatus, SentenceWrap, new FocusableText(this, wxID_ANY, wxString()));
    sizer->Add(m_statusText, 0, wxLEFT, TextIndent);
    sizer->Add(Gap, Gap);

    m_callToAction = ComputeCallToAction();
    m_callToActionText = MakeText(this, m_callToAction, SentenceWrap);
    sizer->Add(m_callToActionText, 0, wxLEFT, TextIndent);
    sizer->Add(Gap, Gap);

    wxString suitePath;
    AwarenessApp* app = AwarenessApp::GetInstance();
    const bool installed = app && app->FindInstalledSuite(suitePath);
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
    // One change reaches here up to three times (the application's refresh, the connection
    // event, the worker's report): only a new sentence is laid out and painted.
    if (message == m_shownStatus)
        return;
    m_shownStatus = message;
    m_statusUnread = true;
    SetWrappedText(m_statusText, message, GetSentenceWrap());
    // No forced Update(): the label's new size would reach the screen in a second paint; the
    // toolkit's next frame paints the new size and the new text together.
    UpdateLeastSize();
    Layout();
    // A longer sentence may need a larger window: the main window fits itself to its content
    // whenever it is laid out.
    if (wxWindow* top = wxGetTopLevelParent(this); top && top != this)
        top->Layout();
    Refresh(true);
}

void NotifierPanel::SetExtraWrapWidth(int extra)
{
    if (extra == m_extraWrap)
        return;
    m_extraWrap = extra;
    SetWrappedText(m_introductionText, m_introduction, GetIntroductionWrap());
    SetWrappedText(m_statusText, m_shownStatus, GetSentenceWrap());
    SetWrappedText(m_callToActionText, m_callToAction, GetSentenceWrap());
    UpdateLeastSize();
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
    ShowStatus(ComputeStatusMessage());
    RetireWorker();
    StartWorker();
}

void NotifierPanel::StartWorker()
{
    m_worker = new StatusRefreshThread(this);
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
    ShowStatus(ComputeStatusMessage());
}

void NotifierPanel::OnStatusUpdate(zelStatusUpdateEvent& event)
{
    ShowStatus(event.GetMessage());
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
