#include "engine/audio/openal/SoundData.h"

#include <algorithm>

namespace qe {

namespace {

// Frames read per step. The frame count comes from the file's header, so the
// samples grow with what really arrives rather than being allocated from
// that count up front.
constexpr u32 kFramesPerRead = 65536;

} // namespace

SoundData::SoundData(CAudioDecoder* decoder)
    : m_name(decoder->getName()),
      m_channels(decoder->getChannels()),
      m_sampleRate(decoder->getSampleRate()),
      m_format(decoder->getSampleFormat()),
      m_frames(decoder->getFrameCount())
{
    const u32 bytesPerFrame = decoder->getBytesPerFrame();
    if (m_frames == 0 || m_format == SampleFormat::None || m_sampleRate <= 0 || m_channels <= 0 || bytesPerFrame == 0 ||
        !decoder->rewind())
        return;

    u32 framesRead = 0;
    while (framesRead < m_frames) {
        const u32 wanted = std::min(kFramesPerRead, m_frames - framesRead);
        const size_t at = static_cast<size_t>(framesRead) * bytesPerFrame;
        m_samples.resize(at + static_cast<size_t>(wanted) * bytesPerFrame);
        const u32 got = decoder->read(m_samples.data() + at, wanted);
        if (got == 0)
            break;
        framesRead += std::min(got, wanted);
    }
    if (framesRead < m_frames)
        m_samples = std::vector<u8>();
    else
        m_samples.resize(static_cast<size_t>(m_frames) * bytesPerFrame);
}

} // namespace qe
