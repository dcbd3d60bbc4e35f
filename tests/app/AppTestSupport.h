// Running the real application object in tests: its start-up once per test binary, its main
// window, and its main loop.
#pragma once

#include "tests/notifier/NotifierTestSupport.h"

#include <functional>

#include <gtest/gtest.h>

#include <wx/arrstr.h>
#include <wx/string.h>

class AwarenessApp;
class AwarenessFrame;
class ModuleSplash;
class NotifierPanel;

// What was true right after the application's OnInit, before any event was dispatched, and
// what the first dispatched events did.
struct StartupFacts
{
    bool initResult = false;
    int windowsAfterInit = -1;
    bool checkPendingAfterInit = false;
    bool timerCreated = false;
    bool timerRunning = true;
    bool loggingEnabled = true;
    bool measureOnButton = true;
    bool windowOpenedByFirstIdle = false;
};

// The application, started (OnInit) the first time it is asked for.
AwarenessApp& StartedApp();
const StartupFacts& GetStartupFacts();

// Shows the main window as an instrument event would and waits until it is on screen and takes
// input again.
AwarenessFrame* OpenMainWindow();

// Destroys the main window, if any, and waits until it is gone.
void CloseMainWindow();

// Each test starts with the application running, no window open and the driver's record
// empty, and ends with its window gone.
class MainWindowFixture : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;
};

// "en" and every language the built bundle has the program's catalogue for.
wxArrayString BuiltCatalogueLanguages();

// The module splash (About box) on screen, or null.
ModuleSplash* FindSplash();

// Runs the application's main loop; `action` runs once the loop is running. True when the loop
// ended by itself before `timeoutMs`, false when the time ran out (the loop is then ended).
bool RunMainLoopUntilItEnds(const std::function<void()>& action, int timeoutMs);
