/*
 * Encodes a sine tone into an Ogg Vorbis stream with libvorbisenc and libogg. The three header
 * packets go into the stream first and are flushed onto pages of their own. The samples are then
 * submitted, end of input is marked, and the blocks are analysed one by one; each packet released
 * by the bitrate manager is flushed straight to a page. encodeVorbis joins those pages into one
 * string.
 */
#include "tests/support/VorbisEncoder.h"

#include <vorbis/vorbisenc.h>

#include <cmath>

namespace qe::test {

namespace {

constexpr float kToneHz = 440.0f;
constexpr float kQuality = 0.1f;
// The serial number of the stream's only logical bitstream; every page carries it.
constexpr int kSerialNumber = 1;

std::string pageBytes(const ogg_page& page)
{
    std::string bytes(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
    bytes.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    return bytes;
}

} // namespace

std::vector<std::string> encodeVorbisPages(const VorbisTone& tone)
{
    std::vector<std::string> pages;
    vorbis_info info;
    vorbis_info_init(&info);
    // When the channel count and rate cannot be set up, only info has been initialised, so only
    // info is cleared before the empty list is returned.
    if (vorbis_encode_init_vbr(&info, tone.channels, tone.sampleRate, kQuality) != 0) {
        vorbis_info_clear(&info);
        return pages;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, kSerialNumber);

    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentHeader);
    ogg_stream_packetin(&stream, &codeHeader);
    ogg_page page;
    // Flushing here, before any audio packet goes in, keeps the headers on pages that hold no
    // audio.
    while (ogg_stream_flush(&stream, &page) != 0)
        pages.push_back(pageBytes(page));

    if (tone.frames > 0) {
        float** buffer = vorbis_analysis_buffer(&dsp, tone.frames);
        for (int i = 0; i < tone.frames; ++i) {
            // One cycle of the tone lasts sampleRate / 440 frames, about 50.1 at 22050 Hz, and
            // frame 0 is always 0.
            const float sample =
                tone.amplitude * std::sin(2.0f * 3.14159265f * kToneHz * static_cast<float>(i) / tone.sampleRate);
            for (int c = 0; c < tone.channels; ++c)
                buffer[c][i] = sample;
        }
        vorbis_analysis_wrote(&dsp, tone.frames);
    }
    // Writing zero frames marks the end of input, so blockout releases the remaining blocks and
    // the last packet carries the end-of-stream flag.
    vorbis_analysis_wrote(&dsp, 0);

    ogg_packet packet;
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
        vorbis_analysis(&block, nullptr);
        vorbis_bitrate_addblock(&block);
        while (vorbis_bitrate_flushpacket(&dsp, &packet) == 1) {
            ogg_stream_packetin(&stream, &packet);
            // Flush rather than pageout forces a page out after every packet, which gives one page
            // per audio packet.
            while (ogg_stream_flush(&stream, &page) != 0)
                pages.push_back(pageBytes(page));
        }
    }

    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return pages;
}

std::string encodeVorbis(const VorbisTone& tone)
{
    std::string stream;
    for (const std::string& page : encodeVorbisPages(tone))
        stream += page;
    return stream;
}

} // namespace qe::test
