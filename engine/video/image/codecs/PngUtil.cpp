#include "engine/video/image/codecs/PngUtil.h"

#include "engine/core/system/Logger.h"
#include "engine/video/image/Image.h"

namespace qe {

void pngFatalError(png_structp png, png_const_charp message)
{
    {
        // Its own scope: nothing with a destructor may be alive at the jump.
        const string text(message ? message : "");
        logLine(LogLevel::ERR, "PNG FATAL ERROR: ", text);
    }
    png_longjmp(png, 1);
}

void setPngLimits(png_structp png)
{
    // Each side within the image limit; the pixel count is checked after the header.
    png_set_user_limits(png, static_cast<png_uint_32>(Image::kMaxPixels), static_cast<png_uint_32>(Image::kMaxPixels));
}

} // namespace qe
