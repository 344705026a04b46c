#pragma once

// GlContext: the OpenGL rendering context of one window, the part of the
// OpenGL driver that differs by operating system (WGL on Windows, GLX on X).
// The device makes one for its window and hands it to makeOpenGLDriver,
// which owns it from then on. create chooses the pixel format (or framebuffer
// configuration) with the ladder of PixelFormatLadder.h, makes the context
// and makes it current; everything after that runs on the same thread while
// the context lives. Destroying it releases the context and logs what fails.

#include "engine/core/base/Types.h"
#include "engine/core/system/DeviceCreationParameters.h"
#include "engine/video/image/ColorFormat.h"

namespace qe {

// An entry point as the platform hands it out, to be cast to its own type.
using GlProc = void (*)();

class GlContext
{
public:
    virtual ~GlContext() = default;

    // Chooses the format for parameters, creates the context and makes it
    // current; false (logged) when any step fails. antiAlias holds the
    // samples asked for and comes back as the samples the format has.
    virtual bool create(const DeviceCreationParameters& parameters, u8& antiAlias) = 0;

    // The back buffer's layout and whether it has stencil bits; known once
    // create succeeded.
    virtual ColorFormat getColorFormat() const = 0;
    virtual bool hasStencilBuffer() const = 0;

    // An entry point of the current context by name; null when missing.
    virtual GlProc getProcAddress(const char* name) const = 0;

    // Presents the back buffer; false when the platform refuses.
    virtual bool swapBuffers() = 0;

    // Frames to wait for between swaps (0: none); nothing where the platform
    // offers no way to set it.
    virtual void setSwapInterval(s32 interval) = 0;

    // The platform's context and window handles, for the driver's native handles.
    virtual void* getNativeContext() const = 0;
    virtual void* getNativeWindow() const = 0;
};

} // namespace qe
