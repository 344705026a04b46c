#pragma once

// What the JPEG loader and writer share: an error manager that logs libjpeg's
// messages and long-jumps back to the return point of the call in progress,
// so that a broken stream never ends the process.

#include <csetjmp>
#include <cstddef>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

namespace qe {

struct JpegErrorManager
{
    jpeg_error_mgr base; // first, so that libjpeg's pointer is also ours
    std::jmp_buf returnPoint;
};

// libjpeg's standard manager with two members replaced: messages (errors and
// the first warning) are logged at ERR as "JPEG FATAL ERROR: " followed by
// the text, and a fatal error then long-jumps to manager.returnPoint.
jpeg_error_mgr* installJpegErrorManager(JpegErrorManager& manager);

// Logs "JPEG FATAL ERROR: " and text, then long-jumps like a libjpeg error.
[[noreturn]] void failJpeg(JpegErrorManager& manager, const char* text);

} // namespace qe
