// Reading an application bundle's Info.plist and locating the running program's own bundle.
// Main thread or any thread: nothing here keeps state.
#pragma once

#include <wx/string.h>

namespace Platform
{

// Reads the string stored under `key` in `bundlePath`/Contents/Info.plist (XML or binary).
// True and `value` set only when the list is readable, is a dictionary and holds a string
// under that key; otherwise false and `value` untouched. The file may come from anyone: it is
// refused unless it is a regular file of at most 1 MB whose elements nest at most 64 deep (a
// binary list also expands to at most 100,000 objects and holds no cycle), and a string holding
// U+0000 or text that is not Unicode is never returned.
bool ReadBundleString(const wxString& bundlePath, const wxString& key, wxString& value);

// `path` with its last `count` components removed, each cut at the last "/" (so "/a/b" cut once
// is "/a", and a text without "/" becomes empty).
wxString RemoveLastPathComponents(const wxString& path, int count);

// The bundle folder of the running program (its executable lives in Contents/MacOS/), for
// example ".../ZEL Meridan.app". Empty when the executable's path cannot be read.
wxString GetMainBundlePath();

} // namespace Platform
