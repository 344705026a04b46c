#include "engine/core/text/NumberText.h"

#include <cfloat>
#include <cmath>

namespace qe {

namespace {

template <typename T>
bool isDigit(T unit)
{
    return unit >= '0' && unit <= '9';
}

// Value of a hexadecimal digit, or -1.
template <typename T>
s32 hexDigitValue(T unit)
{
    if (unit >= '0' && unit <= '9')
        return static_cast<s32>(unit - '0');
    if (unit >= 'a' && unit <= 'f')
        return static_cast<s32>(unit - 'a') + 10;
    if (unit >= 'A' && unit <= 'F')
        return static_cast<s32>(unit - 'A') + 10;
    return -1;
}

template <typename T>
StringBase<T> hexText(s32 value)
{
    static constexpr char kHexDigits[] = "0123456789abcdef";
    // A 32-bit value never needs more than the eight digits "%08x" pads to.
    T buffer[32];
    u32 bits = static_cast<u32>(value);
    for (s32 i = 7; i >= 0; --i) {
        buffer[i] = static_cast<T>(kHexDigits[bits & 0xF]);
        bits >>= 4;
    }
    StringBase<T> result;
    result.assign(buffer, 8);
    return result;
}

template <typename T>
s32 parseIntText(const T* text, const T** end)
{
    if (!text)
        return 0;
    const T* p = text;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+')
        ++p;
    s64 value = 0;
    while (isDigit(*p)) {
        value = value * 10 + (*p - '0');
        ++p;
        if (value > 2147483647) {
            // Saturate; the digits after the one that overflowed stay unread.
            value = 2147483647;
            break;
        }
    }
    if (end)
        *end = p;
    return static_cast<s32>(negative ? -value : value);
}

template <typename T>
u32 parseHexText(const T* text, const T** end)
{
    if (!text)
        return 0;
    const T* p = text;
    u32 value = 0;
    for (s32 digit = hexDigitValue(*p); digit >= 0; digit = hexDigitValue(*p)) {
        if (value > 0x0FFFFFFFu) {
            // One more digit would overflow; that digit stays unread.
            value = 0xFFFFFFFFu;
            break;
        }
        value = value * 16 + static_cast<u32>(digit);
        ++p;
    }
    if (end)
        *end = p;
    return value;
}

// Up to maxDigits decimal digits, first exactly in a u32, then in floats
// rounded at each digit. The switch point is deliberate: it decides how long
// numbers round. Stops after the digit that passes the largest float.
template <typename T>
f32 readDigits(const T*& p, u32 maxDigits)
{
    u32 exact = 0;
    u32 count = 0;
    while (count < maxDigits && isDigit(*p) && exact <= 429496718u) {
        exact = exact * 10 + static_cast<u32>(*p - '0');
        ++p;
        ++count;
    }
    f32 value = static_cast<f32>(exact);
    while (count < maxDigits && isDigit(*p)) {
        value = value * 10.0f + static_cast<f32>(*p - '0');
        ++p;
        ++count;
        if (value > FLT_MAX)
            break;
    }
    return value;
}

template <typename T>
f32 parseUnsignedFloatText(const T* text, const T** end)
{
    if (!text)
        return 0.0f;
    const T* p = text;
    const f32 value = readDigits(p, 0xFFFFFFFFu);
    if (end)
        *end = p;
    return value;
}

// Scale of a fraction by its digit count.
constexpr f32 kFractionScale[17] = {
    0.0f,   1e-1f,  1e-2f,  1e-3f,  1e-4f,  1e-5f,  1e-6f,  1e-7f,  1e-8f,
    1e-9f,  1e-10f, 1e-11f, 1e-12f, 1e-13f, 1e-14f, 1e-15f, 1e-16f,
};

// Fraction digits past this many cannot change a float (they are below
// 1e-38 of a unit); they are read and ignored, so the accumulated digits
// never overflow.
constexpr u32 kMaxFractionDigits = 38;

template <typename T>
f32 parseFloatText(const T* text, const T** end)
{
    if (!text)
        return 0.0f;
    const T* p = text;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    f32 value = readDigits(p, 0xFFFFFFFFu);
    if (*p == '.') {
        ++p;
        const T* fractionStart = p;
        const f32 fraction = readDigits(p, kMaxFractionDigits);
        const u32 digits = static_cast<u32>(p - fractionStart);
        if (digits < 17) {
            value += fraction * kFractionScale[digits];
        } else {
            // Beyond the table: the scale is computed in double.
            value += static_cast<f32>(static_cast<f64>(fraction) * std::pow(10.0, -static_cast<f64>(digits)));
            while (isDigit(*p))
                ++p;
        }
    }
    if (*p == 'e' || *p == 'E') {
        ++p;
        const s32 exponent = parseIntText(p, &p);
        const f64 power = std::pow(10.0, static_cast<f64>(exponent));
        // A zero on either side gives zero: a huge exponent on 0, or a power
        // that underflowed on a mantissa that overflowed, would otherwise
        // make 0 * inf = NaN.
        if (value == 0.0f || power == 0.0)
            value = 0.0f;
        else
            value = static_cast<f32>(static_cast<f64>(value) * power);
    }
    if (end)
        *end = p;
    return negative ? -value : value;
}

// Fills up to count components from the numbers found in text.
template <typename T>
void parseComponents(const T* text, f32* components, u32 count)
{
    if (!text)
        return;
    const T* p = text;
    u32 read = 0;
    while (read < count && *p) {
        if (*p == '-' || isDigit(*p))
            components[read++] = parseFloatText(p, &p);
        else
            ++p;
    }
}

template <typename T>
vector2d parseVector2dText(const T* text)
{
    f32 components[2] = {0.0f, 0.0f};
    parseComponents(text, components, 2);
    return vector2d(components[0], components[1]);
}

template <typename T>
vector3d parseVector3dText(const T* text)
{
    f32 components[3] = {0.0f, 0.0f, 0.0f};
    parseComponents(text, components, 3);
    return vector3d(components[0], components[1], components[2]);
}

} // namespace

string makeHexString(s32 value)
{
    return hexText<char>(value);
}

stringw makeHexStringW(s32 value)
{
    return hexText<wchar>(value);
}

stringw formatIntegerWithSeparator(s32 value, wchar separator)
{
    if ((value > -1000 && value < 1000) || separator == 0)
        return stringw(value);
    // Ten digits, three separators and a sign.
    wchar buffer[16];
    wchar* start = buffer + 16;
    u32 magnitude = value < 0 ? 0u - static_cast<u32>(value) : static_cast<u32>(value);
    u32 inGroup = 0;
    do {
        if (inGroup == 3) {
            *--start = separator;
            inGroup = 0;
        }
        *--start = static_cast<wchar>('0' + magnitude % 10);
        magnitude /= 10;
        ++inGroup;
    } while (magnitude != 0);
    if (value < 0)
        *--start = '-';
    stringw result;
    result.assign(start, static_cast<s32>(buffer + 16 - start));
    return result;
}

s32 parseInt(const char* text, const char** end)
{
    return parseIntText(text, end);
}

s32 parseIntW(const wchar* text, const wchar** end)
{
    return parseIntText(text, end);
}

u32 parseHex(const char* text, const char** end)
{
    return parseHexText(text, end);
}

u32 parseHexW(const wchar* text, const wchar** end)
{
    return parseHexText(text, end);
}

f32 parseUnsignedFloat(const char* text, const char** end)
{
    return parseUnsignedFloatText(text, end);
}

f32 parseUnsignedFloatW(const wchar* text, const wchar** end)
{
    return parseUnsignedFloatText(text, end);
}

f32 parseFloat(const char* text, const char** end)
{
    return parseFloatText(text, end);
}

f32 parseFloatW(const wchar* text, const wchar** end)
{
    return parseFloatText(text, end);
}

vector2d parseVector2d(const char* text)
{
    return parseVector2dText(text);
}

vector2d parseVector2dW(const wchar* text)
{
    return parseVector2dText(text);
}

vector3d parseVector3d(const char* text)
{
    return parseVector3dText(text);
}

vector3d parseVector3dW(const wchar* text)
{
    return parseVector3dText(text);
}

} // namespace qe
