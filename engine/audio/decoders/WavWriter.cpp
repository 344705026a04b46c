/*
 * Writes a 44-byte PCM header whose sizes come from the decoder's announced frame count, then
 * copies the decoder's frames through a 4096-byte block. When the bytes written differ from the
 * announced count, it seeks back and rewrites the RIFF and data sizes, then returns to the end.
 * The header's offsets are absolute, so the file must allow seeking back to where writing began.
 */
#include "engine/audio/decoders/WavWriter.h"

#include "engine/core/base/ByteOrder.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace qe {

namespace {

constexpr u32 kHeaderSize = 44;
// The RIFF size counts everything after its own field: the header's last
// 36 bytes and the samples.
constexpr u32 kRiffSizeExtra = kHeaderSize - 8;
constexpr u32 kRiffSizeOffset = 4;
constexpr u32 kDataSizeOffset = 40;
constexpr u32 kFormatChunkSize = 16;
constexpr u16 kFormatTagPcm = 1;
// Samples are copied through a block of this many bytes.
constexpr u32 kBlockSize = 4096;

// The largest data size whose RIFF size, data plus 36, still fits a u32.
constexpr u64 kMaxDataBytes = std::numeric_limits<u32>::max() - kRiffSizeExtra;

void fillHeader(u8* header, const CAudioDecoder& decoder, u32 dataBytes)
{
    const u32 channels = static_cast<u32>(decoder.getChannels());
    const u32 rate = static_cast<u32>(decoder.getSampleRate());
    const u32 bytesPerSample = decoder.getBytesPerSample();
    std::memcpy(header, "RIFF", 4);
    writeU32Le(header + kRiffSizeOffset, dataBytes + kRiffSizeExtra);
    std::memcpy(header + 8, "WAVE", 4);
    std::memcpy(header + 12, "fmt ", 4);
    writeU32Le(header + 16, kFormatChunkSize);
    writeU16Le(header + 20, kFormatTagPcm);
    writeU16Le(header + 22, channels);
    writeU32Le(header + 24, rate);
    // Byte rate and block align: for 16-bit stereo at 44100 Hz, 2 x 44100 x 2 = 176400 bytes a
    // second and 4 bytes a frame.
    writeU32Le(header + 28, bytesPerSample * rate * channels);
    writeU16Le(header + 32, bytesPerSample * channels);
    writeU16Le(header + 34, bytesPerSample * 8);
    std::memcpy(header + 36, "data", 4);
    writeU32Le(header + kDataSizeOffset, dataBytes);
}

bool writeAll(IOutputFile* file, const void* bytes, u32 count)
{
    return file->write(bytes, static_cast<s32>(count)) == static_cast<s32>(count);
}

bool writeSizeAt(IOutputFile* file, s32 position, u32 value)
{
    u8 field[4];
    writeU32Le(field, value);
    return file->seek(position) && writeAll(file, field, sizeof(field));
}

} // namespace

bool WavWriter::supportsExtension(const stringw& fileName) const
{
    // Matches ".wav" anywhere in the name, case-sensitive.
    return fileName.find(".wav") >= 0;
}

bool WavWriter::write(IOutputFile* file, CAudioDecoder* decoder) const
{
    if (!file || !decoder)
        return false;
    const u32 bytesPerFrame = decoder->getBytesPerFrame();
    if (bytesPerFrame == 0)
        return false;
    const u64 announced = static_cast<u64>(decoder->getFrameCount()) * bytesPerFrame;
    if (announced > kMaxDataBytes)
        return false;

    // Remembered so that the sizes can be patched relative to where this header begins.
    const s32 start = file->getPosition();
    u8 header[kHeaderSize];
    fillHeader(header, *decoder, static_cast<u32>(announced));
    if (!writeAll(file, header, kHeaderSize))
        return false;

    u8 block[kBlockSize];
    // With 4-byte frames a block holds 1024 frames; bytesPerFrame is nonzero here, checked above.
    const u32 framesPerBlock = kBlockSize / bytesPerFrame;
    u64 written = 0;
    while (const u32 frames = decoder->read(block, framesPerBlock)) {
        // Clamped in case the decoder reports more frames than were asked for, so bytes never
        // exceeds the block.
        const u32 bytes = std::min(frames, framesPerBlock) * bytesPerFrame;
        written += bytes;
        if (written > kMaxDataBytes || !writeAll(file, block, bytes))
            return false;
    }
    if (written == announced)
        return true;

    // Fewer or more samples came than announced: correct both sizes.
    const s32 end = file->getPosition();
    // Fits a u32: the loop already refused anything above kMaxDataBytes.
    const u32 dataBytes = static_cast<u32>(written);
    return writeSizeAt(file, start + static_cast<s32>(kRiffSizeOffset), dataBytes + kRiffSizeExtra) &&
           writeSizeAt(file, start + static_cast<s32>(kDataSizeOffset), dataBytes) && file->seek(end);
}

} // namespace qe
