#pragma once

// 16-bit samples from Ogg Vorbis files (mono or stereo) through vorbisfile,
// which reads the engine file through callbacks.

#include "engine/audio/decoders/CAudioDecoder.h"
#include "engine/audio/decoders/SoundDecoderFactory.h"
#include "engine/core/io/IInputFile.h"

#include <memory>

struct OggVorbis_File;

namespace qe {

class OggVorbisDecoder : public CAudioDecoder
{
public:
    // Opens the Vorbis stream that fills the file. A stream that does
    // not open, has more than two channels or holds no frames leaves the
    // decoder closed, without frames. Holds a reference to the file.
    explicit OggVorbisDecoder(IInputFile* file);
    ~OggVorbisDecoder() override;
    OggVorbisDecoder(const OggVorbisDecoder&) = delete;
    OggVorbisDecoder& operator=(const OggVorbisDecoder&) = delete;

    bool rewind() override;

    // Decodes until the request is filled or the stream ends. A gap in the
    // stream is stepped over; any other decoding error ends the read.
    u32 read(void* buffer, u32 frames) override;

    // Whether vorbisfile accepts the file as a Vorbis stream and finds its
    // stream information. Moves the file's position.
    static bool isVorbisStream(IInputFile* file);

private:
    IInputFile* m_file;
    // Set while the stream is open.
    std::unique_ptr<OggVorbis_File> m_vorbis;
};

class OggDecoderFactory : public SoundDecoderFactory
{
public:
    // "ogg".
    bool supportsExtension(const stringw& extension) const override;

    // vorbisfile opens the file and finds its stream information.
    bool probe(IInputFile* file) const override;

    // An OggVorbisDecoder, or null when it has no frames.
    CAudioDecoder* createDecoder(IInputFile* file, const ContentKey& key) const override;
};

} // namespace qe
