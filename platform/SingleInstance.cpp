/*
 * Decides whether this process becomes the primary or hands over to the one already running. A
 * start tries the lock first: with it, the process opens the socket and is primary; without it, it
 * asks the holder to show its window. The two steps repeat for a while, because a holder may have
 * the lock but not listen yet, or be about to let it go. Release undoes both, and the destructor
 * calls it too.
 */
#include "platform/SingleInstance.h"

#include "platform/InstanceClient.h"
#include "platform/MonotonicClock.h"
#include "platform/RuntimeFolder.h"
#include "platform/VerboseLog.h"

#include <time.h>

#include <cerrno>
#include <cstdlib>

namespace Platform
{

namespace
{

// How long a start waits for a holder that is between taking the lock and listening, or that
// is closing.
const int ListenWaitMs = 3000;

std::string EnvironmentDisplay()
{
    const char* x11 = std::getenv("DISPLAY");
    if (x11 && *x11)
        return x11;
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return wayland ? wayland : "";
}

void SleepMs(int ms)
{
    // `ms` must stay below 1000, as nanosleep refuses a nanosecond part of a full second or more;
    // 20 gives 20000000. After an interruption `pause` holds the time left, so the sleep resumes
    // rather than starts over.
    timespec pause = {0, ms * 1000000L};
    while (::nanosleep(&pause, &pause) != 0 && errno == EINTR)
    {
    }
}

} // namespace

SingleInstance::SingleInstance() : SingleInstance(FindRuntimeFolder(), EnvironmentDisplay()) {}

SingleInstance::SingleInstance(const std::string& folder, const std::string& display)
    : m_lock(folder, display), m_server(m_lock)
{
    if (folder.empty())
        Verbose("no private runtime folder (XDG_RUNTIME_DIR, /run/user, ~/.cache)");
    else
        Verbose("runtime folder %s; display '%s' is '%s' in the file names", folder.c_str(),
                display.c_str(), InstanceLock::DisplayKey(display).c_str());
}

SingleInstance::~SingleInstance()
{
    Release();
}

SingleInstance::Claim SingleInstance::Start(int answerMs)
{
    if (IsPrimary())
        return Claim::Primary;
    if (GetLockPath().empty())
        return Claim::Unavailable;
    if (GetSocketPath().empty())
    {
        Verbose("the runtime folder's name is too long for a socket");
        return Claim::Unavailable;
    }

    // Limits the retries, not a single question: the deadline is looked at only after an answer,
    // and each question may itself take up to `answerMs`.
    const long long deadline = MonotonicMs() + ListenWaitMs;
    bool askedBefore = false;
    for (;;)
    {
        const InstanceLock::Result lock = m_lock.Take();
        if (lock == InstanceLock::Result::Taken)
        {
            if (m_server.Listen())
            {
                Verbose("took the lock %s; listening on %s", GetLockPath().c_str(),
                        GetSocketPath().c_str());
                return Claim::Primary;
            }
            // Kept without a listening socket, the lock would make later starts ask a holder that
            // cannot answer.
            m_lock.Release();
            return Claim::Unavailable;
        }
        if (lock == InstanceLock::Result::Failed)
            return Claim::Unavailable;
        if (!askedBefore)
            Verbose("another process holds the lock: asking it to bring its window forward");
        askedBefore = true;
        const InstanceAnswer answer = AskToShow(GetSocketPath(), answerMs);
        if (answer == InstanceAnswer::Shown)
            return Claim::Forwarded;
        if (answer == InstanceAnswer::NoAnswer)
        {
            Verbose("it did not answer within %d ms", answerMs);
            return Claim::NoAnswer;
        }
        // The holder is still starting or already closing: ask again, or take its place.
        if (MonotonicMs() >= deadline)
        {
            Verbose("it neither showed its window nor let the lock go within %d ms", ListenWaitMs);
            return Claim::NoAnswer;
        }
        SleepMs(20);
    }
}

bool SingleInstance::IsClaimed() const
{
    return m_lock.IsHeldByAnyone();
}

void SingleInstance::Release()
{
    // Only this process's own files go: after a lost race another primary's may stand there.
    m_server.Close(m_lock.NamesOwnFile());
    // Let go last, so that a start taking the lock next does not meet this socket while it is
    // being closed.
    m_lock.Release();
}

} // namespace Platform
