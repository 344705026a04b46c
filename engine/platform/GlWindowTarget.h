#pragma once

// What an OpenGL context needs of a window that a platform device made for
// it. On X the device chooses the window's visual from a GLX framebuffer
// configuration (double-buffered RGBA) before the window exists, so the
// context has to be made from that same configuration; the device records it
// here under the window handle that it stores in the creation parameters,
// and the OpenGL driver looks it up. Windows records nothing: there the
// driver chooses the pixel format itself. Main thread only.

#include "engine/core/base/Types.h"

namespace qe {

struct GlWindowTarget
{
    void* display = nullptr;           // the X connection (a Display*)
    unsigned long window = 0;          // the X window
    void* framebufferConfig = nullptr; // the GLXFBConfig; null when the server has no GLX
    unsigned long visualId = 0;        // the X visual of the window
};

// Records target for window (the handle of the creation parameters),
// replacing an earlier record; forgetGlWindowTarget removes it.
void recordGlWindowTarget(void* window, const GlWindowTarget& target);
void forgetGlWindowTarget(void* window);

// The record of window; false when there is none.
bool findGlWindowTarget(void* window, GlWindowTarget& target);

} // namespace qe
