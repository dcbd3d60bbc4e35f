#include "platform/DisplayBackend.h"

#include <cstdlib>
#include <cstring>

namespace Platform
{

namespace
{

const char* const kBackendVariable = "GDK_BACKEND";
const char* const kPreferredBackends = "x11,wayland";

bool g_preferenceSet = false;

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

} // namespace Platform
