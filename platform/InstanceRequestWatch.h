// Answers, on the main thread, the requests of later starts to bring the window forward: the
// primary's request descriptor is watched by the toolkit's event loop, so no thread of its own
// waits for it, and the main thread never waits on a client. Create it once the application
// object exists (from a module's OnInit, for example); requests are answered while the main loop
// runs. Destroy it before the SingleInstance.
#pragma once

#include <wx/evtloopsrc.h>

#include <functional>
#include <memory>

namespace Platform
{

class SingleInstance;

class InstanceRequestWatch : public wxEventLoopSourceHandler
{
public:
    // `show` is called on the main thread for each request and says whether the window came
    // forward. Does nothing when `instance` is not the primary.
    InstanceRequestWatch(SingleInstance& instance, std::function<bool()> show);
    ~InstanceRequestWatch() override;

    InstanceRequestWatch(const InstanceRequestWatch&) = delete;
    InstanceRequestWatch& operator=(const InstanceRequestWatch&) = delete;

    // Whether the event loop watches the socket.
    bool IsWatching() const { return m_source != nullptr; }

    void OnReadWaiting() override;
    void OnWriteWaiting() override {}
    void OnExceptionWaiting() override {}

private:
    SingleInstance& m_instance;
    std::function<bool()> m_show;
    std::unique_ptr<wxEventLoopSource> m_source; // removed from the loop when deleted
};

} // namespace Platform
