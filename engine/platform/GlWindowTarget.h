#pragma once

// The X window an OpenGL context is to be made on, as the Linux device made
// it: on X a window's visual is fixed when the window is made, so the device
// chooses a GLX framebuffer configuration (double-buffered RGBA) first and
// makes the window with its visual; the context must then be made from that
// same configuration. Xlib's types are only named here, so that this header
// can be included without Xlib's macros. Main thread only.

struct _XDisplay;
struct __GLXFBConfigRec;

namespace qe {

struct GlWindowTarget
{
    _XDisplay* display = nullptr;                  // the device's X connection
    unsigned long window = 0;                      // 0: the device has no window
    __GLXFBConfigRec* framebufferConfig = nullptr; // null: no GLX, or an adopted window
    unsigned long visualId = 0;                    // the X visual of the window
};

} // namespace qe
