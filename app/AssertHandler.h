// How the program meets a failed toolkit assertion. A release build notes it on standard error
// and carries on: the user cannot act on it, and the toolkit's dialog would take the place of the
// window at every click. A debug build keeps the toolkit's dialog, and tests install their own
// handler that fails the test. Main thread, before the toolkit starts.
#pragma once

// Installs the release handler in a release build; leaves the current one in a debug build.
void InstallAssertHandler();
