/*
 * Gives the tests the start-up steps the panels rely on, kept to one run by a static flag without
 * a lock, and a status text that compares equal however it was wrapped.
 */
#include "tests/notifier/NotifierTestSupport.h"

#include "notifier/NotifierPanel.h"
#include "resources/AppResources.h"

#include <wx/image.h>
#include <wx/stattext.h>
#include <wx/sysopt.h>
#include <wx/xrc/xh_bmp.h>
#include <wx/xrc/xmlres.h>

void PrepareAsTheApplicationOnce()
{
    static bool loaded = false;
    if (loaded)
        return;
    loaded = true;
    wxImage::AddHandler(new wxPNGHandler);
    wxXmlResource::Get()->AddHandler(new wxBitmapXmlHandler);
    LoadAppResources();
    wxSystemOptions::SetOption("window-default-variant", 1);
}

wxString ShownStatus(const NotifierPanel* panel)
{
    wxString label = panel->GetStatusText()->GetLabel();
    label.Replace("\n", " ");
    return label;
}
