/*
 * Converts between UTF-16 unit strings and UTF-8 bytes by decoding each sequence to a code point
 * and encoding it again. toUtf8 joins surrogate pairs and replaces unpaired surrogates. fromUtf8
 * checks each lead byte and narrows the allowed range of its first continuation byte, replacing
 * ill-formed input with U+FFFD. Both fill a scratch buffer sized for the worst case and copy the
 * written units into the result with one assign call.
 */
#include "engine/core/text/Utf8.h"

#include <memory>

namespace qe {

namespace {

constexpr u32 kReplacement = 0xFFFD;

bool isHighSurrogate(u32 unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool isLowSurrogate(u32 unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// Callers pass code points no higher than U+10FFFF into room for four bytes; the number of bytes
// written is returned.
u32 encodeUtf8(u32 codePoint, char* out)
{
    if (codePoint < 0x80) {
        out[0] = static_cast<char>(codePoint);
        return 1;
    }
    if (codePoint < 0x800) {
        out[0] = static_cast<char>(0xC0 | (codePoint >> 6));
        out[1] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 2;
    }
    if (codePoint < 0x10000) {
        out[0] = static_cast<char>(0xE0 | (codePoint >> 12));
        out[1] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
        out[2] = static_cast<char>(0x80 | (codePoint & 0x3F));
        return 3;
    }
    out[0] = static_cast<char>(0xF0 | (codePoint >> 18));
    out[1] = static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out[2] = static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out[3] = static_cast<char>(0x80 | (codePoint & 0x3F));
    return 4;
}

u32 encodeUtf16(u32 codePoint, wchar* out)
{
    if (codePoint < 0x10000) {
        out[0] = static_cast<wchar>(codePoint);
        return 1;
    }
    // Example: U+1F600 less 0x10000 is 0xF600, so the units are 0xD800|0x3D = 0xD83D and
    // 0xDC00|0x200 = 0xDE00.
    codePoint -= 0x10000;
    out[0] = static_cast<wchar>(0xD800 | (codePoint >> 10));
    out[1] = static_cast<wchar>(0xDC00 | (codePoint & 0x3FF));
    return 2;
}

} // namespace

string toUtf8(const wchar* text, u32 length)
{
    string result;
    if (!text || length == 0)
        return result;
    // A unit gives at most three bytes; a surrogate pair gives four for two units.
    std::unique_ptr<char[]> buffer(new char[static_cast<std::size_t>(length) * 3]);
    u32 written = 0;
    for (u32 i = 0; i < length; ++i) {
        u32 codePoint = text[i];
        if (isHighSurrogate(codePoint)) {
            if (i + 1 < length && isLowSurrogate(text[i + 1])) {
                // Example: 0xD83D 0xDE00 gives 0x10000 + (0x3D << 10) + 0x200 = U+1F600, which
                // takes four bytes for two units.
                codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (text[i + 1] - 0xDC00u);
                ++i;
            } else {
                codePoint = kReplacement;
            }
        } else if (isLowSurrogate(codePoint)) {
            codePoint = kReplacement;
        }
        written += encodeUtf8(codePoint, buffer.get() + written);
    }
    // The explicit length copies exactly the bytes written, because the buffer holds no
    // terminator.
    result.assign(buffer.get(), static_cast<s32>(written));
    return result;
}

string toUtf8(const stringw& text)
{
    return toUtf8(text.c_str(), text.size());
}

stringw fromUtf8(const char* bytes, u32 length)
{
    stringw result;
    if (!bytes || length == 0)
        return result;
    // Every byte gives at most one unit: a four-byte sequence gives two.
    std::unique_ptr<wchar[]> buffer(new wchar[length]);
    const auto* in = reinterpret_cast<const u8*>(bytes);
    u32 written = 0;
    u32 i = 0;
    while (i < length) {
        const u32 lead = in[i];
        if (lead < 0x80) {
            buffer[written++] = static_cast<wchar>(lead);
            ++i;
            continue;
        }
        // The range of the first continuation byte excludes overlong forms,
        // surrogates and values beyond U+10FFFF.
        u32 needed = 0;
        u32 codePoint = 0;
        u32 lower = 0x80;
        u32 upper = 0xBF;
        // 0xC0 and 0xC1 could only start overlong two-byte forms, so they fall to the replacement
        // branch along with stray continuation bytes and leads from 0xF5 up.
        if (lead >= 0xC2 && lead <= 0xDF) {
            needed = 1;
            codePoint = lead & 0x1F;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            needed = 2;
            codePoint = lead & 0x0F;
            // E0 needs A0 or more, so the overlong E0 80 80 is rejected. ED stops at 9F, which
            // keeps encoded surrogates D800–DFFF out. F0 and F4 bound the four-byte range in the
            // same way.
            if (lead == 0xE0)
                lower = 0xA0;
            else if (lead == 0xED)
                upper = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            needed = 3;
            codePoint = lead & 0x07;
            if (lead == 0xF0)
                lower = 0x90;
            else if (lead == 0xF4)
                upper = 0x8F;
        } else {
            buffer[written++] = static_cast<wchar>(kReplacement);
            ++i;
            continue;
        }
        u32 next = i + 1;
        bool complete = true;
        for (u32 k = 0; k < needed; ++k, ++next) {
            if (next >= length || in[next] < lower || in[next] > upper) {
                complete = false;
                break;
            }
            codePoint = (codePoint << 6) | (in[next] & 0x3Fu);
            // Only the first continuation byte has the narrowed range; the bytes after it accept
            // the full 0x80–0xBF.
            lower = 0x80;
            upper = 0xBF;
        }
        // An incomplete sequence is replaced as a whole; the byte that broke it
        // is read again as the start of whatever follows.
        written += encodeUtf16(complete ? codePoint : kReplacement, buffer.get() + written);
        // next rests on the byte that failed or just past the sequence. Example: E2 82 41 becomes
        // one U+FFFD, and then 41 is read as "A".
        i = next;
    }
    result.assign(buffer.get(), static_cast<s32>(written));
    return result;
}

stringw fromUtf8(const string& bytes)
{
    return fromUtf8(bytes.c_str(), bytes.size());
}

} // namespace qe
