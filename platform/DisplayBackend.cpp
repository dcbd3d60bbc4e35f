/*
 * Puts a back-end order into the environment for the toolkit to read as it starts, then takes it
 * out again so that programs started later do not inherit it. A flag shared by both functions
 * records that the value was set here, so one exported by the user is left alone.
 */
#include "platform/DisplayBackend.h"

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>
#endif

#include <cstdio>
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
    // Cleared before anything else, so a second call returns at once and the message below is
    // printed no more than once.
    g_preferenceSet = false;
#ifdef GDK_WINDOWING_WAYLAND
    // The toolkit falls back without a word; the user should know why the window behaves so.
    GdkDisplay* display = gdk_display_get_default();
    if (display && GDK_IS_WAYLAND_DISPLAY(display))
    {
        const char* x = std::getenv("DISPLAY");
        std::fprintf(stderr,
                     "zel-meridan: the X display \"%s\" refused the connection, so the window "
                     "opens on Wayland, where it cannot stay above other windows or come forward "
                     "by itself\n",
                     x ? x : "");
    }
#endif
    // Compared again because the variable may have been changed since: anything but "x11,wayland"
    // stays.
    const char* value = std::getenv(kBackendVariable);
    if (value && std::strcmp(value, kPreferredBackends) == 0)
        unsetenv(kBackendVariable);
}

} // namespace Platform
