/*
 * Looks into the toolkit's process-wide state for the tests: one probe counts the installed memory
 * handlers, the other takes the place of the active log target for its lifetime and counts serious
 * messages.
 */
#include "tests/resources/ResourceProbes.h"

#include <wx/filesys.h>
#include <wx/fs_mem.h>

namespace
{

// The handler list is a protected static of the file system class.
class HandlerList : public wxFileSystem
{
public:
    static int CountMemoryHandlers()
    {
        int count = 0;
        for (auto node = m_Handlers.GetFirst(); node; node = node->GetNext())
            if (dynamic_cast<wxMemoryFSHandler*>(node->GetData()))
                ++count;
        return count;
    }
};

} // namespace

int CountMemoryHandlers()
{
    return HandlerList::CountMemoryHandlers();
}

LoggedProblems::LoggedProblems() : m_previous(wxLog::SetActiveTarget(this)) {}

LoggedProblems::~LoggedProblems()
{
    wxLog::SetActiveTarget(m_previous);
}

void LoggedProblems::DoLogRecord(wxLogLevel level, const wxString&, const wxLogRecordInfo&)
{
    // Lower levels are more severe, so this takes in errors as well as warnings.
    if (level <= wxLOG_Warning)
        ++m_count;
}
