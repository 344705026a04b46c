#pragma once

// The X visual of the device's window. Where the server has GLX, the visual
// comes from a framebuffer configuration that an OpenGL context can be made
// with later: double-buffered RGBA, drawable in a window, with the depth,
// stencil and sample counts of the creation parameters. Without GLX it is
// the screen's default visual.

#include "engine/core/base/Types.h"
#include "engine/core/system/DeviceCreationParameters.h"

struct __GLXFBConfigRec;

namespace qe {

class DisplayConnectionLinux;

class GlxVisualLinux
{
public:
    GlxVisualLinux(DisplayConnectionLinux* connection, const DeviceCreationParameters& parameters);
    GlxVisualLinux(const GlxVisualLinux&) = delete;
    GlxVisualLinux& operator=(const GlxVisualLinux&) = delete;

    // The chosen configuration; null when the server has no GLX or no
    // configuration fits.
    __GLXFBConfigRec* getFramebufferConfig() const { return m_config; }

    // The Visual* (Xlib's type cannot be declared ahead).
    void* getVisual() const { return m_visual; }
    s32 getDepth() const { return m_depth; }
    unsigned long getVisualId() const { return m_visualId; }

private:
    // The first configuration that fits attributes and has a visual of the
    // screen's depth (other depths are blended by compositors); false when
    // none does.
    bool choose(DisplayConnectionLinux* connection, const int* attributes);

    __GLXFBConfigRec* m_config = nullptr;
    void* m_visual = nullptr;
    s32 m_depth = 0;
    unsigned long m_visualId = 0;
};

} // namespace qe
