#pragma once

// Writes small Ogg Theora clips, optionally muxed with a Vorbis tone, straight
// through libtheoraenc, libvorbisenc and libogg: fixtures for the video
// player's tests, its fuzzer seeds and its benchmark.

#include "engine/core/base/Types.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

namespace qe {

enum class ClipChroma
{
    Half420, // chroma halved in both directions
    Half422, // chroma halved horizontally
    Full444,
};

enum class ClipAudio
{
    None,
    BeforeVideo, // the Vorbis stream's pages come first
    AfterVideo,
};

struct ClipColor
{
    u8 y;
    u8 cb;
    u8 cr;
};

struct TheoraClipSpec
{
    // The visible picture and where it lies in the coded frame, which is the
    // picture and its offset rounded up to whole 16 x 16 blocks.
    u32 width = 32;
    u32 height = 32;
    u32 offsetX = 0;
    u32 offsetY = 0;
    u32 fpsNumerator = 25;
    u32 fpsDenominator = 1;
    ClipChroma chroma = ClipChroma::Half420;
    ClipAudio audio = ClipAudio::None;
    int quality = 63; // 0 to 63
    // One flat colour per frame. When empty, frameCount frames of a moving
    // textured pattern are written instead.
    std::vector<ClipColor> flatFrames;
    u32 frameCount = 0;
    // Changes the identification header's bytes before they are written.
    std::function<void(std::vector<u8>&)> editIdentification;
};

struct TheoraClip
{
    std::string bytes;
    // Where the first page after the Theora header pages starts.
    std::size_t headersEnd = 0;
};

// The clip, or empty bytes when an encoder refuses the spec.
TheoraClip writeTheoraClip(const TheoraClipSpec& spec);

} // namespace qe
