#include "platform/DisplayBackend.h"

#include <cstdlib>
#include <cstring>

namespace Platform
{

namespace
{

const char* const kBackendVariable = "GDK_BACKEND";
const char* const kPreferredBackends = "x11,wayland";
const char* const kGlVariable = "GDK_GL";
const char* const kGlDisabled = "disable";

bool g_preferenceSet = false;
bool g_glChoiceSet = false;

bool IsSetAndNotEmpty(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value;
}

} // namespace

bool PreferX11Backend()
{
    if (!IsSetAndNotEmpty("WAYLAND_DISPLAY") || !IsSetAndNotEmpty("DISPLAY") ||
        std::getenv(kBackendVariable))
        return false;
    if (setenv(kBackendVariable, kPreferredBackends, 0) != 0)
        return false;
    g_preferenceSet = true;
    return true;
}

void ForgetBackendPreference()
{
    if (!g_preferenceSet)
        return;
    g_preferenceSet = false;
    const char* value = std::getenv(kBackendVariable);
    if (value && std::strcmp(value, kPreferredBackends) == 0)
        unsetenv(kBackendVariable);
}

bool DisableGlProbe()
{
    if (std::getenv(kGlVariable) || setenv(kGlVariable, kGlDisabled, 0) != 0)
        return false;
    g_glChoiceSet = true;
    return true;
}

void ForgetGlChoice()
{
    if (!g_glChoiceSet)
        return;
    g_glChoiceSet = false;
    const char* value = std::getenv(kGlVariable);
    if (value && std::strcmp(value, kGlDisabled) == 0)
        unsetenv(kGlVariable);
}

} // namespace Platform
