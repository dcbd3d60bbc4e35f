// Small helpers of the notifier's tests, shared with the application's.
#pragma once

#include <wx/string.h>

class NotifierPanel;

// What the application's start-up does that the panels depend on: the pictures the content panel
// shows, and the small window variant for the controls made from then on. Once per process; main
// thread.
void PrepareAsTheApplicationOnce();

// The status sentence a panel shows, with the line breaks of its wrapping made spaces again.
wxString ShownStatus(const NotifierPanel* panel);
