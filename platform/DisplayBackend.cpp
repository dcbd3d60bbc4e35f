#include "platform/DisplayBackend.h"

#include <cstdlib>
#include <cstring>

namespace Platform
{

namespace
{

const char* const BackendVariable = "GDK_BACKEND";
const char* const PreferredBackends = "x11,wayland";
const char* const GlVariable = "GDK_GL";
const char* const GlDisabled = "disable";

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
        std::getenv(BackendVariable))
        return false;
    if (setenv(BackendVariable, PreferredBackends, 0) != 0)
        return false;
    g_preferenceSet = true;
    return true;
}

void ForgetBackendPreference()
{
    if (!g_preferenceSet)
        return;
    g_preferenceSet = false;
    const char* value = std::getenv(BackendVariable);
    if (value && std::strcmp(value, PreferredBackends) == 0)
        unsetenv(BackendVariable);
}

bool DisableGlProbe()
{
    if (std::getenv(GlVariable) || setenv(GlVariable, GlDisabled, 0) != 0)
        return false;
    g_glChoiceSet = true;
    return true;
}

void ForgetGlChoice()
{
    if (!g_glChoiceSet)
        return;
    g_glChoiceSet = false;
    const char* value = std::getenv(GlVariable);
    if (value && std::strcmp(value, GlDisabled) == 0)
        unsetenv(GlVariable);
}

} // namespace Platform
