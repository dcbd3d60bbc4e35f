/*
 * Runs the Platform functions that set and forget GDK_BACKEND and GDK_GL against the test
 * process's real environment, then reads the variables back. Table rows hold the starting values,
 * the expected return and the expected value afterwards. The backend cases run inside a
 * DisplayEnvironment, which undoes the variables and the remembered preference before the next
 * case starts. Environment variables are shared by the whole process, so the cases must run one
 * after another.
 */
#include "platform/DisplayBackend.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace
{

using Value = std::optional<std::string>;

std::optional<std::string> Get(const char* name)
{
    // The text is copied at once, because a later setenv or unsetenv may invalidate the pointer
    // from getenv. A set but empty variable gives an empty string, not nullopt, and the cases rely
    // on that difference.
    const char* value = std::getenv(name);
    return value ? Value(value) : std::nullopt;
}

// Undoes what Get read: nullopt removes the variable instead of setting it empty.
void Put(const char* name, const Value& value)
{
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
}

// Sets the three variables for one case and puts the test process's own values back afterwards.
class DisplayEnvironment
{
public:
    // The old values are read in the initialisers, before the body overwrites the variables.
    DisplayEnvironment(const Value& wayland, const Value& display, const Value& backend)
        : m_wayland(Get("WAYLAND_DISPLAY")), m_display(Get("DISPLAY")),
          m_backend(Get("GDK_BACKEND"))
    {
        Put("WAYLAND_DISPLAY", wayland);
        Put("DISPLAY", display);
        Put("GDK_BACKEND", backend);
    }
    ~DisplayEnvironment()
    {
        // Forgetting comes before the restore, while GDK_BACKEND still holds the case's value.
        // Afterwards it could act on the process's own value, and without it the preference would
        // leak into the next case.
        Platform::ForgetBackendPreference();
        Put("WAYLAND_DISPLAY", m_wayland);
        Put("DISPLAY", m_display);
        Put("GDK_BACKEND", m_backend);
    }

private:
    Value m_wayland, m_display, m_backend;
};

struct BackendCase
{
    const char* what;
    Value wayland;
    Value display;
    Value backend;
    bool prefers;
    // GDK_BACKEND straight after the call, before the destructor forgets the preference.
    Value backendAfter;
};

const Value Unset = std::nullopt;

} // namespace

TEST(DisplayBackend, PrefersX11OnlyWhereBothDisplaysExistAndTheUserChoseNothing)
{
    // An empty display variable counts as no display, but an empty GDK_BACKEND counts as a choice:
    // with "wayland-0" and ":0", Unset gives true and "x11,wayland", while "" gives false and
    // stays "".
    const BackendCase cases[] = {
        {"Wayland with XWayland", "wayland-0", ":0", Unset, true, "x11,wayland"},
        {"Wayland without X", "wayland-0", Unset, Unset, false, Unset},
        {"Wayland with an empty DISPLAY", "wayland-0", "", Unset, false, Unset},
        {"plain X", Unset, ":0", Unset, false, Unset},
        {"an empty WAYLAND_DISPLAY", "", ":0", Unset, false, Unset},
        {"no display at all", Unset, Unset, Unset, false, Unset},
        {"the user chose Wayland", "wayland-0", ":0", "wayland", false, "wayland"},
        {"the user chose X11", "wayland-0", ":0", "x11", false, "x11"},
        {"the user set it empty", "wayland-0", ":0", "", false, ""},
    };
    for (const BackendCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        DisplayEnvironment environment(c.wayland, c.display, c.backend);
        EXPECT_EQ(c.prefers, Platform::PreferX11Backend());
        EXPECT_EQ(c.backendAfter, Get("GDK_BACKEND"));
    }
}

TEST(DisplayBackend, ForgettingRemovesOnlyThePreferenceItSet)
{
    {
        SCOPED_TRACE("set by the preference");
        DisplayEnvironment environment("wayland-0", ":0", Unset);
        ASSERT_TRUE(Platform::PreferX11Backend());
        Platform::ForgetBackendPreference();
        EXPECT_EQ(Unset, Get("GDK_BACKEND"));
    }
    {
        SCOPED_TRACE("chosen by the user");
        DisplayEnvironment environment("wayland-0", ":0", "wayland");
        ASSERT_FALSE(Platform::PreferX11Backend());
        Platform::ForgetBackendPreference();
        EXPECT_EQ(Value("wayland"), Get("GDK_BACKEND"));
    }
    {
        SCOPED_TRACE("changed after the preference was set");
        DisplayEnvironment environment("wayland-0", ":0", Unset);
        ASSERT_TRUE(Platform::PreferX11Backend());
        Put("GDK_BACKEND", "broadway");
        Platform::ForgetBackendPreference();
        EXPECT_EQ(Value("broadway"), Get("GDK_BACKEND"));
    }
    {
        SCOPED_TRACE("forgotten twice");
        DisplayEnvironment environment("wayland-0", ":0", Unset);
        ASSERT_TRUE(Platform::PreferX11Backend());
        Platform::ForgetBackendPreference();
        // This is the text the preference itself sets, put back after it was forgotten. It must
        // survive, so comparing the text is not enough: the first call must also end the memory of
        // having set it.
        Put("GDK_BACKEND", "x11,wayland");
        Platform::ForgetBackendPreference();
        EXPECT_EQ(Value("x11,wayland"), Get("GDK_BACKEND"));
    }
}

TEST(DisplayBackend, GlProbeIsDisabledUnlessTheUserChoseAndOnlyOurChoiceIsForgotten)
{
    struct GlCase
    {
        const char* what;
        Value before;
        bool disables;
        Value during;
        Value changedTo; // set between disabling and forgetting, where given
        Value after;
    };
    const GlCase cases[] = {
        {"not set", Unset, true, "disable", Unset, Unset},
        {"chosen by the user", "gles", false, "gles", Unset, "gles"},
        {"disabled by the user", "disable", false, "disable", Unset, "disable"},
        {"set empty by the user", "", false, "", Unset, ""},
        {"changed after it was disabled", Unset, true, "disable", "always", "always"},
    };
    // DisplayEnvironment does not cover GDK_GL, so it is saved by hand. The loop uses EXPECT
    // rather than ASSERT, which would return early and skip the restore at the end.
    const Value saved = Get("GDK_GL");
    for (const GlCase& c : cases)
    {
        SCOPED_TRACE(c.what);
        Put("GDK_GL", c.before);
        EXPECT_EQ(c.disables, Platform::DisableGlProbe());
        EXPECT_EQ(c.during, Get("GDK_GL"));
        // Unset here means that nothing changes in between, not that the variable is removed.
        if (c.changedTo)
            Put("GDK_GL", c.changedTo);
        Platform::ForgetGlChoice();
        EXPECT_EQ(c.after, Get("GDK_GL"));
        // Forgotten once only: a later value of the same text is somebody else's.
        Put("GDK_GL", "disable");
        Platform::ForgetGlChoice();
        EXPECT_EQ(Value("disable"), Get("GDK_GL"));
    }
    Put("GDK_GL", saved);
}
