/*
 * Tries the shared ladder of GL window formats and multisample counts by calling back into the
 * platform's context code for each candidate, stopping at the first one the callback accepts. Only
 * a failure of the whole ladder is logged as an error.
 */
#include "engine/video/opengl/PixelFormatLadder.h"

#include "engine/core/system/Logger.h"

namespace qe {

namespace {

constexpr u32 kPreferredDepthBits = 24;
constexpr u32 kFallbackDepthBits = 16;
constexpr u32 kHighColorBits = 16;

} // namespace

PixelFormatRequest firstPixelFormatRequest(const DeviceCreationParameters& parameters)
{
    PixelFormatRequest request;
    request.colorBits = parameters.colorBits;
    request.depthBits = kPreferredDepthBits;
    // Asks for just one stencil bit when a stencil buffer is wanted.
    request.stencilBits = parameters.stencilBuffer ? 1 : 0;
    return request;
}

bool climbPixelFormatLadder(const DeviceCreationParameters& parameters, const char* noFormatText,
                            const std::function<bool(const PixelFormatRequest&)>& tryFormat)
{
    PixelFormatRequest request = firstPixelFormatRequest(parameters);
    if (tryFormat(request))
        return true;
    // The stencil step runs only when a stencil buffer was asked for; from here on every later
    // request keeps zero stencil bits.
    if (parameters.stencilBuffer) {
        getLogger()->log("Cannot create a GL device with stencil buffer, disabling stencil shadows.", LogLevel::WRN);
        request.stencilBits = 0;
        if (tryFormat(request))
            return true;
    }
    request.depthBits = kPreferredDepthBits;
    if (tryFormat(request))
        return true;
    // 16-bit colour never steps down to 16 depth bits, so it fails right after the 24-bit tries.
    if (parameters.colorBits != kHighColorBits) {
        request.depthBits = kFallbackDepthBits;
        if (tryFormat(request))
            return true;
    }
    getLogger()->log(noFormatText, LogLevel::ERR);
    return false;
}

u8 chooseSampleCount(u8 wanted, const std::function<bool(u8)>& trySamples)
{
    // Clamps the request, so wanting 20 samples starts at 16. Wanting 0 or 1 skips the loop and
    // answers 0. The u8 counter stops at 1 and never wraps.
    const u8 first = wanted < kMaxSamples ? wanted : kMaxSamples;
    for (u8 samples = first; samples >= 2; --samples)
        if (trySamples(samples))
            return samples;
    return 0;
}

} // namespace qe
