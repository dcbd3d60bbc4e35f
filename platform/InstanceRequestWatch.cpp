/*
 * Ties the primary's request descriptor to the wxWidgets event loop: when it turns readable, the
 * waiting requests are answered through a callback that runs the stored function.
 */
#include "platform/InstanceRequestWatch.h"

#include "platform/SingleInstance.h"
#include "platform/VerboseLog.h"

#include <wx/evtloop.h>

namespace Platform
{

InstanceRequestWatch::InstanceRequestWatch(SingleInstance& instance, std::function<bool()> show)
    : m_instance(instance), m_show(std::move(show))
{
    if (m_instance.IsPrimary())
    {
        m_source.reset(wxEventLoopBase::AddSourceForFD(m_instance.GetRequestDescriptor(), this,
                                                       wxEVENT_SOURCE_INPUT));
    }
}

InstanceRequestWatch::~InstanceRequestWatch() = default;

void InstanceRequestWatch::OnReadWaiting()
{
    m_instance.AnswerRequests(
        [this]
        {
            Verbose("a later start asks for the window");
            // An empty function counts as not shown, so the later start still gets a definite
            // result.
            const bool shown = m_show && m_show();
            if (!shown)
                Verbose("no window to show: the later start is told so");
            return shown;
        });
}

} // namespace Platform
