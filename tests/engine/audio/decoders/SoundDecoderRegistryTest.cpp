/*
 * Checks the sound decoder registry. It lists a WAV decoder factory before an Ogg one and holds a
 * single WAV writer. decode picks a decoder from the file name's extension and falls back to the
 * contents. Each factory accepts only its own lower-case extension. Registries are made with new
 * and given back with release.
 */
#include "engine/audio/decoders/SoundDecoderRegistry.h"

#include "engine/audio/decoders/OggVorbisDecoder.h"
#include "engine/audio/decoders/WavDecoder.h"
#include "engine/audio/decoders/WavWriter.h"
#include "tests/support/TestFiles.h"
#include "tests/support/VorbisEncoder.h"
#include "tests/support/WavBytes.h"

#include <gtest/gtest.h>

#include <string>

namespace qe {
namespace {

TEST(SoundDecoderRegistry, KnowsWavThenOggAndTheWavWriter)
{
    SoundDecoderRegistry* registry = new SoundDecoderRegistry;
    // ASSERT on the sizes keeps the indexing below from reaching past either list.
    ASSERT_EQ(registry->getDecoderFactories().size(), 2u);
    EXPECT_NE(dynamic_cast<WavDecoderFactory*>(registry->getDecoderFactories()[0]), nullptr);
    EXPECT_NE(dynamic_cast<OggDecoderFactory*>(registry->getDecoderFactories()[1]), nullptr);
    ASSERT_EQ(registry->getWriters().size(), 1u);
    EXPECT_NE(dynamic_cast<WavWriter*>(registry->getWriters()[0]), nullptr);
    registry->release();
}

TEST(SoundDecoderRegistry, ChoosesByExtensionThenByContents)
{
    enum class Kind
    {
        None,
        Wav,
        Ogg,
    };
    struct Case
    {
        const char16_t* name;
        std::string bytes;
        Kind decoder;
    };
    // One mono 16-bit file of 64 sample bytes, so 32 frames, reused under several names.
    const std::string wav = test::pcmWavFile(1, 22050, 16, test::byteRamp(64));
    const std::string ogg = test::encodeVorbis(test::VorbisTone());
    // Six channels, a layout the cases expect no decoder to accept.
    test::VorbisTone surround;
    surround.channels = 6;
    // Each case names the decoder that must come out. A wrong or upper-case extension still ends
    // at the decoder the bytes belong to, and a dot in a folder name is no extension. Bytes that
    // nothing accepts give null whatever the name.
    const Case cases[] = {
        {u"a.wav", wav, Kind::Wav},
        {u"sounds/A.WAV", wav, Kind::Wav},
        {u"tone.OGG", ogg, Kind::Ogg},
        // The Ogg factory fails first, then the WAV probe recognises it.
        {u"music.ogg", wav, Kind::Wav},
        {u"tone.wav", ogg, Kind::Ogg},
        {u"sounds.ogg/noextension", wav, Kind::Wav},
        {u"noextension", ogg, Kind::Ogg},
        {u"junk.wav", "RIFF but nothing else", Kind::None},
        {u"surround.ogg", test::encodeVorbis(surround), Kind::None},
        {u"deep.wav", test::pcmWavFile(1, 22050, 24, test::byteRamp(60)), Kind::None},
    };
    SoundDecoderRegistry* registry = new SoundDecoderRegistry;
    for (const Case& c : cases) {
        SCOPED_TRACE(string(stringw(c.name)).c_str());
        IInputFile* file = test::memoryFile(c.bytes, c.name);
        // Each attempt starts from the beginning, wherever the file stood.
        file->seek(7);
        CAudioDecoder* decoder = registry->decode(file, ContentKey());
        // The test's reference is dropped here, yet the decoder is still read below.
        file->release();

        // Together the two checks demand exactly the expected type, and null for Kind::None.
        EXPECT_EQ(dynamic_cast<WavDecoder*>(decoder) != nullptr, c.decoder == Kind::Wav);
        EXPECT_EQ(dynamic_cast<OggVorbisDecoder*>(decoder) != nullptr, c.decoder == Kind::Ogg);
        if (decoder) {
            EXPECT_GT(decoder->getFrameCount(), 0u);
            decoder->release();
        }
    }
    EXPECT_EQ(registry->decode(nullptr, ContentKey()), nullptr);
    registry->release();
}

TEST(SoundDecoderRegistry, FactoriesTakeTheirOwnLowerCaseExtension)
{
    struct Case
    {
        const char16_t* extension;
        bool wav;
        bool ogg;
    };
    const Case cases[] = {
        {u"wav", true, false}, {u"ogg", false, true},   {u"WAV", false, false},
        {u"", false, false},   {u"wave", false, false},
    };
    const WavDecoderFactory wav;
    const OggDecoderFactory ogg;
    for (const Case& c : cases) {
        SCOPED_TRACE(string(stringw(c.extension)).c_str());
        EXPECT_EQ(wav.supportsExtension(stringw(c.extension)), c.wav);
        EXPECT_EQ(ogg.supportsExtension(stringw(c.extension)), c.ogg);
    }
}

} // namespace
} // namespace qe
