/*
 * Builds the About box from a version looked up in the bundle and a title derived from a
 * translated menu label. ShowAboutBox joins the two, giving the same title to the window and to
 * accessibility.
 */
#include "app/AboutBox.h"

#include "platform/Accessibility.h"
#include "platform/BundleInfo.h"
#include "widgets/ModuleSplash.h"

#include <wx/intl.h>

namespace
{

// The build's own version: a bundle whose list cannot be read is still this build.
const char* const FallbackVersion = ZEL_VERSION;

} // namespace

wxString GetBundleVersion(const wxString& bundlePath)
{
    wxString version;
    if (Platform::ReadBundleString(bundlePath, "CFBundleShortVersionString", version))
        return version;
    return FallbackVersion;
}

wxArrayString MakeAboutLines(const wxString& version)
{
    wxArrayString lines;
    lines.Add(wxString());
    lines.Add(wxString());
    lines.Add("ZEL Meridan");
    lines.Add(_("Version ") + version);
    lines.Add(_("Copyright 2026 Morvane Inc."));
    lines.Add(_("All rights reserved."));
    lines.Add(wxString());
    return lines;
}

wxString WithoutMnemonic(const wxString& label)
{
    wxString plain;
    for (size_t i = 0; i < label.size(); ++i)
    {
        const wxUniChar c = label[i];
        // "(&A)" is dropped whole: i moves 3 here and 1 in the loop. "(&&)" is left to the next
        // test and becomes "(&)".
        if (c == '(' && i + 3 < label.size() && label[i + 1] == '&' && label[i + 3] == ')' &&
            label[i + 2] != '&')
        {
            i += 3;
            continue;
        }
        // The character after the marker is copied unexamined, so "&&" yields one "&". A lone "&"
        // at the end has no successor and is kept.
        if (c == '&' && i + 1 < label.size())
        {
            plain += label[++i];
            continue;
        }
        plain += c;
    }
    return plain;
}

wxString MakeAboutTitle()
{
    return WithoutMnemonic(_("&About ") + "ZEL Meridan");
}

void ShowAboutBox()
{
    auto* box =
        new ModuleSplash(wxID_ANY, MakeAboutLines(GetBundleVersion(Platform::GetMainBundlePath())));
    const wxString title = MakeAboutTitle();
    box->SetTitle(title);
    Platform::SetAccessibleName(box, title);
}
