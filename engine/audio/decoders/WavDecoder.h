#pragma once

// PCM samples from RIFF/WAVE files: 8- and 16-bit, mono or stereo, in the
// plain or the extensible format. The decoder reads straight from its file,
// between the start and the end of the "data" chunk.

#include "engine/audio/decoders/CAudioDecoder.h"
#include "engine/audio/decoders/SoundDecoderFactory.h"
#include "engine/core/io/IInputFile.h"

namespace qe {

// What a scan of a RIFF/WAVE file's chunks found.
struct WavHeader
{
    enum class FormatKind
    {
        None,
        Pcm,
        Extensible,
    };

    FormatKind kind = FormatKind::None;
    u32 channels = 0;
    u32 sampleRate = 0;
    u32 bitsPerSample = 0;
    // Extensible format only: which speakers the channels feed, and whether
    // the samples are integer PCM.
    u32 channelMask = 0;
    bool pcmSubFormat = false;

    // The "data" chunk: where its first byte lies and its size, cut to the
    // bytes the file holds.
    s32 dataPosition = 0;
    u32 dataSize = 0;
};

class WavDecoder : public CAudioDecoder
{
public:
    // Reads the file's chunks from its current position. True when they hold
    // a RIFF/WAVE header with a usable format and a non-empty "data" chunk;
    // on false, header is left cleared. Moves the file's position.
    static bool scanHeader(IInputFile* file, WavHeader& header);

    // The sample layout a header's format gives; None for what this decoder
    // does not play.
    static SampleFormat getSampleFormat(const WavHeader& header);

    // Scans the file from its current position and stands at the first frame.
    // Without a playable format it has no frames. Holds a reference to the
    // file.
    explicit WavDecoder(IInputFile* file);
    ~WavDecoder() override;
    WavDecoder(const WavDecoder&) = delete;
    WavDecoder& operator=(const WavDecoder&) = delete;

    bool rewind() override;

    // Never reads past the end of the "data" chunk: chunks after it are not
    // samples.
    u32 read(void* buffer, u32 frames) override;

private:
    IInputFile* m_file;
    s32 m_dataPosition = 0;
    s32 m_dataEnd = 0;
};

class WavDecoderFactory : public SoundDecoderFactory
{
public:
    // "wav".
    bool supportsExtension(const stringw& extension) const override;

    // The header scan succeeds.
    bool probe(IInputFile* file) const override;

    // A WavDecoder, or null when it has no frames.
    CAudioDecoder* createDecoder(IInputFile* file, const ContentKey& key) const override;
};

} // namespace qe
