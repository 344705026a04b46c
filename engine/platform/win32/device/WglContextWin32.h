#pragma once

// WglContextWin32: the OpenGL context of a window on Windows, made through
// WGL. The pixel format is chosen with the shared ladder; with anti-aliasing
// a temporary window and context first give access to the multisampled
// formats, which only an extension function can choose. Neither the window
// nor its class belongs to the context; the device context it takes from
// the window is released when the context goes. Main thread only.

#include "engine/video/opengl/GlContext.h"

namespace qe {

class WglContextWin32 : public GlContext
{
public:
    // window: the HWND to draw into.
    explicit WglContextWin32(void* window);
    ~WglContextWin32() override;
    WglContextWin32(const WglContextWin32&) = delete;
    WglContextWin32& operator=(const WglContextWin32&) = delete;

    bool create(const DeviceCreationParameters& parameters, u8& antiAlias) override;
    ColorFormat getColorFormat() const override { return m_colorFormat; }
    bool hasStencilBuffer() const override { return m_stencil; }
    GlProc getProcAddress(const char* name) const override;
    bool swapBuffers() override;
    void setSwapInterval(s32 interval) override;
    void* getNativeContext() const override { return m_context; }
    void* getNativeWindow() const override { return m_window; }

private:
    // The pixel format for parameters (0 when none fits, logged); lowers
    // antiAlias to the samples of a multisampled format, or to 0.
    int choosePixelFormat(const DeviceCreationParameters& parameters, u8& antiAlias);

    void* m_window;
    void* m_dc = nullptr;
    void* m_context = nullptr;
    ColorFormat m_colorFormat = ColorFormat::R8G8B8;
    bool m_stencil = false;
};

} // namespace qe
