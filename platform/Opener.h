// Opening an application bundle or a web link, the way the desktop does.
//
// Both openers can be replaced, so that tests never start a real program or browser: a
// ScopedBundleOpener or ScopedBrowserOpener installs a replacement for its lifetime and restores
// the previous one when destroyed. Replacements are installed, used and removed on the main thread.
#pragma once

#include <wx/arrstr.h>
#include <wx/string.h>

#include <functional>

namespace Platform
{

// Replaces all of OpenBundle: receives its arguments unchanged and gives its result.
using BundleOpener =
    std::function<bool(const wxString& bundlePath, const wxArrayString& documents)>;

// Replaces the browser start of OpenLink: receives only texts that passed IsAbsoluteUrl.
using BrowserOpener = std::function<bool(const wxString& url)>;

// Opens an application bundle: starts Contents/MacOS/<CFBundleExecutable of its Info.plist>
// detached, with `documents` as its arguments. False, and nothing started, when the list or
// the executable name cannot be read, when the name is not a plain file name inside
// Contents/MacOS, or when that file is not an executable file.
bool OpenBundle(const wxString& bundlePath, const wxArrayString& documents = wxArrayString());

// The executable that OpenBundle would start for `bundlePath`; false when there is none.
bool FindBundleExecutable(const wxString& bundlePath, wxString& executable);

// Whether `text` is an absolute URL: a scheme (a letter, then letters, digits, "+", "-" or "."),
// a ":" and a non-empty rest, made only of characters a URL may hold (no spaces, no characters
// outside ASCII: those must be percent-encoded).
bool IsAbsoluteUrl(const wxString& text);

// Opens `url` in the desktop's default browser. False when it is not an absolute URL or the
// browser could not be started.
bool OpenLink(const wxString& url);

class ScopedBundleOpener
{
public:
    explicit ScopedBundleOpener(BundleOpener opener);
    ~ScopedBundleOpener();

    ScopedBundleOpener(const ScopedBundleOpener&) = delete;
    ScopedBundleOpener& operator=(const ScopedBundleOpener&) = delete;

private:
    BundleOpener m_previous;
};

class ScopedBrowserOpener
{
public:
    explicit ScopedBrowserOpener(BrowserOpener opener);
    ~ScopedBrowserOpener();

    ScopedBrowserOpener(const ScopedBrowserOpener&) = delete;
    ScopedBrowserOpener& operator=(const ScopedBrowserOpener&) = delete;

private:
    BrowserOpener m_previous;
};

} // namespace Platform
