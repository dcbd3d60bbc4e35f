/*
 * Reduces a locale name to a documentation code and tests for its folder; the forms without a
 * folder argument pass the running bundle's.
 */
#include "suite/Documentation.h"

#include "platform/BundleInfo.h"
#include "platform/Processes.h"
#include "suite/Language.h"

#include <wx/dir.h>

wxString GetBundleFolder()
{
    // For example, /Apps/X.app/Contents/MacOS/x becomes /Apps.
    return Platform::RemoveLastPathComponents(Platform::GetExecutablePath(), 4);
}

bool DocumentationFolderExists(wxString& code, const wxString& bundleFolder)
{
    // Kept because the cut below reduces zh_CN and zh_TW alike to zh.
    const wxString full = code;
    code = code.BeforeFirst('_');
    if (code == "zh")
        code = full;
    if (code.empty())
        code = "en";
    return wxDir::Exists(bundleFolder + "/Documentation/" + code);
}

bool DocumentationFolderExists(wxString& code)
{
    return DocumentationFolderExists(code, GetBundleFolder());
}

wxString GetDocumentationLanguage(const wxString& localeName, const wxString& bundleFolder)
{
    wxString code = localeName;
    if (DocumentationFolderExists(code, bundleFolder))
        return code;
    return "en";
}

wxString GetDocumentationLanguage()
{
    const Language* language = Language::GetCurrent();
    // Without a current language, the empty name normalises to en.
    return GetDocumentationLanguage(language ? language->GetCanonicalName() : wxString(),
                                    GetBundleFolder());
}
