/*
 * Checks the number text helpers: hex and grouped integer output, and parsers for integers, hex,
 * unsigned and signed floats, and 2D and 3D vectors, each in a narrow and a wide form. Every parse
 * case runs through both forms, the wide input made by widen, and both must give the same value
 * and stop at the same character, reported through the end pointer. Overflow saturates instead of
 * wrapping, and a null input returns zero and leaves the end pointer as it was. The integer and
 * float parsers do not skip leading spaces.
 */
#include "engine/core/text/NumberText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace qe {
namespace {

std::u16string widen(const char* text)
{
    std::u16string wide;
    for (const char* p = text; *p; ++p)
        wide.push_back(static_cast<char16_t>(static_cast<unsigned char>(*p)));
    return wide;
}

std::string narrow(const stringw& s)
{
    // Builds the narrow text from the wide one and keeps s.size() bytes; every separator it is
    // used with here is a single byte.
    return std::string(string(s).c_str(), s.size());
}

// Equal within a relative 1e-6, with infinities and signed zeros exact.
void expectCloseFloat(f32 actual, f32 expected, const char* input)
{
    if (std::isinf(expected)) {
        EXPECT_EQ(actual, expected) << input;
    } else if (expected == 0.0f) {
        EXPECT_EQ(actual, 0.0f) << input;
        EXPECT_EQ(std::signbit(actual), std::signbit(expected)) << input;
    } else {
        // The tolerance scales with the expected value: for 123456.789 it is about 0.12.
        EXPECT_NEAR(actual, expected, std::fabs(expected) * 1e-6f) << input;
    }
}

TEST(NumberText, HexStrings)
{
    struct Case
    {
        s32 value;
        const char* expected;
    };
    const Case cases[] = {
        {0, "00000000"}, {255, "000000ff"}, {-1, "ffffffff"}, {0x7fffffff, "7fffffff"},
        {-2147483647 - 1, "80000000"}, {0x12ABCDEF, "12abcdef"},
    };
    // Eight lowercase digits of the two's-complement bits, so -1 gives ffffffff. The wide string
    // holds the eight digits plus a terminator, capacity 9.
    for (const Case& c : cases) {
        const string s = makeHexString(c.value);
        EXPECT_STREQ(s.c_str(), c.expected);
        const stringw w = makeHexStringW(c.value);
        EXPECT_EQ(std::u16string(w.c_str()), widen(c.expected));
        EXPECT_EQ(w.capacity(), 9u);
    }
}

TEST(NumberText, IntegersWithSeparators)
{
    struct Case
    {
        s32 value;
        wchar separator;
        const char* expected;
    };
    const Case cases[] = {
        {-1000, u',', "-1,000"},
        {999, u',', "999"},
        {-999, u',', "-999"},
        {1000, u',', "1,000"},
        {0, u',', "0"},
        {123456, u',', "123,456"},
        {1234567, u',', "1,234,567"},
        {-12345678, u',', "-12,345,678"},
        {2147483647, u' ', "2 147 483 647"},
        {-2147483647 - 1, u',', "-2,147,483,648"},
        {1234567, u'.', "1.234.567"},
        {1234567, 0, "1234567"},
        {-2147483647 - 1, 0, "-2147483648"},
    };
    // Digits are grouped in threes from the right, the sign stays in front, the most negative
    // value is printed whole, and separator 0 means no grouping.
    for (const Case& c : cases)
        EXPECT_EQ(narrow(formatIntegerWithSeparator(c.value, c.separator)), c.expected) << c.value;
    // A separator outside the byte range stays one unit.
    const stringw wide = formatIntegerWithSeparator(1000000, u'\u00a0');
    EXPECT_EQ(std::u16string(wide.c_str()), u"1\u00a0000\u00a0000");
}

TEST(NumberText, ParseInt)
{
    struct Case
    {
        const char* input;
        s32 value;
        u32 end;
    };
    const Case cases[] = {
        {"0", 0, 1},
        {"123abc", 123, 3},
        {"2147483647", 2147483647, 10},
        {"2147483648", 2147483647, 10},
        {"99999999999", 2147483647, 10},
        {"-99999999999", -2147483647, 11},
        {"-2147483648", -2147483647, 11},
        {"-42", -42, 3},
        {"+7", 7, 2},
        {"--7", 0, 1},
        {"-", 0, 1},
        {"+", 0, 1},
        {"", 0, 0},
        {"abc", 0, 0},
        {" 5", 0, 0},
        {"007", 7, 3},
        {"12.5", 12, 2},
    };
    // Overflow clamps the magnitude to 2147483647 and the overflowing digit is still consumed, so
    // 99999999999 stops after ten digits. A sign with no digit consumes the sign and returns 0,
    // and a second sign or a leading space stops at once. The end pointer rests on the first
    // unread character, as on the dot in 12.5.
    for (const Case& c : cases) {
        const char* end = nullptr;
        EXPECT_EQ(parseInt(c.input, &end), c.value) << c.input;
        EXPECT_EQ(static_cast<u32>(end - c.input), c.end) << c.input;
        // The call without an end pointer must give the same value.
        EXPECT_EQ(parseInt(c.input), c.value);

        const std::u16string wide = widen(c.input);
        const wchar* wideEnd = nullptr;
        EXPECT_EQ(parseIntW(wide.c_str(), &wideEnd), c.value) << c.input;
        EXPECT_EQ(static_cast<u32>(wideEnd - wide.c_str()), c.end) << c.input;
    }
    const char* untouched = "keep";
    // Null input returns 0 and does not write the end pointer.
    EXPECT_EQ(parseInt(nullptr, &untouched), 0);
    EXPECT_STREQ(untouched, "keep");
    const wchar* wideUntouched = u"keep";
    EXPECT_EQ(parseIntW(nullptr, &wideUntouched), 0);
    EXPECT_EQ(std::u16string(wideUntouched), u"keep");
}

TEST(NumberText, ParseHex)
{
    struct Case
    {
        const char* input;
        u32 value;
        u32 end;
    };
    const Case cases[] = {
        {"FFFFFFFF", 4294967295u, 8},
        {"ffffffff", 4294967295u, 8},
        {"123456789", 4294967295u, 8},
        {"100000000", 4294967295u, 8},
        {"0FFFFFFFF", 4294967295u, 9},
        {"00000000ff", 255u, 10},
        {"aBcD", 0xABCDu, 4},
        {"1aG", 26u, 2},
        {"7fffffff", 0x7fffffffu, 8},
        {"0x10", 0u, 1},
        {"", 0u, 0},
        {"-1", 0u, 0},
    };
    // Hex saturates at 0xFFFFFFFF but, unlike parseInt, stops before the digit that would
    // overflow: 123456789 ends after eight. Leading zeros cost nothing, so 0FFFFFFFF is read
    // whole. There is no 0x prefix (0x10 stops at x) and no sign.
    for (const Case& c : cases) {
        const char* end = nullptr;
        EXPECT_EQ(parseHex(c.input, &end), c.value) << c.input;
        EXPECT_EQ(static_cast<u32>(end - c.input), c.end) << c.input;

        const std::u16string wide = widen(c.input);
        const wchar* wideEnd = nullptr;
        EXPECT_EQ(parseHexW(wide.c_str(), &wideEnd), c.value) << c.input;
        EXPECT_EQ(static_cast<u32>(wideEnd - wide.c_str()), c.end) << c.input;
    }
    const char* untouched = "keep";
    EXPECT_EQ(parseHex(nullptr, &untouched), 0u);
    EXPECT_STREQ(untouched, "keep");
}

TEST(NumberText, ParseUnsignedFloat)
{
    const f32 inf = std::numeric_limits<f32>::infinity();
    const std::string nines39(39, '9');
    const std::string nines45(45, '9');
    struct Case
    {
        const char* input;
        f32 value;
        u32 end;
    };
    const Case cases[] = {
        {"123", 123.0f, 3},
        {"0", 0.0f, 1},
        {"4294967295", 4294967295.0f, 10},
        {"429496718", 429496718.0f, 9},
        {"12345678901234567890", 1.2345679e19f, 20},
        {"12.5", 12.0f, 2},
        {"-1", 0.0f, 0},
        {"", 0.0f, 0},
        {nines39.c_str(), inf, 39},
        {nines45.c_str(), inf, 39}, // stops after the overflowing digit
    };
    // Only digits are read, so 12.5 stops at the dot and -1 reads nothing. Past the u32 range the
    // value keeps growing as a float. 38 nines still fit under the float maximum near 3.4e38, but
    // 39 make about 1e39, which is infinity, and reading stops after that digit, as the 45-nines
    // case shows.
    for (const Case& c : cases) {
        const char* end = nullptr;
        expectCloseFloat(parseUnsignedFloat(c.input, &end), c.value, c.input);
        EXPECT_EQ(static_cast<u32>(end - c.input), c.end) << c.input;

        const std::u16string wide = widen(c.input);
        const wchar* wideEnd = nullptr;
        expectCloseFloat(parseUnsignedFloatW(wide.c_str(), &wideEnd), c.value, c.input);
        EXPECT_EQ(static_cast<u32>(wideEnd - wide.c_str()), c.end) << c.input;
    }
    // Null input without an end pointer also gives 0.
    EXPECT_EQ(parseUnsignedFloat(nullptr), 0.0f);
}

TEST(NumberText, ParseFloat)
{
    const f32 inf = std::numeric_limits<f32>::infinity();
    const std::string longFraction = "0." + std::string(45, '3');
    // Sixty nines after the dot round 1.999... to 2, and e1 makes 20; the end, 64, is 2 + 60 + 2.
    const std::string longerFraction = "1." + std::string(60, '9') + "e1";
    // 39 nines overflow the float mantissa; an exponent whose power underflows
    // must not turn that infinity into NaN.
    const std::string overflowTimesTiny = std::string(39, '9') + "e-400";
    const std::string overflowFractionTimesTiny = std::string(39, '9') + ".5e-99999";
    const std::string overflowTimesSmall = std::string(39, '9') + "e-30";
    struct Case
    {
        const char* input;
        f32 value;
        u32 end;
    };
    const Case cases[] = {
        {"-1.25e2", -125.0f, 7},
        {"+1", 0.0f, 0},
        {"3.", 3.0f, 2},
        {"1.5", 1.5f, 3},
        {"0.1", 0.1f, 3},
        {"-0.5x", -0.5f, 4},
        {"1e3", 1000.0f, 3},
        {"2E-2", 0.02f, 4},
        {"1e+2", 100.0f, 4},
        {".5", 0.5f, 2},
        {" 1", 0.0f, 0},
        {"", 0.0f, 0},
        {"-", -0.0f, 1},
        {"-0", -0.0f, 2},
        {"12abc", 12.0f, 2},
        {"1.5e", 1.5f, 4},
        {"1.5ex", 1.5f, 4},
        {"123456.789", 123456.789f, 10},
        {"0.0000000000000001", 1e-16f, 18},                    // 16 digits: the last table entry
        {"0.00000000000000001", 1e-17f, 19},                   // 17 digits: past the table
        {"0.12345678901234567890", 0.12345678901234567890f, 22}, // 20 digits
        {"1.12345678901234567890", 1.12345678901234567890f, 22},
        {"-2.50000000000000000000000000000", -2.5f, 32},
        {longFraction.c_str(), 0.33333333f, 47},
        {longerFraction.c_str(), 20.0f, 64},
        {"0e999999", 0.0f, 8},
        {"-0e999999", -0.0f, 9},
        {"1e39", inf, 4},
        {"-1e39", -inf, 5},
        {"1e-50", 0.0f, 5},
        {"3.4028234e38", std::numeric_limits<f32>::max(), 12},
        {overflowTimesTiny.c_str(), 0.0f, 44},
        {overflowFractionTimesTiny.c_str(), 0.0f, 48},
        {overflowTimesSmall.c_str(), inf, 43}, // the mantissa stopped at infinity
    };
    // Cases to note: a leading + is not accepted, though parseInt takes it; a lone - gives
    // negative zero and is consumed; an e with no digits is still consumed, so 1.5e ends at 4.
    // Zero times a huge power stays zero, and 1e-50 underflows to zero. The three long-nines
    // inputs are 39 + 5, 39 + 9 and 39 + 4 characters long.
    for (const Case& c : cases) {
        const char* end = nullptr;
        const f32 value = parseFloat(c.input, &end);
        expectCloseFloat(value, c.value, c.input);
        // A direct check for NaN, the result the overflow-then-tiny-exponent inputs guard against.
        EXPECT_FALSE(std::isnan(value)) << c.input;
        EXPECT_EQ(static_cast<u32>(end - c.input), c.end) << c.input;

        const std::u16string wide = widen(c.input);
        const wchar* wideEnd = nullptr;
        expectCloseFloat(parseFloatW(wide.c_str(), &wideEnd), c.value, c.input);
        EXPECT_EQ(static_cast<u32>(wideEnd - wide.c_str()), c.end) << c.input;
    }
    const char* untouched = "keep";
    // Null input returns zero and leaves the end pointer alone.
    EXPECT_EQ(parseFloat(nullptr, &untouched), 0.0f);
    EXPECT_STREQ(untouched, "keep");
    const wchar* wideUntouched = u"keep";
    EXPECT_EQ(parseFloatW(nullptr, &wideUntouched), 0.0f);
}

TEST(NumberText, ParseFloatAgreesWithTheCLibraryOnOrdinaryTexts)
{
    const char* inputs[] = {
        "0.001", "0.3", "2.675", "12.34", "-7.125", "99.99", "1024.5", "0.000123", "6.02e23",
        "1.6e-19", "-273.15", "65535", "3.14159265", "0.7071067", "1234.5678",
    };
    for (const char* input : inputs)
        expectCloseFloat(parseFloat(input), std::strtof(input, nullptr), input);
}

TEST(NumberText, FloatTextsParseBack)
{
    const f32 values[] = {0.0f, 1.5f, -2.25f, 100.0f, 123456.0f, 0.125f, -0.5f, 1e10f};
    for (const f32 value : values) {
        // string's float constructor makes the text; parsing it must consume all of it and return
        // the exact value.
        const string s(value);
        const char* end = nullptr;
        EXPECT_EQ(parseFloat(s.c_str(), &end), value) << s.c_str();
        EXPECT_EQ(static_cast<u32>(end - s.c_str()), s.size());
    }
}

TEST(NumberText, ParseVectors)
{
    struct Case
    {
        const char* input;
        f32 x;
        f32 y;
        f32 z;
    };
    const Case cases3d[] = {
        {"1;2", 1.0f, 2.0f, 0.0f},
        {"1;2;3", 1.0f, 2.0f, 3.0f},
        {"1 2 3 4", 1.0f, 2.0f, 3.0f},
        {"", 0.0f, 0.0f, 0.0f},
        {"x=3 y=-4 z=5.5", 3.0f, -4.0f, 5.5f},
        {"1-2-3", 1.0f, -2.0f, -3.0f},
        {"(1.5e1, 2, -0.25)", 15.0f, 2.0f, -0.25f},
        {"999999999999999999999999999999999999999e-999;1;2", 0.0f, 1.0f, 2.0f},
        {"no numbers", 0.0f, 0.0f, 0.0f},
    };
    // Anything that cannot start a number separates components: x=, spaces, commas and brackets
    // are skipped, and a - starts the next number, so 1-2-3 gives 1, -2, -3. Missing components
    // stay 0 and extra numbers are ignored. The overflow-times-tiny first component gives 0
    // without upsetting the next two.
    for (const Case& c : cases3d) {
        EXPECT_EQ(parseVector3d(c.input), vector3d(c.x, c.y, c.z)) << c.input;
        EXPECT_EQ(parseVector3dW(widen(c.input).c_str()), vector3d(c.x, c.y, c.z)) << c.input;
    }
    const Case cases2d[] = {
        {"", 0.0f, 0.0f, 0.0f},
        {"1.5;-2", 1.5f, -2.0f, 0.0f},
        {"x=3 y=4", 3.0f, 4.0f, 0.0f},
        {".5", 5.0f, 0.0f, 0.0f},
        {"7", 7.0f, 0.0f, 0.0f},
        {"1;2;3", 1.0f, 2.0f, 0.0f},
        {"-", -0.0f, 0.0f, 0.0f},
    };
    // A leading dot is skipped as a separator here, so .5 gives 5, while parseFloat reads 0.5; a
    // lone - still gives negative zero.
    for (const Case& c : cases2d) {
        EXPECT_EQ(parseVector2d(c.input), vector2d(c.x, c.y)) << c.input;
        EXPECT_EQ(parseVector2dW(widen(c.input).c_str()), vector2d(c.x, c.y)) << c.input;
    }
    // Null input gives the zero vector in both forms.
    EXPECT_EQ(parseVector2d(nullptr), vector2d(0.0f, 0.0f));
    EXPECT_EQ(parseVector3dW(nullptr), vector3d(0.0f, 0.0f, 0.0f));
}

} // namespace
} // namespace qe
