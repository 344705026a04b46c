// The video player's frame rate on a generated 640 x 480 clip: decoding and
// converting every frame into an image, against decoding the same clip with
// libtheora alone (no conversion). items_per_second is frames per second.

#include "engine/audio/video/VideoPlayer.h"
#include "engine/core/io/BufferReadFile.h"
#include "engine/video/image/Image.h"
#include "tools/theoraclip/TheoraClipWriter.h"

#include <benchmark/benchmark.h>
#include <ogg/ogg.h>
#include <theora/theoradec.h>

#include <cstring>

namespace {

constexpr qe::u32 kWidth = 640;
constexpr qe::u32 kHeight = 480;
constexpr qe::u32 kFrames = 50;
// Playback time that each advance call moves on by; the loops below copy and count a frame only
// when advance returns true.
constexpr qe::u32 kFrameMilliseconds = 40;

// Moving texture at a middling quality, like a game's intro clip.
const std::string& clip()
{
    // The clip is generated once, on the first call; both clipFile and the libtheora benchmark
    // call clip before their timed loops, so generation is never part of a measured iteration.
    static const std::string bytes = [] {
        qe::TheoraClipSpec spec;
        spec.width = kWidth;
        spec.height = kHeight;
        spec.frameCount = kFrames;
        spec.quality = 40;
        return qe::writeTheoraClip(spec).bytes;
    }();
    return bytes;
}

qe::RefPtr<qe::BufferReadFile> clipFile()
{
    const std::string& bytes = clip();
    // The file reads from the static string's buffer, which stays valid for the whole program.
    return qe::makeRef<qe::BufferReadFile>(const_cast<char*>(bytes.data()), static_cast<qe::s32>(bytes.size()),
                                           qe::stringw(u"bench.ogv"), false);
}

void playerDecodesAndConverts(benchmark::State& state, qe::ColorFormat format)
{
    const qe::RefPtr<qe::BufferReadFile> file = clipFile();
    qe::VideoPlayer player;
    // After SkipWithError the function returns before entering the state loop, as Google Benchmark
    // requires.
    if (!player.open(file.get())) {
        state.SkipWithError("the clip does not open");
        return;
    }
    // The image is made once, at the clip's coded size, so each iteration times decoding and
    // conversion rather than allocation.
    const qe::RefPtr<qe::Image> image = qe::makeRef<qe::Image>(qe::ContentKey(), format, player.getCodedSize());
    qe::s64 frames = 0;
    for (auto _ : state) {
        // Rewinding makes each iteration play the whole clip; frames sums over all iterations, so
        // items per second comes out as frames per second.
        player.rewind();
        while (!player.isEndOfStream()) {
            if (player.advance(kFrameMilliseconds)) {
                player.copyFrameTo(image.get());
                ++frames;
            }
        }
        // Keeps the converted pixels observable, so the copy cannot be optimised away.
        benchmark::DoNotOptimize(image->getData());
    }
    state.SetItemsProcessed(frames);
}

void BM_PlayerToArgb(benchmark::State& state)
{
    playerDecodesAndConverts(state, qe::ColorFormat::A8R8G8B8);
}
BENCHMARK(BM_PlayerToArgb)->Unit(benchmark::kMillisecond);

void BM_PlayerToRgb(benchmark::State& state)
{
    playerDecodesAndConverts(state, qe::ColorFormat::R8G8B8);
}
BENCHMARK(BM_PlayerToRgb)->Unit(benchmark::kMillisecond);

// The same clip through libogg and libtheora's own decoder interface, with the
// frame taken out but not converted.
void BM_LibtheoraDecodeOnly(benchmark::State& state)
{
    const std::string& bytes = clip();
    qe::s64 frames = 0;
    for (auto _ : state) {
        ogg_sync_state sync;
        ogg_sync_init(&sync);
        char* buffer = ogg_sync_buffer(&sync, static_cast<long>(bytes.size()));
        // The whole clip goes into the sync buffer at once, and this copy is part of each timed
        // iteration.
        std::memcpy(buffer, bytes.data(), bytes.size());
        ogg_sync_wrote(&sync, static_cast<long>(bytes.size()));

        th_info info;
        th_comment comment;
        th_setup_info* setup = nullptr;
        th_dec_ctx* decoder = nullptr;
        th_info_init(&info);
        th_comment_init(&comment);
        ogg_stream_state stream;
        bool haveStream = false;
        ogg_page page;
        ogg_packet packet;
        while (ogg_sync_pageout(&sync, &page) > 0) {
            if (!haveStream) {
                ogg_stream_init(&stream, ogg_page_serialno(&page));
                haveStream = true;
            }
            ogg_stream_pagein(&stream, &page);
            while (ogg_stream_packetout(&stream, &packet) > 0) {
                if (!decoder) {
                    // th_decode_headerin returns a positive value for each header packet; on the
                    // first video packet it returns 0, the decoder is made, and that same packet
                    // falls through to be decoded.
                    if (th_decode_headerin(&info, &comment, &setup, &packet) > 0)
                        continue;
                    decoder = th_decode_alloc(&info, setup);
                }
                th_ycbcr_buffer planes;
                // A frame counts only if the packet decodes and its Y'CbCr planes can be taken
                // out; no conversion follows.
                if (decoder && th_decode_packetin(decoder, &packet, nullptr) >= 0 &&
                    th_decode_ycbcr_out(decoder, planes) == 0) {
                    benchmark::DoNotOptimize(planes[0].data);
                    ++frames;
                }
            }
        }
        if (haveStream)
            ogg_stream_clear(&stream);
        // Every decoder and Ogg object is freed in each iteration, so the next iteration starts
        // from a fresh state.
        th_decode_free(decoder);
        th_setup_free(setup);
        th_comment_clear(&comment);
        th_info_clear(&info);
        ogg_sync_clear(&sync);
    }
    state.SetItemsProcessed(frames);
}
BENCHMARK(BM_LibtheoraDecodeOnly)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
