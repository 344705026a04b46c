#pragma once

// A source of PCM sample frames: a decoded sound file. A decoder that could
// not make sense of its file has no frames and reads nothing. Drivers read
// from it on whichever thread feeds their sounds, one thread at a time.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/text/String.h"

namespace qe {

// How the samples of one frame are laid out. 8-bit samples are unsigned,
// 16-bit samples signed little-endian; stereo frames hold left then right.
enum class SampleFormat : s32
{
    None = 0,
    Mono8 = 1,
    Stereo8 = 2,
    Mono16 = 3,
    Stereo16 = 4,
};

// 1 or 2 for the 8- and 16-bit formats, 0 for None.
u32 getBytesPerSample(SampleFormat format);

class CAudioDecoder : public ReferenceCounted
{
public:
    // Back to the first frame. The base has nothing to move and answers true.
    virtual bool rewind();

    // Copies up to frames whole frames into buffer, which holds at least
    // frames x getBytesPerFrame() bytes; returns how many came. The base
    // delivers none.
    virtual u32 read(void* buffer, u32 frames);

    // The name of the file the samples come from.
    const string& getName() const { return m_name; }
    s32 getChannels() const { return m_channels; }
    s32 getSampleRate() const { return m_sampleRate; }
    SampleFormat getSampleFormat() const { return m_format; }

    // Frames in the whole stream; 0 when the stream did not open.
    u32 getFrameCount() const { return m_frames; }

    u32 getBytesPerSample() const { return qe::getBytesPerSample(m_format); }
    u32 getBytesPerFrame() const { return getBytesPerSample() * static_cast<u32>(m_channels); }

protected:
    string m_name;
    s32 m_channels = 0;
    s32 m_sampleRate = 0;
    SampleFormat m_format = SampleFormat::None;
    u32 m_frames = 0;
};

} // namespace qe
