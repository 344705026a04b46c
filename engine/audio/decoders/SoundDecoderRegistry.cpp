/*
 * Holds the WAV and Ogg factories and the WAV writer, each with one reference released on
 * destruction. decode lower-cases the file's extension and offers the file to the factories that
 * claim it. It then offers the file to every factory whose probe accepts the contents. The first
 * decoder with frames is returned.
 */
#include "engine/audio/decoders/SoundDecoderRegistry.h"

#include "engine/audio/decoders/OggVorbisDecoder.h"
#include "engine/audio/decoders/WavDecoder.h"
#include "engine/audio/decoders/WavWriter.h"
#include "engine/core/io/PathUtil.h"
#include "engine/core/system/EngineServices.h"

namespace qe {

namespace {

stringw toLowerAscii(stringw text)
{
    // Only ASCII A to Z are folded; "Sound.WAV" gives "wav", other characters stay as they are.
    for (u32 i = 0; i < text.size(); ++i) {
        if (text[i] >= u'A' && text[i] <= u'Z')
            text[i] = static_cast<wchar>(text[i] - u'A' + u'a');
    }
    return text;
}

} // namespace

SoundDecoderRegistry::SoundDecoderRegistry()
{
    m_decoders.push_back(new WavDecoderFactory);
    m_decoders.push_back(new OggDecoderFactory);
    m_writers.push_back(new WavWriter);
}

SoundDecoderRegistry::~SoundDecoderRegistry()
{
    for (SoundDecoderFactory* factory : m_decoders)
        factory->release();
    for (SoundWriter* writer : m_writers)
        writer->release();
}

CAudioDecoder* SoundDecoderRegistry::decode(IInputFile* file, const ContentKey& key) const
{
    if (!file)
        return nullptr;

    const stringw extension = toLowerAscii(getFileExtension(file->getFileName()));
    for (SoundDecoderFactory* factory : m_decoders) {
        if (!factory->supportsExtension(extension))
            continue;
        // A factory reads from the current position, and an earlier failed attempt may have moved
        // it.
        file->seek(0);
        if (CAudioDecoder* decoder = factory->createDecoder(file, key))
            return decoder;
    }

    for (SoundDecoderFactory* factory : m_decoders) {
        // Each probe starts from the beginning, whatever the previous probe read.
        file->seek(0);
        if (!factory->probe(file))
            continue;
        // The probe moved the position, so creation starts again from the beginning.
        file->seek(0);
        if (CAudioDecoder* decoder = factory->createDecoder(file, key))
            return decoder;
    }
    return nullptr;
}

SoundDecoderRegistry* EngineServices::getSoundDecoderRegistry()
{
    return made(m_soundDecoders);
}

} // namespace qe
