// The one way into Xlib and the X extensions the platform uses. Xlib defines
// macros with common names (None, Always...) that clash with engine names, so
// this header comes last among a file's includes, in a block of its own, and
// takes back the clashing ones that the X calls here do not need by name.
#pragma once

#include <GL/glx.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xrandr.h>
#include <X11/keysym.h>
#include <X11/Xatom.h>
#include <X11/Xcursor/Xcursor.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#undef None
#undef Always

namespace qe::x11 {

// What Xlib calls None: no window, atom, pixmap or cursor.
inline constexpr unsigned long kNone = 0;

} // namespace qe::x11
