#pragma once

// Base of the processors that make driver objects: it holds the current
// video driver, drops it when the device removes it and takes the new one
// when the device creates it. The driver events reach it through the
// processors manager, which runs before the content manager's reload pass.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/video/content/manager/IContentProcessor.h"
#include "engine/video/driver/VideoDriver.h"

namespace qe {

class VideoDriverProcessor : public IContentProcessor
{
public:
    // Takes a reference to driver (may be null) and asks for driver events.
    explicit VideoDriverProcessor(VideoDriver* driver);

    VideoDriver* getVideoDriver() const { return m_videoDriver.get(); }

    bool onVideoDriverRemoved(VideoDriverRemovedEvent* event) override;
    bool onVideoDriverCreated(VideoDriverCreatedEvent* event) override;

private:
    RefPtr<VideoDriver> m_videoDriver;
};

} // namespace qe
