#pragma once

// A window of the test's own for an OpenGL driver to draw into: an X window
// with a GLX visual natively, a Win32 window under Wine.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/system/DeviceCreationParameters.h"
#include "engine/video/opengl/OpenGLVideoDriver.h"

#include <memory>

namespace qe::test {

class GlTestWindow
{
public:
    // A window of width x height client pixels for a driver that asks for
    // antiAliasing samples; check isOpen.
    GlTestWindow(u32 width, u32 height, u8 antiAliasing = 0);
    ~GlTestWindow();
    GlTestWindow(const GlTestWindow&) = delete;
    GlTestWindow& operator=(const GlTestWindow&) = delete;

    bool isOpen() const { return m_window != nullptr; }

    // Parameters for a driver of this window: OpenGL, 32-bit colour.
    DeviceCreationParameters parameters() const;

    // A context for the window, for makeOpenGLDriver (which owns it).
    GlContext* createContext(const DeviceCreationParameters& parameters);

    // The OpenGL driver over the window, or null (logged).
    RefPtr<OpenGLVideoDriver> makeDriver();

    // Gives the window a new client size and waits until the server has it.
    void resize(u32 width, u32 height);

private:
    struct Native;
    std::unique_ptr<Native> m_native;
    void* m_window = nullptr;
    u32 m_width;
    u32 m_height;
    u8 m_antiAliasing;
};

} // namespace qe::test
