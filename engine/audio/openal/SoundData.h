#pragma once

// A whole sound decoded into memory, with the format facts OpenAL needs to
// take it as one buffer.

#include "engine/audio/decoders/CAudioDecoder.h"
#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/text/String.h"

#include <vector>

namespace qe {

class SoundData : public ReferenceCounted
{
public:
    // Reads every frame the decoder announces, from its first. Holds no
    // samples when the decoder has no usable format, does not rewind, or
    // delivers fewer frames than it announced.
    explicit SoundData(CAudioDecoder* decoder);

    bool hasSamples() const { return !m_samples.empty(); }
    const u8* getSamples() const { return m_samples.data(); }
    u32 getByteCount() const { return static_cast<u32>(m_samples.size()); }

    const string& getName() const { return m_name; }
    s32 getChannels() const { return m_channels; }
    s32 getSampleRate() const { return m_sampleRate; }
    SampleFormat getSampleFormat() const { return m_format; }
    u32 getFrameCount() const { return m_frames; }

private:
    string m_name;
    s32 m_channels;
    s32 m_sampleRate;
    SampleFormat m_format;
    u32 m_frames;
    std::vector<u8> m_samples;
};

} // namespace qe
