/*
 * Runs the GUI tests with AwarenessApp itself as the wxWidgets application.
 */
#include "app/AwarenessApp.h"
#include "tests/harness/GuiTestMain.h"

wxIMPLEMENT_APP_NO_MAIN(AwarenessApp);

int main(int argc, char** argv)
{
    return RunGuiTests(argc, argv);
}
