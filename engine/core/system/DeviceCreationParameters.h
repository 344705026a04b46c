#pragma once

// What a device is made with. setVideoSettings swaps in the fields from
// driverType to window, setAudioSettings the two audio fields; the engine
// version never changes.

#include "engine/core/base/Types.h"

namespace qe {

// What an audio driver is created with.
struct AudioCreationParameters
{
    u32 driverType = 0;        // 0 null, 1 OpenAL, 3 not available
    bool updateThread = false; // OpenAL streams on a thread of its own
};

struct DeviceCreationParameters
{
    static constexpr const char* kEngineVersion = "0.9.5";

    // Video part.
    u32 driverType = 0; // 0 null, 1 Direct3D 8, 2 Direct3D 9, 3 OpenGL, 4 and 5 OpenGL ES (not available)
    s32 width = 800;    // client size; -1 with a given window: that window's size
    s32 height = 600;
    u32 colorBits = 16; // back buffer and fullscreen mode
    u8 depthBits = 16;
    bool fullscreen = false;
    bool resizable = false;
    bool stencilBuffer = false;
    bool verticalSync = false;
    u8 antiAliasing = 0;
    bool desktopResolution = false; // fullscreen at the desktop's size, ignoring width and height
    bool highPrecisionFpu = false;  // Direct3D keeps the FPU's precision instead of lowering it
    // Passed on to the drivers untouched; the device reads none of them.
    u8 reservedDriverFlags[6] = {0, 1, 0, 0, 0, 0};
    // An existing window to draw into (an opaque platform handle), or null
    // for the device to make one; holds the device's window once it exists.
    void* window = nullptr;

    // Audio part.
    u32 audioDriverType = 0;
    bool audioUpdateThread = false;

    const char* getEngineVersion() const { return kEngineVersion; }

    AudioCreationParameters getAudioParameters() const { return {audioDriverType, audioUpdateThread}; }

    // Takes the video part of other, leaving the audio part alone.
    void copyVideoPart(const DeviceCreationParameters& other);
};

inline void DeviceCreationParameters::copyVideoPart(const DeviceCreationParameters& other)
{
    const u32 keepAudioType = audioDriverType;
    const bool keepAudioThread = audioUpdateThread;
    *this = other;
    audioDriverType = keepAudioType;
    audioUpdateThread = keepAudioThread;
}

} // namespace qe
