/*
 * Routes libjpeg's errors into the engine log and back to the caller. The message hook formats and
 * logs the text. The fatal hook logs and then long-jumps, and failJpeg takes that same exit
 * directly. The caller must have set returnPoint with setjmp first.
 */
#include "engine/video/image/codecs/JpegUtil.h"

#include "engine/core/system/Logger.h"

namespace qe {

namespace {

void logJpegText(const char* text)
{
    logLine(LogLevel::ERR, "JPEG FATAL ERROR: ", string(text));
}

void outputMessage(j_common_ptr info)
{
    char text[JMSG_LENGTH_MAX];
    (*info->err->format_message)(info, text);
    logJpegText(text);
}

[[noreturn]] void errorExit(j_common_ptr info)
{
    (*info->err->output_message)(info);
    // The cast is valid only for managers set up by installJpegErrorManager, whose base is the
    // first member.
    std::longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->returnPoint, 1);
}

} // namespace

jpeg_error_mgr* installJpegErrorManager(JpegErrorManager& manager)
{
    jpeg_std_error(&manager.base);
    manager.base.error_exit = errorExit;
    manager.base.output_message = outputMessage;
    return &manager.base;
}

void failJpeg(JpegErrorManager& manager, const char* text)
{
    logJpegText(text);
    std::longjmp(manager.returnPoint, 1);
}

} // namespace qe
