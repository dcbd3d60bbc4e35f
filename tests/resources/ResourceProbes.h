// Observations of toolkit state that the resource loaders change but do not expose.
#pragma once

#include <wx/log.h>

// Number of memory file-system handlers installed in the toolkit's file system.
int CountMemoryHandlers();

// While alive, counts warnings and errors logged on the main thread instead of printing them.
class LoggedProblems : public wxLog
{
public:
    LoggedProblems();
    ~LoggedProblems() override;
    int Count() const { return m_count; }

protected:
    void DoLogRecord(wxLogLevel level, const wxString& msg, const wxLogRecordInfo& info) override;

private:
    wxLog* m_previous;
    int m_count = 0;
};
