// The body of the main window: an introduction to the instrument, the status sentence, the call
// to action and the Launch or Download link. Owns the status refresh worker: there is exactly one
// current worker from construction on, and the destructor waits for it. Learns about the
// instrument and the suite from its host. Main thread only.
#pragma once

#include <wx/font.h>
#include <wx/panel.h>
#include <wx/string.h>

#include <cstdint>

class NotifierHost;
class StatusRefreshThread;
class wxHyperlinkCtrl;
class wxStaticText;
class zelMeridanButtonEvent;
class zelMeridanConnectionEvent;
class zelStatusUpdateEvent;

class NotifierPanel : public wxPanel
{
public:
    // `host` must outlive the panel.
    NotifierPanel(wxWindow* parent, NotifierHost& host, wxWindowID id, const wxPoint& pos,
                  const wxSize& size, long style, const wxString& name);
    ~NotifierPanel() override;

    // Shows a sentence just computed on the main thread, at once; does nothing when it is the
    // sentence already shown. Only the sentence is re-wrapped, and the window is laid out only
    // when the sentence's size changes what the content needs.
    void ShowStatus(const wxString& message);

    // Shows a freshly computed sentence, retires the current worker (waiting for it) and starts
    // the next one.
    void RefreshStatus();

    // Whether the status sentence changed since it was last taken (true for the first one);
    // taking it clears it.
    bool TakeStatusUnread();

    // Puts the keyboard focus on the status sentence, so that a screen reader speaks it.
    void FocusStatus();

    // Widens every text's wrapping by `extra` pixels (0: the window's default widths) and lays
    // the panel out again. The window gives the texts the width that larger type needs.
    void SetExtraWrapWidth(int extra);
    int GetExtraWrapWidth() const { return m_extraWrap; }

    // The widths the introduction and the two sentences are wrapped at now.
    int GetIntroductionWrap() const;
    int GetSentenceWrap() const;

    const wxStaticText* GetIntroductionText() const { return m_introductionText; }
    const wxStaticText* GetStatusText() const { return m_statusText; }
    const wxStaticText* GetCallToActionText() const { return m_callToActionText; }
    const wxHyperlinkCtrl* GetSuiteLink() const { return m_suiteLink; }

    // Says under the link why following it did nothing (empty: says nothing), wrapped like the
    // sentences, and lays the window out again.
    void ShowLinkProblem(const wxString& problem);
    // Hidden while there is nothing to say.
    const wxStaticText* GetLinkProblemText() const { return m_linkProblemText; }

private:
    // Makes the panel's least size follow its texts' wrapping.
    void UpdateLeastSize();
    // Shows the sentence of look `look` unless a later look's sentence is shown already.
    void ShowLook(const wxString& message, uint64_t look);
    // Sets the status text wrapped to the sentence width, from m_statusWraps when it was wrapped
    // so before.
    void SetStatusText(const wxString& message);

    void StartWorker();
    void RetireWorker();

    void OnInstrumentConnection(zelMeridanConnectionEvent& event);
    void OnStatusUpdate(zelStatusUpdateEvent& event);
    void OnInstrumentButton(zelMeridanButtonEvent& event);

    NotifierHost& m_host;             // not owned
    StatusRefreshThread* m_worker;    // owned; null only when it could not be started
    wxStaticText* m_introductionText; // child window
    wxStaticText* m_statusText;       // child window
    wxStaticText* m_callToActionText; // child window
    wxHyperlinkCtrl* m_suiteLink;     // child window
    wxStaticText* m_linkProblemText;  // child window
    wxString m_linkProblem;           // what it says before wrapping; empty when hidden
    wxString m_introduction;          // the texts before wrapping
    wxString m_shownStatus;
    wxString m_callToAction;
    // Every look at the instrument gets the next number, a worker's when it starts: a worker's
    // sentence that arrives after a later look's is older than what is shown, and is dropped.
    uint64_t m_lastLook = 0;
    uint64_t m_shownLook = 0;
    // The last two status sentences as wrapped, since a plug-in and an unplug alternate between
    // two: wrapping measures the text word by word.
    struct StatusWrap
    {
        wxString message;
        int width = -1;
        wxFont font;
        wxString lines;
    };
    StatusWrap m_statusWraps[2];
    int m_extraWrap = 0;        // pixels added to every wrap width
    bool m_statusUnread = true; // see TakeStatusUnread

    wxDECLARE_EVENT_TABLE();
};
