#include "app/AwarenessApp.h"
#include "tests/harness/GuiTestMain.h"

// The notifier asks the application object about the instrument and the suite.
wxIMPLEMENT_APP_NO_MAIN(AwarenessApp);

int main(int argc, char** argv)
{
    return RunGuiTests(argc, argv);
}
