/*
 * Hands control to RunGuiTests, with wxApp as the wxWidgets application class.
 */
#include "tests/harness/GuiTestMain.h"

#include <wx/app.h>

wxIMPLEMENT_APP_NO_MAIN(wxApp);

int main(int argc, char** argv)
{
    return RunGuiTests(argc, argv);
}
