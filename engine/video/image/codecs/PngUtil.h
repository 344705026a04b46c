#pragma once

// What the PNG loader and writer share: libpng's fatal-error callback, which
// logs the message and long-jumps back to the return point of the call in
// progress, and the engine's size limits for libpng.

#include <png.h>

namespace qe {

// Logs "PNG FATAL ERROR: " and the message at ERR, then long-jumps to the
// return point set with setjmp(png_jmpbuf(png)); never returns.
[[noreturn]] void pngFatalError(png_structp png, png_const_charp message);

// Caps the width and height libpng accepts before anything is allocated.
void setPngLimits(png_structp png);

} // namespace qe
