// What the window part tells on standard error when started with --verbose, for a user who asks
// why a start was forwarded or ran unguarded, or why the window did not come forward. Off until
// switched on; while off, nothing is formatted. Any thread: each call writes one whole line,
// "zel-meridan: " and the text, its control characters escaped (Platform::EscapeControls). A reader
// of standard error that has gone away ends nothing: the line is dropped.
//
// Plain POSIX, no toolkit. The switch is per loaded image: the program's front and its window
// part each hold one, and the front hands its choice on.
#pragma once

namespace Platform
{

void SetVerbose(bool on);
bool IsVerbose();

// printf-style; does nothing unless verbose.
void Verbose(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace Platform
