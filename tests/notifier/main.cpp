#include "tests/harness/GuiTestMain.h"

#include <wx/app.h>

// The notifier runs without the application: its tests hand the panels a fake host.
wxIMPLEMENT_APP_NO_MAIN(wxApp);

int main(int argc, char** argv)
{
    return RunGuiTests(argc, argv);
}
