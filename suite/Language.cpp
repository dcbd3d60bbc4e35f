#include "suite/Language.h"

#include "platform/PreferredLanguages.h"

#include <wx/app.h>
#include <wx/dir.h>
#include <wx/filename.h>
#include <wx/intl.h>
#include <wx/translation.h>

#include <clocale>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <vector>

namespace
{

// "fr_CA.UTF-8@mod" from "fr_CA@mod": the codeset goes before a modifier.
std::string WithUtf8(const std::string& name)
{
    const size_t at = name.find('@');
    if (at == std::string::npos)
        return name + ".UTF-8";
    return name.substr(0, at) + ".UTF-8" + name.substr(at);
}

// The user's own locale name without its codeset, from the variables the C library reads for
// all its categories at once; empty when none is set or it is C or POSIX.
std::string EnvironmentLocale()
{
    for (const char* variable : {"LC_ALL", "LANG"})
    {
        const char* value = std::getenv(variable);
        if (!value || !*value)
            continue;
        std::string name = value;
        const size_t dot = name.find('.');
        if (dot != std::string::npos)
        {
            const size_t at = name.find('@', dot);
            name.erase(dot, at == std::string::npos ? std::string::npos : at - dot);
        }
        if (name == "C" || name == "POSIX")
            return std::string();
        return name;
    }
    return std::string();
}

std::string LanguagePart(const std::string& name)
{
    return name.substr(0, name.find_first_of("_@"));
}

// The few names under which the C library may hold a UTF-8 locale for `info`, best first. The
// toolkit's own set-up tries every region of a language in five spellings each (hundreds of
// file look-ups for English where no English locale is installed); glibc matches the codeset
// spelling itself, so one spelling per name is enough.
std::vector<std::string> LocaleCandidates(const wxLanguageInfo& info)
{
    const std::string canonical = info.CanonicalName.ToStdString();
    std::vector<std::string> names;
    // The user's own locale keeps their regional formats when it is of the chosen language.
    const std::string own = EnvironmentLocale();
    if (!own.empty() && LanguagePart(own) == LanguagePart(canonical))
        names.push_back(own);
    names.push_back(canonical);
    names.push_back(info.GetCanonicalWithRegion().ToStdString());
    if (LanguagePart(canonical) == "en")
    {
        // Most systems generate English as en_US only; the C library's own UTF-8 locale is
        // English too and always present on current systems.
        names.push_back("en_US");
        names.push_back("C");
    }

    std::vector<std::string> candidates;
    for (const std::string& name : names)
    {
        const std::string utf8 = WithUtf8(name);
        bool seen = false;
        for (const std::string& known : candidates)
            seen = seen || known == utf8;
        if (!seen)
            candidates.push_back(utf8);
    }
    return candidates;
}

// The first candidate the C library has, tried without changing the process's locale.
std::string FindCLocale(const std::vector<std::string>& candidates)
{
    for (const std::string& name : candidates)
    {
        if (locale_t probe = newlocale(LC_ALL_MASK, name.c_str(), locale_t(0)))
        {
            freelocale(probe);
            return name;
        }
    }
    return std::string();
}

} // namespace

wxString GetResourceFolder()
{
    wxString program;
    if (wxTheApp && wxTheApp->argc > 0)
        program = wxTheApp->argv[0];
    return wxFileName(program).GetPath(wxPATH_GET_VOLUME | wxPATH_GET_SEPARATOR) + "../Resources/";
}

wxString NormaliseLanguageId(const wxString& identifier)
{
    const wxScopedCharBuffer utf8 = identifier.utf8_str();
    if (utf8.length() > 255)
        return wxString();

    wxString id = identifier;
    id.Replace("-", "_");
    const size_t suffix = id.find_first_of(".@");
    if (suffix != wxString::npos)
        id.erase(suffix);
    if (id.StartsWith("zh_Hans"))
        id = "zh_CN";
    else if (id.StartsWith("zh_Hant"))
        id = "zh_TW";
    return id;
}

namespace
{

// The Chinese catalogue written in the script a Chinese identifier's region reads: Hong Kong,
// Macau and Taiwan write Traditional characters, Singapore and a bare "zh" Simplified ones.
// Empty for any other language or region.
wxString ChineseScriptFolder(const wxString& id)
{
    if (id != "zh" && !id.StartsWith("zh_"))
        return wxString();
    const wxString region = id.Mid(3, 2);
    if (region == "HK" || region == "MO" || region == "TW")
        return "zh_TW";
    if (region.empty() || region == "SG" || region == "CN")
        return "zh_CN";
    return wxString();
}

// The first folder, in name order, of `language` with some region ("pt_BR" for "pt").
wxString RegionalFolder(const wxString& language, const wxString& resourceBase)
{
    wxArrayString found;
    wxDir dir(resourceBase);
    wxString name;
    for (bool more = dir.IsOpened() && dir.GetFirst(&name, language + "_*", wxDIR_DIRS); more;
         more = dir.GetNext(&name))
        found.push_back(name);
    found.Sort();
    return found.empty() ? wxString() : found[0];
}

} // namespace

const wxLanguageInfo* ChooseLanguage(const wxArrayString& preferred, const wxString& resourceBase)
{
    for (const wxString& identifier : preferred)
    {
        const wxString id = NormaliseLanguageId(identifier);
        if (id.empty())
            continue;
        const wxLanguageInfo* info = wxLocale::FindLanguageInfo(id);
        if (!info)
            continue;
        const wxString chinese = ChineseScriptFolder(info->CanonicalName);
        if (!chinese.empty())
        {
            // A region's own catalogue first, then its script's; never the other script.
            if (wxDir::Exists(resourceBase + info->CanonicalName))
                return info;
            if (wxDir::Exists(resourceBase + chinese))
                return wxLocale::FindLanguageInfo(chinese);
            continue;
        }
        for (wxString candidate = info->CanonicalName; !candidate.empty();
             candidate = candidate.Find('_') == wxNOT_FOUND ? wxString()
                                                            : candidate.BeforeLast('_'))
        {
            if (wxDir::Exists(resourceBase + candidate))
                return info;
        }
        // A language named without a region reads its catalogue of any region, as a user who
        // asks for Portuguese reads Brazilian Portuguese rather than English.
        if (info->CanonicalName.Find('_') == wxNOT_FOUND)
        {
            const wxString regional = RegionalFolder(info->CanonicalName, resourceBase);
            if (const wxLanguageInfo* found =
                    regional.empty() ? nullptr : wxLocale::FindLanguageInfo(regional))
                return found;
        }
    }
    return nullptr;
}

wxString FindSystemLocale(const wxLanguageInfo& info)
{
    return wxString(FindCLocale(LocaleCandidates(info)));
}

Language* Language::s_current = nullptr;

Language::Language() : m_installed(nullptr), m_previous(nullptr) {}

Language::~Language()
{
    if (!IsSetUp())
        return;
    if (s_current == this)
        s_current = m_previous;
    if (wxTranslations::Get() == m_installed)
    {
        if (m_previous)
            m_previous->Install();
        else
            wxTranslations::Set(nullptr);
    }
    if (!m_previousCLocale.empty())
        std::setlocale(LC_ALL, m_previousCLocale.c_str());
}

const Language* Language::GetCurrent()
{
    return s_current;
}

void Language::Setup(const std::optional<wxArrayString>& preferred, const wxString& resourceBase)
{
    if (!preferred || IsSetUp())
        return;
    const wxLanguageInfo* chosen = ChooseLanguage(*preferred, resourceBase);
    if (!chosen)
        chosen = wxLocale::GetLanguageInfo(wxLANGUAGE_ENGLISH);
    m_canonicalName = chosen->CanonicalName;

    const wxString system = FindSystemLocale(*chosen);
    if (!system.empty())
    {
        const char* previous = std::setlocale(LC_ALL, nullptr);
        const std::string before = previous ? previous : "C";
        if (std::setlocale(LC_ALL, system.mb_str()))
            m_previousCLocale = before;
    }

    Install();
    m_previous = s_current;
    s_current = this;
}

void Language::Setup()
{
    wxArrayString preferred;
    std::optional<wxArrayString> stated;
    if (Platform::GetPreferredLanguages(preferred))
        stated = preferred;
    Setup(stated, GetResourceFolder());
}

void Language::Install()
{
    // The toolkit deletes the translations it owns when others replace them, so a language
    // given back is loaded again rather than kept.
    auto* translations = new wxTranslations;
    translations->SetLanguage(m_canonicalName);
    // The toolkit's own texts (its stock buttons and dialogs) in the same language.
    translations->AddStdCatalog();
    for (const wxString& domain : m_domains)
        translations->AddCatalog(domain);
    wxTranslations::Set(translations);
    m_installed = translations;
}

bool Language::AddCatalog(const wxString& domain)
{
    if (!IsSetUp() || wxTranslations::Get() != m_installed)
        return false;
    m_domains.push_back(domain);
    return m_installed->AddCatalog(domain);
}
