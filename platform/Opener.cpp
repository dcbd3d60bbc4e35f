/*
 * Starts bundle programs and opens links, each through a hook that replaces the real action when
 * set. OpenBundle asks its hook before any check, whereas OpenLink checks the URL first, so a
 * replacement sees valid links only. The scoped classes swap a hook in and put the former one
 * back, so nested ones must be destroyed in reverse order of creation.
 */
#include "platform/Opener.h"

#include "platform/BundleInfo.h"
#include "platform/Spawn.h"

#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/utils.h>

#include <utility>

namespace Platform
{

namespace
{

// Built on first use, so it is ready even for a caller that runs during static initialisation. An
// empty function means no replacement.
BundleOpener& BundleOpenerHook()
{
    static BundleOpener hook;
    return hook;
}

BrowserOpener& BrowserOpenerHook()
{
    static BrowserOpener hook;
    return hook;
}

bool IsSchemeCharacter(wxUniChar c, bool first)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
        return true;
    if (first)
        return false;
    return (c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.';
}

// Unreserved, reserved and "%" of RFC 3986.
bool IsUrlCharacter(wxUniChar c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return wxString("-._~:/?#[]@!$&'()*+,;=%").Find(c) != wxNOT_FOUND;
}

} // namespace

// `executable` is written only on success.
bool FindBundleExecutable(const wxString& bundlePath, wxString& executable)
{
    wxString name;
    if (!ReadBundleString(bundlePath, "CFBundleExecutable", name))
        return false;
    // The name comes from a file anyone may have written: it must not lead out of the bundle.
    if (name.empty() || name == "." || name == ".." || name.Find('/') != wxNOT_FOUND)
        return false;
    const wxString path = bundlePath + "/Contents/MacOS/" + name;
    // Directories carry execute bits too, so the path must also be a regular file.
    if (!wxFileExists(path) || !wxFileName::IsFileExecutable(path))
        return false;
    executable = path;
    return true;
}

bool OpenBundle(const wxString& bundlePath, const wxArrayString& documents)
{
    if (BundleOpenerHook())
        return BundleOpenerHook()(bundlePath, documents);
    wxString executable;
    if (!FindBundleExecutable(bundlePath, executable))
        return false;
    return SpawnDetached(executable, documents);
}

bool IsAbsoluteUrl(const wxString& text)
{
    const int colon = text.Find(':');
    // Covers a missing colon (-1), an empty scheme (0) and an empty rest: "http:" has its colon at
    // 4 and length 5, so it is refused, while "mailto:a" passes with 6 and 8.
    if (colon <= 0 || static_cast<size_t>(colon) + 1 == text.length())
        return false;
    for (int i = 0; i < colon; ++i)
    {
        if (!IsSchemeCharacter(text[i], i == 0))
            return false;
    }
    for (const wxUniChar c : text)
    {
        if (!IsUrlCharacter(c))
            return false;
    }
    return true;
}

bool OpenLink(const wxString& url)
{
    // As a scheme starts with a letter, plain paths and texts that look like options ("-x") never
    // reach the browser.
    if (!IsAbsoluteUrl(url))
        return false;
    if (BrowserOpenerHook())
        return BrowserOpenerHook()(url);
    return wxLaunchDefaultBrowser(url);
}

ScopedBundleOpener::ScopedBundleOpener(BundleOpener opener)
    : m_previous(std::exchange(BundleOpenerHook(), std::move(opener)))
{
}

ScopedBundleOpener::~ScopedBundleOpener()
{
    BundleOpenerHook() = std::move(m_previous);
}

ScopedBrowserOpener::ScopedBrowserOpener(BrowserOpener opener)
    : m_previous(std::exchange(BrowserOpenerHook(), std::move(opener)))
{
}

ScopedBrowserOpener::~ScopedBrowserOpener()
{
    BrowserOpenerHook() = std::move(m_previous);
}

} // namespace Platform
