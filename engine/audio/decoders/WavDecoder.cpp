#include "engine/audio/decoders/WavDecoder.h"

#include "engine/core/base/ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace qe {

namespace {

// "RIFF", the file size, "WAVE".
constexpr u32 kRiffHeaderSize = 12;
constexpr u32 kWaveTagOffset = 8;
// A chunk's id, then its size.
constexpr u32 kChunkHeaderSize = 8;
constexpr u32 kChunkSizeOffset = 4;
// The extensible format record; larger "fmt " chunks are not read.
constexpr u32 kMaxFormatSize = 40;

constexpr u16 kFormatTagPcm = 1;
constexpr u16 kFormatTagExtensible = 0xFFFE;

// Speaker bits of the extensible format's channel mask.
constexpr u32 kSpeakerFrontLeft = 0x1;
constexpr u32 kSpeakerFrontRight = 0x2;
constexpr u32 kSpeakerFrontCenter = 0x4;

// The sub-format GUID of integer PCM samples, as stored in the file.
constexpr u8 kPcmSubFormat[16] = {0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x00,
                                  0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Offsets in the "fmt " chunk.
constexpr u32 kTagOffset = 0;
constexpr u32 kChannelsOffset = 2;
constexpr u32 kSampleRateOffset = 4;
constexpr u32 kBitsOffset = 14;
constexpr u32 kChannelMaskOffset = 20;
constexpr u32 kSubFormatOffset = 24;

bool equalsIgnoreCase(const u8* bytes, const char* tag)
{
    for (u32 i = 0; i < 4; ++i) {
        const auto fold = [](u8 c) { return c >= 'a' && c <= 'z' ? static_cast<u8>(c - 'a' + 'A') : c; };
        if (fold(bytes[i]) != fold(static_cast<u8>(tag[i])))
            return false;
    }
    return true;
}

bool isTag(const u8* bytes, const char* tag)
{
    return std::memcmp(bytes, tag, 4) == 0;
}

s32 bytesLeft(IInputFile* file)
{
    const s32 left = file->getSize() - file->getPosition();
    return left > 0 ? left : 0;
}

// Moves past count bytes; false when the file holds fewer.
bool skip(IInputFile* file, u32 count)
{
    if (count > static_cast<u32>(bytesLeft(file)))
        return false;
    return count == 0 || file->seek(static_cast<s32>(count), true);
}

void readFormat(const u8* chunk, WavHeader& header)
{
    const u16 tag = readU16Le(chunk + kTagOffset);
    if (tag != kFormatTagPcm && tag != kFormatTagExtensible)
        return;
    header.kind = tag == kFormatTagPcm ? WavHeader::FormatKind::Pcm : WavHeader::FormatKind::Extensible;
    header.channels = readU16Le(chunk + kChannelsOffset);
    header.sampleRate = readU32Le(chunk + kSampleRateOffset);
    header.bitsPerSample = readU16Le(chunk + kBitsOffset);
    header.channelMask = 0;
    header.pcmSubFormat = false;
    if (tag == kFormatTagExtensible) {
        header.channelMask = readU32Le(chunk + kChannelMaskOffset);
        header.pcmSubFormat = std::memcmp(chunk + kSubFormatOffset, kPcmSubFormat, sizeof(kPcmSubFormat)) == 0;
    }
}

} // namespace

bool WavDecoder::scanHeader(IInputFile* file, WavHeader& header)
{
    header = WavHeader();
    if (!file)
        return false;

    u8 riff[kRiffHeaderSize];
    if (file->read(riff, kRiffHeaderSize) != static_cast<s32>(kRiffHeaderSize) || !equalsIgnoreCase(riff, "RIFF") ||
        !equalsIgnoreCase(riff + kWaveTagOffset, "WAVE"))
        return false;

    u8 chunk[kChunkHeaderSize];
    while (file->read(chunk, kChunkHeaderSize) == static_cast<s32>(kChunkHeaderSize)) {
        const u32 size = readU32Le(chunk + kChunkSizeOffset);
        bool skipped = true;
        if (isTag(chunk, "fmt ") && size <= kMaxFormatSize) {
            u8 format[kMaxFormatSize] = {};
            file->read(format, static_cast<s32>(size));
            readFormat(format, header);
        } else if (isTag(chunk, "data")) {
            header.dataPosition = file->getPosition();
            // A size beyond the end of the file keeps what is there.
            header.dataSize = std::min(size, static_cast<u32>(bytesLeft(file)));
            skipped = skip(file, header.dataSize) && header.dataSize == size;
        } else {
            skipped = skip(file, size);
        }
        // Odd chunks are padded to an even size. A chunk that claims more than
        // the file holds ends the scan: nothing after it can be found.
        if (!skipped || ((size & 1) != 0 && !skip(file, 1)))
            break;
    }

    if (header.dataSize == 0 || header.dataPosition == 0 || header.kind == WavHeader::FormatKind::None) {
        header = WavHeader();
        return false;
    }
    return true;
}

SampleFormat WavDecoder::getSampleFormat(const WavHeader& header)
{
    // Other sample sizes are not decoded, and the rate must be usable as a
    // divisor and fit the decoder's signed rate.
    if ((header.bitsPerSample != 8 && header.bitsPerSample != 16) || header.sampleRate == 0 ||
        header.sampleRate > static_cast<u32>(std::numeric_limits<s32>::max()))
        return SampleFormat::None;
    const bool wide = header.bitsPerSample == 16;

    bool mono = header.channels == 1;
    bool stereo = header.channels == 2;
    if (header.kind == WavHeader::FormatKind::Extensible) {
        if (!header.pcmSubFormat)
            return SampleFormat::None;
        mono = mono && header.channelMask == kSpeakerFrontCenter;
        stereo = stereo && header.channelMask == (kSpeakerFrontLeft | kSpeakerFrontRight);
    } else if (header.kind != WavHeader::FormatKind::Pcm) {
        return SampleFormat::None;
    }

    if (mono)
        return wide ? SampleFormat::Mono16 : SampleFormat::Mono8;
    if (stereo)
        return wide ? SampleFormat::Stereo16 : SampleFormat::Stereo8;
    return SampleFormat::None;
}

WavDecoder::WavDecoder(IInputFile* file) : m_file(file)
{
    if (!m_file)
        return;
    m_file->addReference();

    WavHeader header;
    if (!scanHeader(m_file, header))
        return;
    const SampleFormat format = getSampleFormat(header);
    if (format == SampleFormat::None)
        return;

    m_format = format;
    m_channels = static_cast<s32>(header.channels);
    m_sampleRate = static_cast<s32>(header.sampleRate);
    m_frames = header.dataSize / getBytesPerFrame();
    m_name = string(m_file->getFileName());
    m_dataPosition = header.dataPosition;
    // The scan cut the size to the file, so this stays in range.
    m_dataEnd = header.dataPosition + static_cast<s32>(header.dataSize);
    rewind();
}

WavDecoder::~WavDecoder()
{
    if (m_file)
        m_file->release();
}

bool WavDecoder::rewind()
{
    return m_file && m_file->seek(m_dataPosition);
}

u32 WavDecoder::read(void* buffer, u32 frames)
{
    if (!m_file || m_frames == 0 || !buffer)
        return 0;
    const u32 bytesPerFrame = getBytesPerFrame();
    const s32 left = m_dataEnd - m_file->getPosition();
    if (left <= 0)
        return 0;
    // Whole frames only, so that the next read starts on a frame.
    const u32 count = std::min(frames, static_cast<u32>(left) / bytesPerFrame);
    const s32 got = m_file->read(buffer, static_cast<s32>(count * bytesPerFrame));
    return got > 0 ? static_cast<u32>(got) / bytesPerFrame : 0;
}

bool WavDecoderFactory::supportsExtension(const stringw& extension) const
{
    return extension == u"wav";
}

bool WavDecoderFactory::probe(IInputFile* file) const
{
    WavHeader header;
    return WavDecoder::scanHeader(file, header);
}

CAudioDecoder* WavDecoderFactory::createDecoder(IInputFile* file, const ContentKey&) const
{
    return keepIfPlayable(new WavDecoder(file));
}

} // namespace qe
