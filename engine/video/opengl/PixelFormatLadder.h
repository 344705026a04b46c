#pragma once

// The formats a GL context is tried with, best first, shared by the WGL and
// GLX contexts so that both step down alike and log the same lines. A step
// is tried with the platform's own format choice; the first one the
// platform can give wins.

#include "engine/core/base/Types.h"
#include "engine/core/system/DeviceCreationParameters.h"

#include <functional>

namespace qe {

// One step: a double-buffered RGBA window format of these sizes.
struct PixelFormatRequest
{
    u32 colorBits = 0;
    u32 depthBits = 0;
    u32 stencilBits = 0;

    bool operator==(const PixelFormatRequest&) const = default;
};

// Logged when no step of the ladder gives a format.
inline constexpr const char* kNoSuitableFormatText = "Cannot create a GL device context: No suitable format.";
inline constexpr const char* kNoSuitableTemporaryFormatText =
    "Cannot create a GL device context: No suitable format for temporary window.";

// The request the ladder starts from: the colour bits of parameters, 24
// depth bits and one stencil bit when a stencil buffer is asked for.
PixelFormatRequest firstPixelFormatRequest(const DeviceCreationParameters& parameters);

// Tries the steps with tryFormat until one succeeds: the first request;
// without stencil (only when it had stencil; logged as a warning); with 24
// depth bits; with 16 depth bits (not for 16-bit colour). When none
// succeeds, noFormatText is logged as an error and the answer is false.
bool climbPixelFormatLadder(const DeviceCreationParameters& parameters, const char* noFormatText,
                            const std::function<bool(const PixelFormatRequest&)>& tryFormat);

// The most samples per pixel a multisampled format is asked for.
inline constexpr u8 kMaxSamples = 16;

// Asks trySamples for wanted samples (at most kMaxSamples) and fewer, down to
// 2; answers the first count it accepts, or 0 when it accepts none.
u8 chooseSampleCount(u8 wanted, const std::function<bool(u8)>& trySamples);

} // namespace qe
