#include "suite/WebLink.h"

#include "platform/Opener.h"

#include <wx/msgdlg.h>

bool TryOpenURL(const wxString& link)
{
    return Platform::OpenLink(link);
}

bool OpenURL(const wxString& link)
{
    if (TryOpenURL(link))
        return true;
    // Shown as it stands, in every language.
    wxMessageBox("Failed to open the URL", "Error", wxOK | wxICON_ERROR);
    return false;
}
