/*
 * Finds the compositor's xdg-activation manager, obtains a token for the window's surface, and
 * uses it to activate that same surface. The manager is looked up at the first request on a
 * display and kept for later ones. Lookup and token request both wait in a round trip on a private
 * queue, during which the listeners fill in the objects passed to them.
 */
#include "platform/WaylandActivation.h"

#include <gdk/gdk.h>
#ifdef GDK_WINDOWING_WAYLAND
#include <gdk/gdkwayland.h>

#include "xdg-activation-v1-client-protocol.h"

#include <cstring>
#include <string>
#endif

namespace Platform
{

#ifdef GDK_WINDOWING_WAYLAND
namespace
{

// A null `manager` after the lookup means the protocol is not offered. Objects made from the
// manager inherit its queue, so token events arrive on `queue` too.
struct Activation
{
    wl_event_queue* queue = nullptr;
    xdg_activation_v1* manager = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    auto* activation = static_cast<Activation*>(data);
    if (std::strcmp(interface, xdg_activation_v1_interface.name) == 0 && !activation->manager)
        activation->manager = static_cast<xdg_activation_v1*>(
            wl_registry_bind(registry, name, &xdg_activation_v1_interface, 1));
}

// Present because libwayland aborts on an event whose handler is null.
void OnGlobalRemoved(void*, wl_registry*, uint32_t) {}

const wl_registry_listener RegistryListener = {OnGlobal, OnGlobalRemoved};

// Looked up once per display connection, on a queue of its own.
Activation* ActivationOf(wl_display* display)
{
    static wl_display* lookedUp = nullptr;
    static Activation activation;
    if (lookedUp == display)
        return &activation;
    // Recorded before the outcome is known, so a display without the protocol is not searched
    // again.
    lookedUp = display;
    activation = Activation{};
    activation.queue = wl_display_create_queue(display);
    // The queue is set on a wrapper, so the registry is created on it while the display's own
    // events stay on the toolkit's queue.
    auto* wrapped = static_cast<wl_display*>(wl_proxy_create_wrapper(display));
    wl_proxy_set_queue(reinterpret_cast<wl_proxy*>(wrapped), activation.queue);
    wl_registry* registry = wl_display_get_registry(wrapped);
    wl_proxy_wrapper_destroy(wrapped);
    wl_registry_add_listener(registry, &RegistryListener, &activation);
    // The globals are announced before this returns, so OnGlobal has run for each by then.
    wl_display_roundtrip_queue(display, activation.queue);
    wl_registry_destroy(registry);
    return &activation;
}

// Copies the token, whose memory is valid only during the callback.
void OnToken(void* data, xdg_activation_token_v1*, const char* token)
{
    *static_cast<std::string*>(data) = token;
}

const xdg_activation_token_v1_listener TokenListener = {OnToken};

} // namespace
#endif

bool RequestWaylandActivation(GdkWindow* window)
{
#ifdef GDK_WINDOWING_WAYLAND
    if (!window || !GDK_IS_WAYLAND_WINDOW(window))
        return false;
    wl_surface* surface = gdk_wayland_window_get_wl_surface(window);
    wl_display* display = gdk_wayland_display_get_wl_display(gdk_window_get_display(window));
    Activation* activation = display && surface ? ActivationOf(display) : nullptr;
    if (!activation || !activation->manager)
        return false;
    std::string token;
    xdg_activation_token_v1* request = xdg_activation_v1_get_activation_token(activation->manager);
    // The listener writes to a local string, so the request must be destroyed before this function
    // returns.
    xdg_activation_token_v1_add_listener(request, &TokenListener, &token);
    xdg_activation_token_v1_set_surface(request, surface);
    xdg_activation_token_v1_commit(request);
    // Without an input serial: the compositor applies its rules for a program that asks by
    // itself. It answers the commit before the round trip's end.
    wl_display_roundtrip_queue(display, activation->queue);
    xdg_activation_token_v1_destroy(request);
    if (token.empty())
        return false;
    xdg_activation_v1_activate(activation->manager, token.c_str(), surface);
    // Activation has no reply to wait for; flushing sends it now instead of at the toolkit's next
    // flush.
    wl_display_flush(display);
    return true;
#else
    (void)window;
    return false;
#endif
}

} // namespace Platform
