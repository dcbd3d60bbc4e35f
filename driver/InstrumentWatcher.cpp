#include "driver/InstrumentWatcher.h"

#include "driver/Diagnostics.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <utility>

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace
{

// Failed waits in a row before everything is opened anew, and the longest pause between tries.
const int ReopenAfter = 3;
const int LongestPauseMs = 1000;

const uint32_t RuntimeEvents = IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_ONLYDIR;
// The state file is replaced by a rename; the rest catch a file written in place, removed, or a
// folder whose mode changed or that went away.
const uint32_t FolderEvents = IN_CREATE | IN_MOVED_TO | IN_MOVED_FROM | IN_DELETE | IN_CLOSE_WRITE |
                              IN_MODIFY | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR |
                              IN_DONT_FOLLOW;

void CloseFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

InstrumentWatcher::InstrumentWatcher(SimStateCache& sim, PollFunction poll)
    : m_simCache(sim), m_folder(sim.Folder()), m_poll(poll)
{
}

InstrumentWatcher::~InstrumentWatcher()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_stopping.notify_all();
    if (m_thread.joinable())
    {
        const uint64_t one = 1;
        while (::write(m_stopFd, &one, sizeof one) < 0 && errno == EINTR)
        {
        }
        m_thread.join();
    }
    CloseFd(m_stopFd);
    CloseFd(m_inotifyFd);
}

void InstrumentWatcher::Start()
{
    m_stopFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_inotifyFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    // Watching before reading: a change made in between is then seen twice, never missed.
    Watch();
    std::string error;
    m_simReadable = m_simCache.Read(m_sim, error);
    if (!m_simReadable)
        m_sim = SimState();
    m_simConnected = m_sim.connected;
    m_simSerial = m_sim.serial;
    m_shown = Now();
    // Without a way to stop it, no thread: nothing is announced, every call still answers.
    if (m_stopFd >= 0)
        m_thread = std::thread(&InstrumentWatcher::Run, this);
    else
        LookAtUsbFirst();
}

void InstrumentWatcher::SetHandler(I1_DeviceMessageHandler handler)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_handler = handler;
}

std::optional<std::string>
InstrumentWatcher::Usb(std::chrono::steady_clock::time_point firstLookBy) const
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_usbFirstLook.wait_until(lock, firstLookBy, [&] { return m_usbLooked || m_stop; });
    return m_usb;
}

void InstrumentWatcher::Watch()
{
    const std::string& folder = m_folder.Path();
    if (m_inotifyFd < 0 || folder.empty())
        return;
    const std::string runtime = folder.substr(0, std::max<size_t>(folder.rfind('/'), 1));
    for (int attempt = 0; attempt < 2; ++attempt)
    {
        const int watch = ::inotify_add_watch(m_inotifyFd, folder.c_str(), FolderEvents);
        // A folder moved away keeps its old watch: drop it.
        if (m_folderWatch >= 0 && m_folderWatch != watch)
            ::inotify_rm_watch(m_inotifyFd, m_folderWatch);
        m_folderWatch = watch;
        if (watch >= 0)
        {
            // The runtime folder's other files are none of ours: watched only while ours is
            // missing.
            if (m_runtimeWatch >= 0)
                ::inotify_rm_watch(m_inotifyFd, m_runtimeWatch);
            m_runtimeWatch = -1;
            return;
        }
        if (m_runtimeWatch < 0)
            m_runtimeWatch = ::inotify_add_watch(m_inotifyFd, runtime.c_str(), RuntimeEvents);
        // Once more, for a folder made before the runtime folder's watch was in place.
    }
}

bool InstrumentWatcher::DrainInotify()
{
    const std::string& folder = m_folder.Path();
    const std::string folderName = folder.substr(folder.rfind('/') + 1);
    bool relevant = false;
    bool rewatch = false;
    alignas(inotify_event) char buffer[4096];
    for (;;)
    {
        const ssize_t n = ::read(m_inotifyFd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        for (ssize_t at = 0; at + static_cast<ssize_t>(sizeof(inotify_event)) <= n;)
        {
            inotify_event event;
            std::memcpy(&event, buffer + at, sizeof event);
            const char* name = buffer + at + sizeof(inotify_event);
            const bool named = event.len > 0;
            at += static_cast<ssize_t>(sizeof(inotify_event) + event.len);
            if (event.mask & IN_Q_OVERFLOW)
                relevant = rewatch = true;
            else if (event.wd < 0)
                continue;
            else if (event.wd == m_runtimeWatch)
            {
                if (named && folderName == name)
                    relevant = rewatch = true;
            }
            // What is left of a watch already dropped says nothing.
            else if (event.wd != m_folderWatch)
                continue;
            else if (event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF))
                relevant = rewatch = true;
            // The writer's temporary file and lock say nothing until the rename.
            else if (!named || std::strcmp(name, SimStateFolder::StateFileName()) == 0)
                relevant = true;
        }
    }
    if (rewatch)
        Watch();
    return relevant;
}

void InstrumentWatcher::Run()
{
    // Named, so that its wake-ups can be told from the program's own.
    ::pthread_setname_np(::pthread_self(), "meridan-watch");
    LookAtUsbFirst();
    pollfd fds[3] = {
        {m_stopFd, POLLIN, 0}, {m_inotifyFd, POLLIN, 0}, {m_usbInstruments.Fd(), POLLIN, 0}};
    int failures = 0;
    for (;;)
    {
        if (m_poll(fds, 3, -1) < 0)
        {
            const int error = errno;
            if (error == EINTR)
                continue;
            if (!Recover(++failures, error, fds))
                return;
            continue;
        }
        failures = 0;
        if (fds[0].revents != 0)
            return;
        if ((fds[1].revents & POLLIN) && DrainInotify())
            LookAtSimulator();
        else if (fds[1].revents & (POLLERR | POLLHUP | POLLNVAL))
            fds[1].fd = -1;
        // An overflow of udev's monitor shows as POLLERR: reading it tells of the loss.
        if (fds[2].revents & (POLLIN | POLLERR))
            LookAtUsb();
        else if (fds[2].revents & (POLLHUP | POLLNVAL))
        {
            fds[2].fd = -1;
            Diagnostics::Say("udev: its monitor has gone; USB devices are no longer followed");
        }
    }
}

bool InstrumentWatcher::Recover(int failures, int error, pollfd (&fds)[3])
{
    const bool reopen = failures % ReopenAfter == 0;
    Diagnostics::Say(std::string("waiting for changes failed: ") + std::strerror(error) +
                     (reopen ? "; udev's monitor and the state folder's watch are opened anew"
                             : "; trying again"));
    {
        const int pauseMs = std::min(LongestPauseMs, 10 << std::min(failures, 7));
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_stopping.wait_for(lock, std::chrono::milliseconds(pauseMs),
                                [this] { return m_stop; }))
            return false;
    }
    if (!reopen)
        return true;
    m_usbInstruments.Close();
    if (m_inotifyFd >= 0)
        ::close(m_inotifyFd);
    m_inotifyFd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    m_folderWatch = -1;
    m_runtimeWatch = -1;
    Watch();
    fds[1] = {m_inotifyFd, POLLIN, 0};
    // What changed while nothing was watched is found by looking again.
    LookAtUsbFirst();
    fds[2] = {m_usbInstruments.Fd(), POLLIN, 0};
    LookAtSimulator();
    return true;
}

InstrumentWatcher::Shown InstrumentWatcher::Now() const
{
    Shown now;
    now.connected = m_usb.has_value() || m_simConnected;
    now.serial = m_usb ? *m_usb : m_simSerial;
    return now;
}

void InstrumentWatcher::Follow(std::vector<int32_t>& codes)
{
    Shown now = Now();
    if (now == m_shown)
        return;
    codes.push_back(now.connected ? I1_NOTIFY_CONNECTED : I1_NOTIFY_DISCONNECTED);
    m_shown = std::move(now);
}

void InstrumentWatcher::LookAtSimulator()
{
    SimState now;
    std::string error;
    const bool readable = m_simCache.Read(now, error);
    if (!readable)
        now = SimState();
    // The journal only counts while both looks read the same record.
    const std::vector<int32_t> simCodes =
        readable && m_simReadable ? now.NotificationsSince(m_sim) : SimState::Reconcile(m_sim, now);
    std::vector<int32_t> codes;
    // Each step of the journal moves the combined state on: a quick re-plug stays two
    // notifications, and one that a USB instrument hides is none.
    for (const int32_t code : simCodes)
    {
        if (code == I1_NOTIFY_BUTTON)
        {
            codes.push_back(code);
            continue;
        }
        m_simConnected = code == I1_NOTIFY_CONNECTED;
        m_simSerial = m_simConnected ? now.serial : std::string();
        Follow(codes);
    }
    m_simConnected = now.connected;
    m_simSerial = now.serial;
    Follow(codes);
    m_sim = std::move(now);
    m_simReadable = readable;
    Deliver(codes);
}

void InstrumentWatcher::LookAtUsbFirst()
{
    m_usbInstruments.Open();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_usb = m_usbInstruments.First();
        m_usbLooked = true;
    }
    m_usbFirstLook.notify_all();
    std::vector<int32_t> codes;
    Follow(codes);
    Deliver(codes);
}

void InstrumentWatcher::LookAtUsb()
{
    if (!m_usbInstruments.Receive())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_usb = m_usbInstruments.First();
    }
    std::vector<int32_t> codes;
    Follow(codes);
    Deliver(codes);
}

void InstrumentWatcher::Deliver(const std::vector<int32_t>& codes)
{
    for (const int32_t code : codes)
    {
        I1_DeviceMessageHandler handler = nullptr;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stop)
                return;
            handler = m_handler;
        }
        // Called without the lock: the handler may well call back into the driver.
        if (handler)
            handler(code, 0);
    }
}
