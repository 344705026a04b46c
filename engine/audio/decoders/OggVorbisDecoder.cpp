/*
 * Decodes Ogg Vorbis into 16-bit PCM through vorbisfile, which reads the engine's input file
 * through fread-, fseek- and ftell-style callbacks on an opaque source pointer. The constructor
 * opens the stream and takes its channels, rate and frame count. If any of these is unusable it
 * closes the stream again, leaving a decoder with no frames that the factory then releases. read
 * pulls bytes from ov_read until the request is filled, and rewind seeks back to the stream's
 * start. isVorbisStream opens and clears a short-lived stream only to test a file.
 */
#include "engine/audio/decoders/OggVorbisDecoder.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstdio>
#include <limits>

namespace qe {

namespace {

// ov_read's sample layout: little-endian, 16-bit words, signed.
constexpr int kLittleEndian = 0;
constexpr int kWordSize = 2;
constexpr int kSigned = 1;
// ov_info and ov_pcm_total: the current link, or the whole stream.
constexpr int kCurrentLink = -1;
constexpr int kWholeStream = -1;

IInputFile* asFile(void* source)
{
    return static_cast<IInputFile*>(source);
}

// The C library's fread contract: returns whole items read.
size_t readFile(void* buffer, size_t size, size_t count, void* source)
{
    if (size == 0 || count == 0)
        return 0;
    // Caps the item count so that wanted times size fits the s32 the file takes; with size 1 at
    // most 2147483647 bytes are asked for.
    const size_t wanted = std::min<size_t>(count, std::numeric_limits<s32>::max() / size);
    const s32 got = asFile(source)->read(buffer, static_cast<s32>(wanted * size));
    // A partly read last item is not counted, and a failed read reports 0 items.
    return got > 0 ? static_cast<size_t>(got) / size : 0;
}

// The C library's fseek contract: 0 on success, -1 on failure.
int seekFile(void* source, ogg_int64_t offset, int whence)
{
    IInputFile* file = asFile(source);
    // SEEK_SET measures from 0, SEEK_CUR from the current position and SEEK_END from the file
    // size; any other whence fails.
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR)
        base = file->getPosition();
    else if (whence == SEEK_END)
        base = file->getSize();
    else if (whence != SEEK_SET)
        return -1;
    const ogg_int64_t target = base + offset;
    // Targets outside 0 to the s32 maximum fail here rather than wrapping in the cast below.
    if (target < 0 || target > std::numeric_limits<s32>::max())
        return -1;
    return file->seek(static_cast<s32>(target)) ? 0 : -1;
}

long tellFile(void* source)
{
    return asFile(source)->getPosition();
}

// No close: the decoder releases its file itself.
const ov_callbacks kCallbacks = {&readFile, &seekFile, nullptr, &tellFile};

} // namespace

OggVorbisDecoder::OggVorbisDecoder(IInputFile* file) : m_file(file)
{
    if (!m_file)
        return;
    // The reference is taken before any early return, so the destructor's release balances it
    // whatever the open does.
    m_file->addReference();

    auto vorbis = std::make_unique<OggVorbis_File>();
    // A failed open clears the state itself.
    if (ov_open_callbacks(m_file, vorbis.get(), nullptr, 0, kCallbacks) != 0)
        return;
    // Kept only after a successful open, so the destructor and the failure path below call
    // ov_clear only on an opened stream.
    m_vorbis = std::move(vorbis);

    if (const vorbis_info* info = ov_info(m_vorbis.get(), kCurrentLink)) {
        m_channels = info->channels;
        // vorbisfile refuses rates below 1; a rate must also fit the decoder.
        if (static_cast<s64>(info->rate) <= std::numeric_limits<s32>::max()) {
            m_sampleRate = static_cast<s32>(info->rate);
            if (info->channels == 1)
                m_format = SampleFormat::Mono16;
            else if (info->channels == 2)
                m_format = SampleFormat::Stereo16;
        }
    }
    if (m_format != SampleFormat::None) {
        const ogg_int64_t total = ov_pcm_total(m_vorbis.get(), kWholeStream);
        // Negative for an error; a count beyond the frame counter is refused too.
        if (total > 0 && total <= std::numeric_limits<u32>::max()) {
            m_frames = static_cast<u32>(total);
            m_name = string(m_file->getFileName());
        }
    }
    // Any unusable channel count, rate or length ends here, closing the stream so that rewind and
    // read answer false and 0.
    if (m_frames == 0) {
        ov_clear(m_vorbis.get());
        m_vorbis.reset();
    }
}

OggVorbisDecoder::~OggVorbisDecoder()
{
    if (m_vorbis)
        ov_clear(m_vorbis.get());
    if (m_file)
        m_file->release();
}

bool OggVorbisDecoder::rewind()
{
    return m_vorbis && ov_raw_seek(m_vorbis.get(), 0) == 0;
}

u32 OggVorbisDecoder::read(void* buffer, u32 frames)
{
    if (!m_vorbis || !buffer)
        return 0;
    const u32 bytesPerFrame = getBytesPerFrame();
    const u64 wanted = static_cast<u64>(frames) * bytesPerFrame;
    char* out = static_cast<char*>(buffer);
    u64 got = 0;
    while (got < wanted) {
        // ov_read takes an int length, so one call asks for at most the int maximum; the loop
        // collects the rest.
        const int request = static_cast<int>(std::min<u64>(wanted - got, std::numeric_limits<int>::max()));
        int link = 0;
        const long result = ov_read(m_vorbis.get(), out + got, request, kLittleEndian, kWordSize, kSigned, &link);
        if (result == OV_HOLE)
            continue;
        if (result <= 0)
            break;
        got += static_cast<u64>(result);
    }
    // Bytes of an unfinished last frame are not counted; for Stereo16 (4 bytes a frame), 402 bytes
    // give 100 frames.
    return static_cast<u32>(got / bytesPerFrame);
}

bool OggVorbisDecoder::isVorbisStream(IInputFile* file)
{
    if (!file)
        return false;
    OggVorbis_File vorbis;
    if (ov_open_callbacks(file, &vorbis, nullptr, 0, kCallbacks) != 0)
        return false;
    const bool hasInfo = ov_info(&vorbis, kCurrentLink) != nullptr;
    // Closes the short-lived stream before answering.
    ov_clear(&vorbis);
    return hasInfo;
}

bool OggDecoderFactory::supportsExtension(const stringw& extension) const
{
    return extension == u"ogg";
}

bool OggDecoderFactory::probe(IInputFile* file) const
{
    return OggVorbisDecoder::isVorbisStream(file);
}

CAudioDecoder* OggDecoderFactory::createDecoder(IInputFile* file, const ContentKey&) const
{
    // The key is not used.
    return keepIfPlayable(new OggVorbisDecoder(file));
}

} // namespace qe
