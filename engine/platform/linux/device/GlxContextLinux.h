#pragma once

// GlxContextLinux: the OpenGL context of an X window, made through GLX. On
// X a window's visual is fixed when the window is made, so the framebuffer
// configuration is chosen first (chooseFramebufferConfig, with the same
// ladder and log lines as WGL's pixel formats), the window is made with its
// visual, and the context is made from it. A context given no configuration
// takes the one of the window's visual. Neither the display connection nor
// the window belongs to the context. Main thread only.

#include "engine/video/opengl/GlContext.h"

struct _XDisplay;
struct __GLXFBConfigRec;
struct __GLXcontextRec;

namespace qe {

class GlxContextLinux : public GlContext
{
public:
    // A double-buffered RGBA window configuration for parameters, with
    // multisampling when anti-aliasing is asked for and available; null
    // (logged) when no step of the ladder finds one.
    static __GLXFBConfigRec* chooseFramebufferConfig(_XDisplay* display, const DeviceCreationParameters& parameters);

    // The X visual id of config; 0 for null.
    static unsigned long visualIdOf(_XDisplay* display, __GLXFBConfigRec* config);

    GlxContextLinux(_XDisplay* display, unsigned long window, __GLXFBConfigRec* config);
    ~GlxContextLinux() override;
    GlxContextLinux(const GlxContextLinux&) = delete;
    GlxContextLinux& operator=(const GlxContextLinux&) = delete;

    bool create(const DeviceCreationParameters& parameters, u8& antiAlias) override;
    ColorFormat getColorFormat() const override { return m_colorFormat; }
    bool hasStencilBuffer() const override { return m_stencil; }
    GlProc getProcAddress(const char* name) const override;
    bool swapBuffers() override;
    void setSwapInterval(s32 interval) override;
    void* getNativeContext() const override { return m_context; }
    void* getNativeWindow() const override;

private:
    // The configuration whose visual the window has; null when none.
    __GLXFBConfigRec* configOfWindow() const;

    _XDisplay* m_display;
    unsigned long m_window;
    __GLXFBConfigRec* m_config;
    __GLXcontextRec* m_context = nullptr;
    ColorFormat m_colorFormat = ColorFormat::R8G8B8;
    bool m_stencil = false;
};

} // namespace qe
