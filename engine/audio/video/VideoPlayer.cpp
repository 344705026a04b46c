#include "engine/audio/video/VideoPlayer.h"

#include "engine/core/io/FileSystem.h"
#include "engine/video/image/Image.h"

#include <ogg/ogg.h>
#include <theora/theora.h>

namespace qe {

namespace {

// Identification, comment and setup.
constexpr u32 kHeaderCount = 3;
constexpr u32 kMillisecondsPerSecond = 1000;
constexpr u64 kMaxFrameIndex = 0x7FFFFFFF;

} // namespace

// The libogg and libtheora state. Every member is a C structure that is
// valid, and safe to clear, when zeroed.
struct VideoPlayer::Codec
{
    ogg_sync_state sync;
    ogg_stream_state stream;
    ogg_page page;
    ogg_packet packet;
    theora_info info;
    theora_comment comment;
    theora_state decoder;
    // Whether stream belongs to a Theora stream that was found.
    bool hasStream;

    void clear()
    {
        theora_clear(&decoder);
        theora_comment_clear(&comment);
        theora_info_clear(&info);
        ogg_stream_clear(&stream);
        ogg_sync_clear(&sync);
        *this = Codec{};
    }
};

VideoPlayer::VideoPlayer() : m_codec(new Codec{})
{
}

VideoPlayer::~VideoPlayer()
{
    close();
}

bool VideoPlayer::openFile(FileSystem* fileSystem, const stringw& path)
{
    m_file.reset();
    const RefPtr<IInputFile> file = RefPtr<IInputFile>::adopt(fileSystem ? fileSystem->createReadFile(path) : nullptr);
    return open(file.get());
}

bool VideoPlayer::open(IInputFile* file)
{
    // The file may be the one the player already holds (a rewind).
    const RefPtr<IInputFile> held(file);
    reset();
    m_file = held;
    if (!m_file || !m_file->seek(0))
        return false;

    ogg_sync_init(&m_codec->sync);
    theora_comment_init(&m_codec->comment);
    theora_info_init(&m_codec->info);
    if (!readHeaders())
        return false;
    m_opened = true;
    m_endOfStream = false;
    return true;
}

bool VideoPlayer::rewind()
{
    return open(m_file.get());
}

void VideoPlayer::closeStream()
{
    close();
}

void VideoPlayer::close()
{
    m_file.reset();
    reset();
}

void VideoPlayer::reset()
{
    m_codec->clear();
    m_frame = YuvFrame();
    m_opened = false;
    m_endOfStream = true;
    m_elapsed = 0;
    m_frameIndex = -1;
    m_frameTime = 0.0f;
    m_droppedFrames = 0;
    m_pictureSize = size2du();
    m_codedSize = size2du();
    m_fpsNumerator = 0;
    m_fpsDenominator = 0;
    m_framesPerSecond = 0.0f;
}

s32 VideoPlayer::readBlock()
{
    if (!m_file)
        return 0;
    char* buffer = ogg_sync_buffer(&m_codec->sync, kReadBlockSize);
    if (!buffer)
        return 0;
    const s32 bytes = m_file->read(buffer, kReadBlockSize);
    if (bytes <= 0)
        return 0;
    ogg_sync_wrote(&m_codec->sync, bytes);
    return bytes;
}

// Looks at the beginning-of-stream pages for the first stream whose first
// packet is a Theora identification header; the first page of any other
// kind ends the search and goes to the Theora stream.
bool VideoPlayer::findTheoraStream(u32& headers)
{
    Codec& codec = *m_codec;
    for (;;) {
        const int pageResult = ogg_sync_pageout(&codec.sync, &codec.page);
        if (pageResult < 0)
            continue; // bytes skipped to find the next page
        if (pageResult == 0) {
            if (readBlock() == 0)
                return codec.hasStream;
            continue;
        }
        if (!ogg_page_bos(&codec.page)) {
            if (codec.hasStream)
                ogg_stream_pagein(&codec.stream, &codec.page);
            return codec.hasStream;
        }
        ogg_stream_state scratch;
        ogg_stream_init(&scratch, ogg_page_serialno(&codec.page));
        ogg_stream_pagein(&scratch, &codec.page);
        if (!codec.hasStream && ogg_stream_packetout(&scratch, &codec.packet) == 1 &&
            theora_decode_header(&codec.info, &codec.comment, &codec.packet) >= 0) {
            codec.stream = scratch;
            codec.hasStream = true;
            headers = 1;
        } else {
            ogg_stream_clear(&scratch);
        }
    }
}

bool VideoPlayer::readHeaders()
{
    Codec& codec = *m_codec;
    u32 headers = 0;
    if (!findTheoraStream(headers))
        return false;
    while (headers < kHeaderCount) {
        const int packetResult = ogg_stream_packetout(&codec.stream, &codec.packet);
        if (packetResult < 0)
            return false;
        if (packetResult > 0) {
            if (theora_decode_header(&codec.info, &codec.comment, &codec.packet) < 0)
                return false;
            ++headers;
            continue;
        }
        const int pageResult = ogg_sync_pageout(&codec.sync, &codec.page);
        if (pageResult > 0)
            ogg_stream_pagein(&codec.stream, &codec.page);
        else if (pageResult == 0 && readBlock() == 0)
            return false;
    }
    return acceptInfo() && theora_decode_init(&codec.decoder, &codec.info) == 0;
}

// The header values the player relies on, checked before the decoder
// allocates anything for them.
bool VideoPlayer::acceptInfo()
{
    const theora_info& info = m_codec->info;
    if (info.width == 0 || info.height == 0 || info.width > kMaxFrameSide || info.height > kMaxFrameSide)
        return false;
    if (u64(info.offset_x) + info.frame_width > info.width || u64(info.offset_y) + info.frame_height > info.height)
        return false;
    if (info.fps_numerator == 0 || info.fps_denominator == 0)
        return false;
    if (info.pixelformat != OC_PF_420 && info.pixelformat != OC_PF_422 && info.pixelformat != OC_PF_444)
        return false;
    m_pictureSize = size2du(info.frame_width, info.frame_height);
    m_codedSize = size2du(info.width, info.height);
    m_fpsNumerator = info.fps_numerator;
    m_fpsDenominator = info.fps_denominator;
    m_framesPerSecond = static_cast<f32>(info.fps_numerator) / static_cast<f32>(info.fps_denominator);
    return true;
}

bool VideoPlayer::advance(u32 milliseconds)
{
    if (m_endOfStream)
        return false;
    m_elapsed += milliseconds;
    // The number of frame periods begun, from the exact frame-rate fraction:
    // a float product can land just above a whole number at a period's end
    // and start the next frame a period early.
    const u64 periods = u64(m_elapsed) * m_fpsNumerator;
    const u64 divisor = u64(m_fpsDenominator) * kMillisecondsPerSecond;
    const u64 reached = periods / divisor + (periods % divisor != 0 ? 1 : 0);
    const s32 index = static_cast<s32>(reached < kMaxFrameIndex ? reached : kMaxFrameIndex);
    if (index == m_frameIndex)
        return false;
    m_frameIndex = index;
    return decodeNextFrame();
}

bool VideoPlayer::decodePacket()
{
    Codec& codec = *m_codec;
    for (;;) {
        const int packetResult = ogg_stream_packetout(&codec.stream, &codec.packet);
        if (packetResult > 0)
            break;
        if (packetResult < 0)
            continue; // a gap in the data; the packet after it follows
        // Pages already buffered come before new bytes from the file.
        const int pageResult = ogg_sync_pageout(&codec.sync, &codec.page);
        if (pageResult > 0)
            ogg_stream_pagein(&codec.stream, &codec.page);
        else if (pageResult == 0 && readBlock() == 0) {
            m_endOfStream = true;
            return false;
        }
    }
    if (theora_decode_packetin(&codec.decoder, &codec.packet) != 0) {
        m_endOfStream = true;
        return false;
    }
    // The decoder counts the granule position itself; a negative time would
    // mean it has none, and the last time is kept.
    const f64 seconds = theora_granule_time(&codec.decoder, codec.decoder.granulepos);
    if (seconds >= 0.0)
        m_frameTime = static_cast<f32>(seconds * kMillisecondsPerSecond);
    return true;
}

// One packet, and one more when the first is already behind the clock, so a
// late frame costs at most two decodes.
bool VideoPlayer::decodeNextFrame()
{
    if (!decodePacket())
        return false;
    if (m_frameTime < static_cast<f32>(m_elapsed)) {
        ++m_droppedFrames;
        decodePacket(); // at the end of the data the first packet's picture stays
    }
    yuv_buffer yuv;
    if (theora_decode_YUVout(&m_codec->decoder, &yuv) != 0)
        return false;
    m_frame.luma = {yuv.y, yuv.y_stride, static_cast<u32>(yuv.y_width), static_cast<u32>(yuv.y_height)};
    m_frame.blue = {yuv.u, yuv.uv_stride, static_cast<u32>(yuv.uv_width), static_cast<u32>(yuv.uv_height)};
    m_frame.red = {yuv.v, yuv.uv_stride, static_cast<u32>(yuv.uv_width), static_cast<u32>(yuv.uv_height)};
    return true;
}

void VideoPlayer::copyFrameTo(Image* image) const
{
    if (m_frameIndex < 0)
        return;
    copyYuvFrameToImage(m_frame, image);
}

} // namespace qe
