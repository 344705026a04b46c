/*
 * Builds an Ogg Theora clip in memory from a TheoraClipSpec, optionally muxed with a Vorbis sine
 * tone carried in a second logical stream. writeTheoraClip configures the Theora encoder from the
 * spec and writes the header pages, placing the first header of each stream alone on a page in the
 * spec's order, and records where they end. It then renders each frame into FramePlanes, encodes
 * it and flushes it onto its own page, preceded by the tone's pages for the same span of time.
 * ToneEncoder owns all Vorbis and audio-stream state; its headers must be queued before any
 * samples are encoded.
 */
#include "tools/theoraclip/TheoraClipWriter.h"

#include <ogg/ogg.h>
#include <theora/theoraenc.h>
#include <vorbis/vorbisenc.h>

#include <cmath>

namespace qe {

namespace {

// Theora frame dimensions must be whole multiples of this block side, so the coded frame is
// rounded up to it.
constexpr u32 kBlockSide = 16;
constexpr long kSampleRate = 22050;
constexpr float kAudioQuality = 0.1f;
constexpr float kToneHz = 440.0f;
constexpr float kToneAmplitude = 0.25f;
// The two streams need different serial numbers so a reader can tell their pages apart in one
// file.
constexpr int kTheoraSerial = 0x7E0;
constexpr int kVorbisSerial = 0x0A5;

void appendPage(std::string& out, const ogg_page& page)
{
    out.append(reinterpret_cast<const char*>(page.header), static_cast<std::size_t>(page.header_len));
    out.append(reinterpret_cast<const char*>(page.body), static_cast<std::size_t>(page.body_len));
}

// ogg_stream_flush emits pages even when they are not full, so this forces a page boundary after
// whatever was queued.
void flushPages(std::string& out, ogg_stream_state& stream)
{
    ogg_page page;
    while (ogg_stream_flush(&stream, &page) != 0)
        appendPage(out, page);
}

// ogg_stream_pageout only returns pages libogg considers complete, so audio packets can stay
// buffered across frames until a later flush.
void writeReadyPages(std::string& out, ogg_stream_state& stream)
{
    ogg_page page;
    while (ogg_stream_pageout(&stream, &page) != 0)
        appendPage(out, page);
}

// Example: width 20 plus offset 2 gives (22 + 15) / 16 * 16 = 32, and height 12 plus offset 3
// gives 16.
u32 roundUpToBlock(u32 value)
{
    return (value + kBlockSide - 1) / kBlockSide * kBlockSide;
}

// The three planes of one frame, filled by paint().
class FramePlanes
{
public:
    // Luma is full size; chroma is halved horizontally unless 4:4:4 and vertically only for 4:2:0,
    // so 16x16 at 4:2:2 gives 8x16 chroma planes. Stride equals width, so each plane is packed,
    // and data points into m_samples, which is never resized afterwards.
    FramePlanes(const th_info& info)
    {
        const bool halfWidth = info.pixel_fmt != TH_PF_444;
        const bool halfHeight = info.pixel_fmt == TH_PF_420;
        for (int plane = 0; plane < 3; ++plane) {
            const bool chroma = plane > 0;
            m_buffer[plane].width = static_cast<int>(info.frame_width >> (chroma && halfWidth ? 1 : 0));
            m_buffer[plane].height = static_cast<int>(info.frame_height >> (chroma && halfHeight ? 1 : 0));
            m_buffer[plane].stride = m_buffer[plane].width;
            m_samples[plane].resize(static_cast<std::size_t>(m_buffer[plane].width) * m_buffer[plane].height);
            m_buffer[plane].data = m_samples[plane].data();
        }
    }

    void paint(const TheoraClipSpec& spec, u32 frame)
    {
        // The caller takes the frame count from flatFrames.size(), which keeps this index in
        // range.
        if (!spec.flatFrames.empty()) {
            const ClipColor& color = spec.flatFrames[frame];
            const u8 values[3] = {color.y, color.cb, color.cr};
            for (int plane = 0; plane < 3; ++plane)
                m_samples[plane].assign(m_samples[plane].size(), values[plane]);
            return;
        }
        for (int plane = 0; plane < 3; ++plane) {
            const int width = m_buffer[plane].width;
            for (int y = 0; y < m_buffer[plane].height; ++y)
                for (int x = 0; x < width; ++x)
                    m_samples[plane][static_cast<std::size_t>(y) * width + x] = patternSample(plane, x, y, frame);
        }
    }

    th_ycbcr_buffer& buffer() { return m_buffer; }

private:
    // Smooth gradients and a hashed texture that drift across the frame at
    // different speeds, so the encoder needs both motion and detail.
    static u8 patternSample(int plane, int x, int y, u32 frame)
    {
        const int f = static_cast<int>(frame);
        const int u = x + 3 * f;
        const int v = y + f;
        // The texture is hashed per 4x4 cell of the shifted coordinates, and u moves three times
        // as fast as v.
        unsigned hash = static_cast<unsigned>(u / 4) * 73856093u ^ static_cast<unsigned>(v / 4) * 19349663u;
        hash ^= hash >> 13;
        const int texture = static_cast<int>(hash & 31u);
        const int wave = static_cast<int>(48.0 * std::sin((x + y - 2 * f) * 0.05));
        const int base = plane == 0 ? 120 : 128;
        const int spread = plane == 0 ? 1 : 2;
        // Chroma halves the wave and texture, and Cr adds a sawtooth. Example: plane 0 at x = y =
        // frame = 0 has wave 0 and hash 0, giving 120 + (0 + 0 - 16) = 104.
        const int value = base + (wave + texture - 16) / spread + (plane == 2 ? (x - 2 * f) % 32 - 16 : 0);
        // The result is clamped to the 16 to 235 range.
        return static_cast<u8>(value < 16 ? 16 : (value > 235 ? 235 : value));
    }

    th_ycbcr_buffer m_buffer = {};
    std::vector<u8> m_samples[3];
};

// A mono tone whose packets go into a stream of its own.
class ToneEncoder
{
public:
    // Mono VBR at 22050 Hz. If encoder setup fails, m_ready stays false and the DSP and block
    // states are never initialised, so the destructor skips them. The Ogg stream is always
    // initialised, which is why it is cleared unconditionally.
    ToneEncoder()
    {
        vorbis_info_init(&m_info);
        m_ready = vorbis_encode_init_vbr(&m_info, 1, kSampleRate, kAudioQuality) == 0;
        vorbis_comment_init(&m_comment);
        if (m_ready) {
            vorbis_analysis_init(&m_dsp, &m_info);
            vorbis_block_init(&m_dsp, &m_block);
        }
        ogg_stream_init(&m_stream, kVorbisSerial);
    }

    ~ToneEncoder()
    {
        ogg_stream_clear(&m_stream);
        if (m_ready) {
            vorbis_block_clear(&m_block);
            vorbis_dsp_clear(&m_dsp);
        }
        vorbis_comment_clear(&m_comment);
        vorbis_info_clear(&m_info);
    }

    ToneEncoder(const ToneEncoder&) = delete;
    ToneEncoder& operator=(const ToneEncoder&) = delete;

    bool ready() const { return m_ready; }
    ogg_stream_state& stream() { return m_stream; }

    // Queues the three header packets; the first flush makes the first page.
    void queueHeaders(std::string& out)
    {
        ogg_packet identification, comment, codebooks;
        // Only the identification packet is flushed here. The other two stay queued until the
        // caller flushes the stream, which lets the Theora identification page sit between them.
        vorbis_analysis_headerout(&m_dsp, &m_comment, &identification, &comment, &codebooks);
        ogg_stream_packetin(&m_stream, &identification);
        flushPages(out, m_stream);
        ogg_stream_packetin(&m_stream, &comment);
        ogg_stream_packetin(&m_stream, &codebooks);
    }

    // Encodes count more samples of the tone (none ends the stream).
    void encode(long count)
    {
        if (count > 0) {
            float** channels = vorbis_analysis_buffer(&m_dsp, static_cast<int>(count));
            for (long i = 0; i < count; ++i, ++m_written)
                channels[0][i] = kToneAmplitude * std::sin(6.2831853f * kToneHz * m_written / kSampleRate);
        }
        // A count of zero marks the end of input, so the remaining audio is flushed out as final
        // blocks.
        vorbis_analysis_wrote(&m_dsp, static_cast<int>(count));
        ogg_packet packet;
        // Each finished block is analysed and passed through bitrate management, and every packet
        // it yields is queued on the stream. Pages are taken out by the caller.
        while (vorbis_analysis_blockout(&m_dsp, &m_block) == 1) {
            vorbis_analysis(&m_block, nullptr);
            vorbis_bitrate_addblock(&m_block);
            while (vorbis_bitrate_flushpacket(&m_dsp, &packet) == 1)
                ogg_stream_packetin(&m_stream, &packet);
        }
    }

private:
    vorbis_info m_info;
    vorbis_comment m_comment;
    vorbis_dsp_state m_dsp = {};
    vorbis_block m_block = {};
    ogg_stream_state m_stream;
    bool m_ready = false;
    // Total samples generated so far; the phase of the next sample.
    long m_written = 0;
};

// Half420 falls through to the default 4:2:0 format.
th_pixel_fmt pixelFormatOf(ClipChroma chroma)
{
    switch (chroma) {
    case ClipChroma::Half422:
        return TH_PF_422;
    case ClipChroma::Full444:
        return TH_PF_444;
    case ClipChroma::Half420:
        break;
    }
    return TH_PF_420;
}

} // namespace

TheoraClip writeTheoraClip(const TheoraClipSpec& spec)
{
    th_info info;
    th_info_init(&info);
    // The coded frame covers the picture plus its offset, rounded up to whole blocks.
    info.frame_width = roundUpToBlock(spec.width + spec.offsetX);
    info.frame_height = roundUpToBlock(spec.height + spec.offsetY);
    info.pic_width = spec.width;
    info.pic_height = spec.height;
    info.pic_x = spec.offsetX;
    info.pic_y = spec.offsetY;
    info.fps_numerator = spec.fpsNumerator;
    info.fps_denominator = spec.fpsDenominator;
    info.aspect_numerator = 1;
    info.aspect_denominator = 1;
    info.colorspace = TH_CS_UNSPECIFIED;
    info.pixel_fmt = pixelFormatOf(spec.chroma);
    info.quality = spec.quality;
    th_enc_ctx* encoder = th_encode_alloc(&info);
    TheoraClip clip;
    // If the encoder refuses the spec, the clip keeps empty bytes and a headersEnd of 0.
    if (!encoder) {
        th_info_clear(&info);
        return clip;
    }

    ToneEncoder tone;
    // If Vorbis setup failed, the clip is video-only even when audio was requested.
    const bool withAudio = spec.audio != ClipAudio::None && tone.ready();
    ogg_stream_state video;
    ogg_stream_init(&video, kTheoraSerial);
    std::string& out = clip.bytes;

    // Each stream's first header alone on its page, in the spec's order; then
    // the other headers in the same order.
    th_comment comment;
    th_comment_init(&comment);
    ogg_packet packet;
    std::vector<u8> identification;
    if (spec.audio == ClipAudio::BeforeVideo && withAudio)
        tone.queueHeaders(out);
    // The first packet is the identification header. It is copied so editIdentification may change
    // its bytes or length, and the packet is pointed at that copy.
    if (th_encode_flushheader(encoder, &comment, &packet) > 0) {
        identification.assign(packet.packet, packet.packet + packet.bytes);
        if (spec.editIdentification)
            spec.editIdentification(identification);
        packet.packet = identification.data();
        packet.bytes = static_cast<long>(identification.size());
        ogg_stream_packetin(&video, &packet);
        flushPages(out, video);
    }
    // BeforeVideo yields Vorbis id, Theora id, Vorbis rest, Theora rest; AfterVideo yields Theora
    // id, Vorbis id, Theora rest, Vorbis rest.
    if (spec.audio == ClipAudio::AfterVideo && withAudio)
        tone.queueHeaders(out);
    if (spec.audio == ClipAudio::BeforeVideo && withAudio)
        flushPages(out, tone.stream());
    while (th_encode_flushheader(encoder, &comment, &packet) > 0)
        ogg_stream_packetin(&video, &packet);
    flushPages(out, video);
    if (spec.audio == ClipAudio::AfterVideo && withAudio)
        flushPages(out, tone.stream());
    // With AfterVideo, this offset also lies past the Vorbis header pages.
    clip.headersEnd = out.size();

    // One page per frame, the tone's pages for the same time before it.
    FramePlanes planes(info);
    const u32 frames = spec.flatFrames.empty() ? spec.frameCount : static_cast<u32>(spec.flatFrames.size());
    // Example: 25/1 fps gives 882 samples; 30000/1001 gives 735.735, truncated to 735.
    const long samplesPerFrame =
        static_cast<long>(kSampleRate * static_cast<double>(spec.fpsDenominator) / spec.fpsNumerator);
    for (u32 frame = 0; frame < frames; ++frame) {
        if (withAudio) {
            tone.encode(samplesPerFrame);
            writeReadyPages(out, tone.stream());
        }
        planes.paint(spec, frame);
        th_encode_ycbcr_in(encoder, planes.buffer());
        // The last frame is flagged as end of stream, and each frame's packets are flushed onto
        // their own page.
        while (th_encode_packetout(encoder, frame + 1 == frames, &packet) > 0)
            ogg_stream_packetin(&video, &packet);
        flushPages(out, video);
    }
    if (withAudio) {
        // Ends the audio stream and writes its remaining pages after the last frame.
        tone.encode(0);
        flushPages(out, tone.stream());
    }

    ogg_stream_clear(&video);
    th_comment_clear(&comment);
    th_encode_free(encoder);
    th_info_clear(&info);
    return clip;
}

} // namespace qe
