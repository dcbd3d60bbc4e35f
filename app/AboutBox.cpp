#include "app/AboutBox.h"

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

void ShowAboutBox()
{
    new ModuleSplash(wxID_ANY, MakeAboutLines(GetBundleVersion(Platform::GetMainBundlePath())));
}
