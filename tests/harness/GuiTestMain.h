// Entry point shared by the test binaries: starts the toolkit once (creating the application
// object that the binary declared with wxIMPLEMENT_APP_NO_MAIN), turns a failed wxASSERT into a
// failed test, runs every test and shuts the toolkit down again.
#pragma once

int RunGuiTests(int argc, char** argv);
