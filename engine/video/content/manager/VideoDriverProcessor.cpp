/*
 * Keeps a derived processor's video driver in step with the device: the reference is cleared on
 * removal and set to the event's driver on creation, and neither handler stops the event.
 */
#include "engine/video/content/manager/VideoDriverProcessor.h"

namespace qe {

VideoDriverProcessor::VideoDriverProcessor(VideoDriver* driver) : m_videoDriver(driver)
{
    setCategoryMask(EventCategory::Driver);
}

bool VideoDriverProcessor::onVideoDriverRemoved(VideoDriverRemovedEvent*)
{
    m_videoDriver.reset();
    return false;
}

bool VideoDriverProcessor::onVideoDriverCreated(VideoDriverCreatedEvent* event)
{
    m_videoDriver.assign(event->driver);
    return false;
}

} // namespace qe
