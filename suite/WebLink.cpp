#include "suite/WebLink.h"

#include "platform/Opener.h"

#include <wx/msgdlg.h>

void OpenURL(const wxString& link)
{
    if (Platform::OpenLink(link))
        return;
    // Shown as it stands, in every language.
    wxMessageBox("Failed to open the URL", "Error", wxOK | wxICON_ERROR);
}
