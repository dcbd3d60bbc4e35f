#include "platform/InstanceRequestWatch.h"

#include "platform/SingleInstance.h"

#include <wx/evtloop.h>

namespace Platform
{

InstanceRequestWatch::InstanceRequestWatch(SingleInstance& instance, std::function<void()> show)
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
            if (m_show)
                m_show();
        });
}

} // namespace Platform
