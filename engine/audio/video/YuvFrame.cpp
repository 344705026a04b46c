#include "engine/audio/video/YuvFrame.h"

#include "engine/video/image/Image.h"

#include <cstddef>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qe {

namespace {

// Studio-swing luma (16 to 235) and chroma centred on 128, in 8.8 fixed point.
constexpr s32 kLumaScale = 298;
constexpr s32 kLumaOffset = -kLumaScale * 16;
constexpr s32 kChromaCentre = 128;
constexpr s32 kRedFromCr = 409;
constexpr s32 kGreenFromCb = -100;
constexpr s32 kGreenFromCr = -208;
constexpr s32 kBlueFromCb = 516;
constexpr s32 kRounding = 128;
constexpr s32 kFractionBits = 8;

u8 clampToByte(s32 value)
{
    return static_cast<u8>(value < 0 ? 0 : (value > 255 ? 255 : value));
}

// What one chroma pair adds to each channel, rounding included.
struct ChromaTerms
{
    s32 red;
    s32 green;
    s32 blue;
};

ChromaTerms chromaTerms(u8 cb, u8 cr)
{
    const s32 d = cb - kChromaCentre;
    const s32 e = cr - kChromaCentre;
    return {kRedFromCr * e + kRounding, kGreenFromCb * d + kGreenFromCr * e + kRounding, kBlueFromCb * d + kRounding};
}

// The little-endian word 0xFFRRGGBB.
void storeArgb(u8* out, u8 luma, const ChromaTerms& terms)
{
    const s32 c = kLumaScale * luma + kLumaOffset;
    out[0] = clampToByte((c + terms.blue) >> kFractionBits);
    out[1] = clampToByte((c + terms.green) >> kFractionBits);
    out[2] = clampToByte((c + terms.red) >> kFractionBits);
    out[3] = 0xFF;
}

#if defined(__SSE2__)
// Pixels per step of the vector loop.
constexpr u32 kVectorPixels = 8;

// What four (D, E) chroma pairs add to red, green and blue, one 32-bit lane
// per pair; the rounding goes with the luma term.
void chromaTermsOfPairs(__m128i pairs, __m128i& red, __m128i& green, __m128i& blue)
{
    red = _mm_madd_epi16(pairs, _mm_set_epi16(kRedFromCr, 0, kRedFromCr, 0, kRedFromCr, 0, kRedFromCr, 0));
    green = _mm_madd_epi16(pairs, _mm_set_epi16(kGreenFromCr, kGreenFromCb, kGreenFromCr, kGreenFromCb, kGreenFromCr,
                                                kGreenFromCb, kGreenFromCr, kGreenFromCb));
    blue = _mm_madd_epi16(pairs, _mm_set_epi16(0, kBlueFromCb, 0, kBlueFromCb, 0, kBlueFromCb, 0, kBlueFromCb));
}

__m128i centredChroma(__m128i bytes)
{
    return _mm_sub_epi16(_mm_unpacklo_epi8(bytes, _mm_setzero_si128()), _mm_set1_epi16(kChromaCentre));
}

// One channel of eight pixels as 16-bit values, before clamping.
__m128i channel(__m128i lumaLow, __m128i lumaHigh, __m128i termsLow, __m128i termsHigh)
{
    return _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(lumaLow, termsLow), kFractionBits),
                           _mm_srai_epi32(_mm_add_epi32(lumaHigh, termsHigh), kFractionBits));
}

// The same arithmetic as storeArgb, eight pixels at a time: 32-bit sums from
// 16-bit products, and the clamp done by the saturating packs. Returns how
// many pixels it wrote (a multiple of eight).
template <bool HalfWidth>
u32 convertArgbVector(const u8* luma, const u8* cb, const u8* cr, u32 width, u8* out)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i one = _mm_set1_epi16(1);
    const __m128i lumaFactors = _mm_set_epi16(kLumaOffset + kRounding, kLumaScale, kLumaOffset + kRounding, kLumaScale,
                                              kLumaOffset + kRounding, kLumaScale, kLumaOffset + kRounding, kLumaScale);
    const __m128i alpha = _mm_set1_epi16(0xFF);
    u32 x = 0;
    for (; x + kVectorPixels <= width; x += kVectorPixels) {
        const __m128i y = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(luma + x)), zero);
        const __m128i lumaLow = _mm_madd_epi16(_mm_unpacklo_epi16(y, one), lumaFactors);
        const __m128i lumaHigh = _mm_madd_epi16(_mm_unpackhi_epi16(y, one), lumaFactors);

        __m128i redLow, redHigh, greenLow, greenHigh, blueLow, blueHigh;
        if constexpr (HalfWidth) {
            s32 cbQuad, crQuad;
            std::memcpy(&cbQuad, cb + x / 2, sizeof(cbQuad));
            std::memcpy(&crQuad, cr + x / 2, sizeof(crQuad));
            const __m128i pairs =
                _mm_unpacklo_epi16(centredChroma(_mm_cvtsi32_si128(cbQuad)), centredChroma(_mm_cvtsi32_si128(crQuad)));
            __m128i red, green, blue;
            chromaTermsOfPairs(pairs, red, green, blue);
            // Each chroma sample serves two neighbouring pixels.
            redLow = _mm_unpacklo_epi32(red, red);
            redHigh = _mm_unpackhi_epi32(red, red);
            greenLow = _mm_unpacklo_epi32(green, green);
            greenHigh = _mm_unpackhi_epi32(green, green);
            blueLow = _mm_unpacklo_epi32(blue, blue);
            blueHigh = _mm_unpackhi_epi32(blue, blue);
        } else {
            const __m128i d = centredChroma(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cb + x)));
            const __m128i e = centredChroma(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(cr + x)));
            chromaTermsOfPairs(_mm_unpacklo_epi16(d, e), redLow, greenLow, blueLow);
            chromaTermsOfPairs(_mm_unpackhi_epi16(d, e), redHigh, greenHigh, blueHigh);
        }

        const __m128i blueGreen = _mm_packus_epi16(channel(lumaLow, lumaHigh, blueLow, blueHigh),
                                                   channel(lumaLow, lumaHigh, greenLow, greenHigh));
        const __m128i redAlpha = _mm_packus_epi16(channel(lumaLow, lumaHigh, redLow, redHigh), alpha);
        const __m128i bg = _mm_unpacklo_epi8(blueGreen, _mm_srli_si128(blueGreen, 8));
        const __m128i ra = _mm_unpacklo_epi8(redAlpha, _mm_srli_si128(redAlpha, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * 4), _mm_unpacklo_epi16(bg, ra));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x * 4 + 16), _mm_unpackhi_epi16(bg, ra));
    }
    return x;
}
#endif

// One row of A8R8G8B8; with HalfWidth each chroma sample serves two
// neighbouring pixels.
template <bool HalfWidth>
void convertRowArgb(const u8* luma, const u8* cb, const u8* cr, u32 width, u8* out)
{
    u32 x = 0;
#if defined(__SSE2__)
    x = convertArgbVector<HalfWidth>(luma, cb, cr, width, out);
#endif
    for (; x < width; ++x) {
        const u32 chroma = HalfWidth ? x / 2 : x;
        storeArgb(out + x * 4, luma[x], chromaTerms(cb[chroma], cr[chroma]));
    }
}

// Pixels converted at a time into A8R8G8B8 on the stack and then reordered
// into R8G8B8; even, so that chroma stays aligned to pixel pairs.
constexpr u32 kRgbChunkPixels = 64;

template <bool HalfWidth>
void convertRowRgb(const u8* luma, const u8* cb, const u8* cr, u32 width, u8* out)
{
    u8 chunk[kRgbChunkPixels * 4];
    for (u32 start = 0; start < width; start += kRgbChunkPixels) {
        const u32 count = width - start < kRgbChunkPixels ? width - start : kRgbChunkPixels;
        const u32 chroma = HalfWidth ? start / 2 : start;
        convertRowArgb<HalfWidth>(luma + start, cb + chroma, cr + chroma, count, chunk);
        u8* target = out + start * 3;
        for (u32 i = 0; i < count; ++i) {
            target[i * 3] = chunk[i * 4 + 2];
            target[i * 3 + 1] = chunk[i * 4 + 1];
            target[i * 3 + 2] = chunk[i * 4];
        }
    }
}

const u8* rowOf(const YuvPlane& plane, u32 row)
{
    return plane.data + static_cast<std::ptrdiff_t>(row) * plane.stride;
}

using RowConverter = void (*)(const u8* luma, const u8* cb, const u8* cr, u32 width, u8* out);

void convertFrame(RowConverter convertRow, const YuvFrame& frame, bool halfHeight, u8* pixels, u32 pitch)
{
    for (u32 y = 0; y < frame.luma.height; ++y) {
        const u32 chromaRow = halfHeight ? y / 2 : y;
        convertRow(rowOf(frame.luma, y), rowOf(frame.blue, chromaRow), rowOf(frame.red, chromaRow), frame.luma.width,
                   pixels + static_cast<std::size_t>(y) * pitch);
    }
}

// Whether chroma of this size covers the luma plane at full or half
// resolution; which of the two it is comes back in half.
bool chromaCovers(u32 chroma, u32 luma, bool& half)
{
    half = chroma < luma;
    return half ? chroma >= (luma + 1) / 2 : true;
}

} // namespace

bool copyYuvFrameToImage(const YuvFrame& frame, Image* image)
{
    if (frame.isEmpty() || !frame.blue.data || !frame.red.data || !image || !image->getData())
        return false;
    if (image->getWidth() < frame.luma.width || image->getHeight() < frame.luma.height)
        return false;

    bool halfWidth = false;
    bool halfHeight = false;
    bool redHalfWidth = false;
    bool redHalfHeight = false;
    if (!chromaCovers(frame.blue.width, frame.luma.width, halfWidth) ||
        !chromaCovers(frame.blue.height, frame.luma.height, halfHeight) ||
        !chromaCovers(frame.red.width, frame.luma.width, redHalfWidth) ||
        !chromaCovers(frame.red.height, frame.luma.height, redHalfHeight) || redHalfWidth != halfWidth ||
        redHalfHeight != halfHeight)
        return false;

    u8* pixels = image->getData();
    const u32 pitch = static_cast<u32>(image->getPitch());
    switch (image->getColorFormat()) {
    case ColorFormat::A8R8G8B8:
        convertFrame(halfWidth ? convertRowArgb<true> : convertRowArgb<false>, frame, halfHeight, pixels, pitch);
        return true;
    case ColorFormat::R8G8B8:
        convertFrame(halfWidth ? convertRowRgb<true> : convertRowRgb<false>, frame, halfHeight, pixels, pitch);
        return true;
    default:
        return false;
    }
}

} // namespace qe
