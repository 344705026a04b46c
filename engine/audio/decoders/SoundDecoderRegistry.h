#pragma once

// Chooses the decoder for a sound file: first by the file's extension, then
// by asking each format whether it recognises the contents. Knows WAV and
// Ogg Vorbis, and keeps the WAV writer. The engine services own the one
// registry; the audio drivers hold references to it. Main thread only.

#include "engine/audio/decoders/CAudioDecoder.h"
#include "engine/audio/decoders/SoundDecoderFactory.h"
#include "engine/audio/decoders/SoundWriter.h"
#include "engine/core/containers/Array.h"
#include "engine/core/content/ContentKey.h"
#include "engine/core/events/EventListener.h"
#include "engine/core/io/IInputFile.h"

namespace qe {

class SoundDecoderRegistry : public IEventListener
{
public:
    // The WAV and Ogg Vorbis factories, in that order, and the WAV writer.
    SoundDecoderRegistry();
    ~SoundDecoderRegistry() override;
    SoundDecoderRegistry(const SoundDecoderRegistry&) = delete;
    SoundDecoderRegistry& operator=(const SoundDecoderRegistry&) = delete;

    // A decoder (one reference) over the file, or null when no format decodes
    // it. Factories whose extension matches the file name's (compared in
    // lower case) try first; then every factory that recognises the contents,
    // so a file with a misleading extension still decodes. Each attempt starts
    // from the beginning of the file.
    CAudioDecoder* decode(IInputFile* file, const ContentKey& key) const;

    // In the order they are asked.
    const array<SoundDecoderFactory*>& getDecoderFactories() const { return m_decoders; }

    // Held for whoever wants to write sounds; decode does not use them.
    const array<SoundWriter*>& getWriters() const { return m_writers; }

private:
    array<SoundDecoderFactory*> m_decoders;
    array<SoundWriter*> m_writers;
};

} // namespace qe
