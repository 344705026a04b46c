// libogg, libvorbis (with vorbisenc and vorbisfile) and libtheora link and
// work: a short tone and a small video frame are encoded and decoded again
// through the calls the engine's decoders use.

#include "tests/support/VorbisEncoder.h"

#include <ogg/ogg.h>
#include <theora/theora.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisfile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// --- Vorbis -----------------------------------------------------------------

constexpr int kRate = 22050;
constexpr int kChannels = 2;
// 22050 / 4 is 5512 frames per channel, about a quarter of a second.
constexpr int kFrames = kRate / 4;
constexpr float kAmplitude = 0.5f;

// vorbisfile reads through callbacks, as the engine's decoder reads its files.
struct MemoryStream
{
    // The vector is only borrowed; the stream neither copies nor frees it.
    const std::vector<unsigned char>* data;
    size_t position = 0;

    static size_t read(void* to, size_t size, size_t count, void* self)
    {
        auto& s = *static_cast<MemoryStream*>(self);
        // Reads are clamped to the bytes that remain, so at the end of the data the count is 0.
        const size_t bytes = std::min(size * count, s.data->size() - s.position);
        std::memcpy(to, s.data->data() + s.position, bytes);
        s.position += bytes;
        // The count is returned in whole items of the given size; a zero item size gives 0.
        return size == 0 ? 0 : bytes / size;
    }

    static int seek(void* self, ogg_int64_t offset, int whence)
    {
        auto& s = *static_cast<MemoryStream*>(self);
        // SEEK_SET counts from the start and SEEK_CUR from the current position; any other whence
        // counts from the end of the data.
        const ogg_int64_t base = whence == SEEK_SET   ? 0
                                 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(s.position)
                                                      : static_cast<ogg_int64_t>(s.data->size());
        // Positions outside 0 to size are refused with -1; the end itself is allowed.
        if (base + offset < 0 || base + offset > static_cast<ogg_int64_t>(s.data->size()))
            return -1;
        s.position = static_cast<size_t>(base + offset);
        return 0;
    }

    static long tell(void* self) { return static_cast<long>(static_cast<MemoryStream*>(self)->position); }
};

TEST(OggLibraries, VorbisToneDecodesThroughCallbacks)
{
    const std::string encoded = qe::test::encodeVorbis({kChannels, kRate, kFrames, kAmplitude});
    const std::vector<unsigned char> file(encoded.begin(), encoded.end());
    MemoryStream stream{&file};
    // No close callback is given, because the stream owns nothing and lives on the stack.
    const ov_callbacks callbacks{&MemoryStream::read, &MemoryStream::seek, nullptr, &MemoryStream::tell};
    OggVorbis_File vorbis;
    ASSERT_EQ(ov_open_callbacks(&stream, &vorbis, nullptr, 0, callbacks), 0);

    const vorbis_info* info = ov_info(&vorbis, -1);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->channels, kChannels);
    EXPECT_EQ(info->rate, kRate);
    // The total is per channel, so it must equal kFrames exactly, with no encoder padding counted.
    EXPECT_EQ(ov_pcm_total(&vorbis, -1), kFrames);

    // Twice, the second time after seeking back to the start.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_EQ(ov_raw_seek(&vorbis, 0), 0);
        std::vector<short> samples;
        char chunk[4096];
        int section = 0;
        long bytes = 0;
        // The arguments ask for little-endian (0), 2-byte (2), signed (1) samples; a return of 0
        // ends the loop at the end of the stream.
        while ((bytes = ov_read(&vorbis, chunk, sizeof chunk, 0, 2, 1, &section)) > 0) {
            // The stop at i + 1 < bytes leaves out a lone final byte instead of reading past the
            // chunk.
            for (long i = 0; i + 1 < bytes; i += 2) {
                // Asked for 16-bit signed little-endian.
                const auto low = static_cast<unsigned char>(chunk[i]);
                const auto high = static_cast<unsigned char>(chunk[i + 1]);
                samples.push_back(static_cast<short>(low | (high << 8)));
            }
        }
        // A negative count ends the loop too, so only 0 means the stream was read to its end.
        ASSERT_EQ(bytes, 0) << "decoding failed";
        // Two channels of 5512 frames give 11024 samples.
        EXPECT_EQ(samples.size(), static_cast<size_t>(kFrames * kChannels));
        short peak = 0;
        for (short s : samples)
            peak = std::max<short>(peak, static_cast<short>(std::abs(s)));
        // The peak must lie within 10% of 0.5 * 32767 = 16383.5, that is within 1638.35 of it.
        EXPECT_NEAR(peak, kAmplitude * 32767, 0.1 * kAmplitude * 32767);
    }
    ov_clear(&vorbis);
}

// --- Theora -----------------------------------------------------------------

constexpr int kWidth = 32;
constexpr int kHeight = 32;
constexpr unsigned char kLuma = 180;
constexpr unsigned char kChroma = 100;

// A packet with its own copy of the bytes, which the encoder reuses.
struct StoredPacket
{
    std::vector<unsigned char> bytes;
    ogg_packet packet;

    // The bytes are copied as the packet arrives, before the next encoder call can reuse the
    // encoder's buffer.
    explicit StoredPacket(const ogg_packet& from) : bytes(from.packet, from.packet + from.bytes), packet(from) {}
    ogg_packet* get()
    {
        // The pointer is reset to this object's own bytes on every call, so after the vector
        // copies or moves elements it never points at another buffer.
        packet.packet = bytes.data();
        return &packet;
    }
};

// The three header packets and one frame of flat colour.
std::vector<StoredPacket> encodeFrame()
{
    th_info info;
    th_info_init(&info);
    // Frame and picture are both 32 by 32, a multiple of 16, so the frame needs no border.
    info.frame_width = info.pic_width = kWidth;
    info.frame_height = info.pic_height = kHeight;
    info.fps_numerator = 25;
    info.fps_denominator = 1;
    info.pixel_fmt = TH_PF_420;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.quality = 48;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    th_info_clear(&info);
    EXPECT_NE(encoder, nullptr);
    // After the failed expectation an empty list is returned, and the caller's check for four
    // packets then stops the test.
    if (encoder == nullptr)
        return {};

    std::vector<StoredPacket> packets;
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    // Each call yields one header packet; the loop ends after the third header, when no more
    // remain.
    while (th_encode_flushheader(encoder, &comment, &packet) > 0)
        packets.emplace_back(packet);
    th_comment_clear(&comment);

    std::vector<unsigned char> luma(kWidth * kHeight, kLuma);
    std::vector<unsigned char> chroma(kWidth * kHeight / 4, kChroma);
    // The planes are 4:2:0, so each chroma plane is 16 by 16 with a stride of 16, and one buffer
    // serves both Cb and Cr.
    th_ycbcr_buffer image = {
        {kWidth, kHeight, kWidth, luma.data()},
        {kWidth / 2, kHeight / 2, kWidth / 2, chroma.data()},
        {kWidth / 2, kHeight / 2, kWidth / 2, chroma.data()},
    };
    EXPECT_EQ(th_encode_ycbcr_in(encoder, image), 0);
    // Passing 1 marks this frame as the last, so the encoder finishes the stream after it.
    while (th_encode_packetout(encoder, 1, &packet) > 0)
        packets.emplace_back(packet);
    th_encode_free(encoder);
    return packets;
}

TEST(OggLibraries, TheoraFrameDecodesThroughTheOlderInterface)
{
    std::vector<StoredPacket> packets = encodeFrame();
    // Three header packets and one frame packet.
    ASSERT_EQ(packets.size(), 4u);

    theora_info info;
    theora_comment comment;
    theora_info_init(&info);
    theora_comment_init(&comment);
    // The headers go in their written order: identification, comment, then setup.
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(theora_decode_header(&info, &comment, packets[i].get()), 0) << "header " << i;
    EXPECT_EQ(info.width, static_cast<ogg_uint32_t>(kWidth));
    EXPECT_EQ(info.height, static_cast<ogg_uint32_t>(kHeight));

    theora_state decoder;
    ASSERT_EQ(theora_decode_init(&decoder, &info), 0);
    ASSERT_EQ(theora_decode_packetin(&decoder, packets[3].get()), 0);
    yuv_buffer frame;
    ASSERT_EQ(theora_decode_YUVout(&decoder, &frame), 0);
    EXPECT_EQ(frame.y_width, kWidth);
    EXPECT_EQ(frame.y_height, kHeight);
    // Samples at the first and the last corner of the luma plane show the whole picture stayed
    // flat within 2 steps.
    EXPECT_NEAR(frame.y[0], kLuma, 2);
    EXPECT_NEAR(frame.y[(kHeight - 1) * frame.y_stride + kWidth - 1], kLuma, 2);
    // Only the first Cb sample is checked; Cr was encoded from the same value.
    EXPECT_NEAR(frame.u[0], kChroma, 2);
    // The first frame ends one frame duration into the clip.
    EXPECT_NEAR(theora_granule_time(&decoder, decoder.granulepos), 1.0 / 25, 1e-9);

    // The decoder is cleared before the info and comment that were used to set it up.
    theora_clear(&decoder);
    theora_comment_clear(&comment);
    theora_info_clear(&info);
}

} // namespace
