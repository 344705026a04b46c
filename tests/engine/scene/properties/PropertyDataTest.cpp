/*
 * Tests the scalar, colour, vector and rect property values: their zero defaults, how they parse
 * 8-bit and 16-bit text, equality, cloning, interpolation with and without an easing curve, and
 * their XML element form. Values come either from create, which looks the type up by name in a
 * fresh PropertyTypeRegistry, or from the make*Property helpers. They are then inspected as text
 * through textOf or by downcasting to the concrete class. readBack feeds the same text to
 * fromStringc and fromStringw on two fresh values and requires them to agree, so every parsing
 * case also checks that both widths parse alike.
 */
#include "engine/scene/properties/PropertyData.h"

#include "engine/scene/properties/PropertyTypeRegistry.h"
#include "tests/support/PropertyText.h"
#include "tests/support/TextHelpers.h"
#include "tests/support/XmlText.h"

#include <gtest/gtest.h>

#include <string>

namespace qe {
namespace {

using test::narrowUtf8;
using test::textOf;

// Builds a throwaway registry on each call and passes no content loader; every type created by
// name in this file is made this way without one.
PropertyDataRef create(const char16_t* typeName)
{
    PropertyTypeRegistry registry;
    return registry.create(stringw(typeName), nullptr);
}

// Reads text both as 8-bit and as 16-bit text and checks that the two agree.
std::string readBack(const char16_t* typeName, const char* text)
{
    PropertyDataRef narrow = create(typeName);
    PropertyDataRef wide = create(typeName);
    narrow->fromStringc(string(text));
    wide->fromStringw(stringw(text));
    EXPECT_TRUE(narrow->equals(*wide)) << text;
    // Only the narrow value's text is returned, since the equality check above has already tied
    // the wide value to it.
    return textOf(*narrow);
}

// A freshly created value prints zero in its own form: eight hex digits for color, and one number
// per component, joined by semicolons, for the multi-part types.
TEST(PropertyData, EmptyValuesHoldZero)
{
    struct Case
    {
        const char16_t* type;
        const char* text;
    };
    const Case cases[] = {
        {u"int", "0"},       {u"bool", "false"},     {u"float", "0"},          {u"color", "00000000"},
        {u"colorf", "0;0;0;0"}, {u"vector2d", "0;0"}, {u"vector3d", "0;0;0"}, {u"rect", "0;0;0;0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textOf(*create(c.type)), c.text) << narrowUtf8(stringw(c.type));
}

// Id 0 is accepted by every value. Any other id from 1 to 16 matches only the value's own type id,
// so each value is checked against every one of those ids.
TEST(PropertyData, IsTypeAcceptsOwnIdAndZeroOnly)
{
    const PropertyDataRef values[] = {makeIntProperty(1), makeBoolProperty(true), makeFloatProperty(1.0f),
                                      makeColorProperty(color(1u)), create(u"colorf"),
                                      makeVector2dProperty(vector2d()), makeVector3dProperty(vector3d()),
                                      create(u"rect")};
    for (const PropertyDataRef& value : values) {
        EXPECT_TRUE(value->isType(0));
        for (s32 id = 1; id <= 16; ++id)
            EXPECT_EQ(value->isType(id), id == value->getTypeId()) << id;
    }
}

// Int parsing skips leading whitespace, takes an optional sign and then digits up to the first
// non-digit. No digits gives 0, as does a sign followed by a space. Out-of-range text saturates at
// the s32 limits. For example, "\t\n -3x" skips the blanks, reads -3 and stops at x.
TEST(PropertyData, IntText)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"42", "42"},
        {"-17", "-17"},
        {"+8", "8"},
        {" 7", "7"},
        {"\t\n -3x", "-3"},
        {"12abc", "12"},
        {"abc", "0"},
        {"", "0"},
        {"- 5", "0"},
        {"2147483647", "2147483647"},
        {"2147483648", "2147483647"},
        {"99999999999999999999", "2147483647"},
        {"-2147483648", "-2147483648"},
        {"-2147483649", "-2147483648"},
        {"-99999999999999999999", "-2147483648"},
        {"0007", "7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readBack(u"int", c.text), c.expected) << c.text;
}

// Wide text is narrowed one unit at a time before the integer parser runs, so a non-ASCII unit can
// still supply a digit.
TEST(PropertyData, IntWideTextIsNarrowedFirst)
{
    PropertyDataRef value = create(u"int");
    // U+0131 keeps its low byte 0x31, "1".
    const wchar text[] = {u'2', 0x0131, 0};
    value->fromStringw(stringw(text));
    EXPECT_EQ(textOf(*value), "21");
}

// Only the exact lowercase word with no surrounding blanks reads as true. Every other text,
// including "1", "True" and " true", gives false.
TEST(PropertyData, BoolTextIsTrueOnlyForExactTrue)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"true", "true"},   {"True", "false"},   {"TRUE", "false"}, {"1", "false"},
        {"yes", "false"},   {" true", "false"},  {"true ", "false"}, {"", "false"},
        {"false", "false"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readBack(u"bool", c.text), c.expected) << c.text;
}

// The output matches six fixed decimals with trailing zeros and a trailing point removed.
// 0.0000001f rounds to 0.000000 and prints as 0. 123456.7f is stored as 123456.703125, which fits
// six decimals exactly, so all of it is printed.
TEST(PropertyData, FloatText)
{
    struct Case
    {
        f32 value;
        const char* expected;
    };
    const Case cases[] = {
        {3.0f, "3"},       {0.1f, "0.1"},     {0.0000001f, "0"}, {123456.7f, "123456.703125"},
        {1.5f, "1.5"},     {-0.25f, "-0.25"}, {0.0f, "0"},       {100.0f, "100"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(textOf(*makeFloatProperty(c.value)), c.expected) << c.value;
}

// Float parsing accepts exponents and a leading point, and stops at trailing junk as int does.
// Unlike int, a leading blank or a plus sign yields 0.
TEST(PropertyData, FloatReading)
{
    struct Case
    {
        const char* text;
        f32 expected;
    };
    const Case cases[] = {
        {"2.5e2", 250.0f}, {".5", 0.5f},  {" 7", 0.0f},   {"+3", 0.0f},   {"-1.25", -1.25f},
        {"4x", 4.0f},      {"1E-2", 0.01f}, {"", 0.0f},   {"-.5", -0.5f}, {"abc", 0.0f},
    };
    for (const Case& c : cases) {
        PropertyDataRef narrow = create(u"float");
        PropertyDataRef wide = create(u"float");
        narrow->fromStringc(string(c.text));
        wide->fromStringw(stringw(c.text));
        // create(u"float") gives the float class, so the downcast exposes the parsed number itself
        // rather than its rounded text.
        EXPECT_FLOAT_EQ(static_cast<CPropertyDataFloat&>(*narrow).getValue(), c.expected) << c.text;
        EXPECT_TRUE(narrow->equals(*wide)) << c.text;
    }
}

// Puts the two parsers side by side on the same input. The float reader stops at the blank and
// gives 0, while the int reader skips it and reads 7.
TEST(PropertyData, BlankThenSevenIsZeroAsFloatButSevenAsInt)
{
    EXPECT_EQ(readBack(u"float", " 7"), "0");
    EXPECT_EQ(readBack(u"int", " 7"), "7");
}

// Hex digits are read in either case and printed as eight lowercase digits. Short input is
// right-aligned ("ff" becomes 000000ff). More than eight digits saturate to ffffffff. Reading
// stops at the first non-hex character: "0x10" reads "0" and stops at x, giving 0, and "12g4"
// stops at g, giving 0x12.
TEST(PropertyData, ColorText)
{
    struct Case
    {
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"FF0000FF", "ff0000ff"}, {"ff0000ff", "ff0000ff"}, {"ff", "000000ff"},
        {"123456789", "ffffffff"}, {"fffffffff", "ffffffff"}, {"0x10", "00000000"},
        {"#ff", "00000000"},      {"", "00000000"},          {"ff80ff00", "ff80ff00"},
        {"12g4", "00000012"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readBack(u"color", c.text), c.expected) << c.text;
}

// Numbers are pulled out of the text in order, and any other character separates them. A minus
// sign starts a negative number and a plus sign is dropped. A leading point is treated as a
// separator, so ".5" reads as 5. Extra numbers are ignored and missing components stay 0, as in
// "x=1 y=2", which gives 1;2;0 for vector3d.
TEST(PropertyData, VectorColorfAndRectText)
{
    struct Case
    {
        const char16_t* type;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {u"vector2d", "10", "10;0"},
        {u"vector2d", "", "0;0"},
        {u"vector2d", "a-1b2", "-1;2"},
        {u"vector2d", "1;2;3", "1;2"},
        {u"vector2d", "1,5", "1;5"},
        {u"vector2d", "1 5", "1;5"},
        {u"vector2d", ".5", "5;0"},
        {u"vector2d", "+3;4", "3;4"},
        {u"vector2d", "1.5;-2.25", "1.5;-2.25"},
        {u"vector3d", "1;2;3;4", "1;2;3"},
        {u"vector3d", "x=1 y=2", "1;2;0"},
        {u"colorf", "0.5;0.25;1;0.75", "0.5;0.25;1;0.75"},
        {u"colorf", "1;2", "1;2;0;0"},
        {u"colorf", "1;2;3;4;5", "1;2;3;4"},
        {u"rect", "1;2;3;4", "1;2;3;4"},
        {u"rect", "-1 -2 30.5 40", "-1;-2;30.5;40"},
        {u"rect", "", "0;0;0;0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readBack(c.type, c.text), c.expected) << narrowUtf8(stringw(c.type)) << " " << c.text;
}

// Checks which field each position lands in. colorf fills r, g, b, a in text order, and rect takes
// the four numbers in its constructor's argument order.
TEST(PropertyData, ColorfAndRectComponentOrder)
{
    PropertyDataRef colour = create(u"colorf");
    colour->fromStringc(string("0.1;0.2;0.3;0.4"));
    const colorf& c = static_cast<CPropertyDataColorf&>(*colour).getValue();
    EXPECT_FLOAT_EQ(c.r, 0.1f);
    EXPECT_FLOAT_EQ(c.g, 0.2f);
    EXPECT_FLOAT_EQ(c.b, 0.3f);
    EXPECT_FLOAT_EQ(c.a, 0.4f);

    PropertyDataRef box = create(u"rect");
    box->fromStringc(string("1;2;3;4"));
    EXPECT_EQ(static_cast<CPropertyDataRect&>(*box).getValue(), rect(1.0f, 2.0f, 3.0f, 4.0f));
}

TEST(PropertyData, Equality)
{
    // vector3d compares within 0.000001, vector2d exactly.
    EXPECT_TRUE(makeVector3dProperty(vector3d(1, 2, 3))->equals(*makeVector3dProperty(vector3d(1.0000005f, 2, 3))));
    EXPECT_TRUE(makeVector3dProperty(vector3d(1, 2, 3))->equals(*makeVector3dProperty(vector3d(1, 2, 2.9999995f))));
    // 1.00001 differs from 1 by 0.00001, ten times the vector3d tolerance, so the values are
    // unequal.
    EXPECT_FALSE(makeVector3dProperty(vector3d(1, 2, 3))->equals(*makeVector3dProperty(vector3d(1.00001f, 2, 3))));
    // 1.0000005f is a float distinct from 1, and vector2d has no tolerance, so the values differ.
    EXPECT_FALSE(makeVector2dProperty(vector2d(1, 2))->equals(*makeVector2dProperty(vector2d(1.0000005f, 2))));
    EXPECT_TRUE(makeVector2dProperty(vector2d(1, 2))->equals(*makeVector2dProperty(vector2d(1, 2))));

    EXPECT_TRUE(makeIntProperty(5)->equals(*makeIntProperty(5)));
    EXPECT_FALSE(makeIntProperty(5)->equals(*makeIntProperty(6)));
    EXPECT_TRUE(makeBoolProperty(true)->equals(*makeBoolProperty(true)));
    EXPECT_FALSE(makeBoolProperty(true)->equals(*makeBoolProperty(false)));
    EXPECT_TRUE(makeColorProperty(color(0x12345678u))->equals(*makeColorProperty(color(0x12345678u))));
    // Float values also compare exactly: two neighbouring floats near 0.1 are unequal.
    EXPECT_FALSE(makeFloatProperty(0.1f)->equals(*makeFloatProperty(0.1000001f)));

    // A value of another class is never equal, even with the same text.
    EXPECT_FALSE(makeIntProperty(0)->equals(*makeFloatProperty(0.0f)));
    EXPECT_FALSE(makeFloatProperty(0.0f)->equals(*makeIntProperty(0)));
}

// A clone is a separate object holding a single reference, has the same class and compares equal.
// Changing it afterwards leaves the original's payload untouched.
TEST(PropertyData, CloneCopiesPayloadWithOwnReference)
{
    PropertyDataRef original = makeVector3dProperty(vector3d(1, 2, 3));
    PropertyDataRef copy = original->clone();
    ASSERT_TRUE(copy);
    EXPECT_NE(copy.get(), original.get());
    EXPECT_EQ(copy->getReferenceCount(), 1);
    EXPECT_EQ(copy->getClassName(), original->getClassName());
    EXPECT_TRUE(copy->equals(*original));
    static_cast<CPropertyDataVector3d&>(*copy).setValue(vector3d(4, 5, 6));
    EXPECT_EQ(textOf(*original), "1;2;3");
}

// The int blend is computed as a fraction and truncated toward zero. From 0 to 3 at t 0.5 gives
// 1.5, which becomes 1. From 0 to -3 gives -1.5, which becomes -1 rather than -2. out starts at
// 99, so each true return reflects a real change.
TEST(PropertyData, IntInterpolationTruncatesTowardZero)
{
    PropertyDataRef out = makeIntProperty(99);
    EXPECT_TRUE(makeIntProperty(0)->lerp(*makeIntProperty(3), *out, 0.5f));
    EXPECT_EQ(static_cast<CPropertyDataInt&>(*out).getValue(), 1);
    EXPECT_TRUE(makeIntProperty(0)->lerp(*makeIntProperty(-3), *out, 0.5f));
    EXPECT_EQ(static_cast<CPropertyDataInt&>(*out).getValue(), -1);

    // Linear easing (0) through interpolate gives the same.
    EXPECT_TRUE(makeIntProperty(0)->interpolate(*makeIntProperty(-3), *out, 0.5f, 0));
    EXPECT_EQ(static_cast<CPropertyDataInt&>(*out).getValue(), -1);
    // QuadIn at 0.5 from 0 to 10: 2.5, truncated.
    EXPECT_TRUE(makeIntProperty(0)->interpolate(*makeIntProperty(10), *out, 0.5f, 1));
    EXPECT_EQ(static_cast<CPropertyDataInt&>(*out).getValue(), 2);
}

// Results outside the s32 range clamp to its limits. From the lowest value to the highest at t 2
// clamps to the maximum. At t 1 the result must land exactly on the lowest value, even though the
// arithmetic passes through magnitudes near 2^31. A t of 1e30 pushes 5 toward 7 far past the
// maximum.
TEST(PropertyData, IntInterpolationSaturatesAtTheLimits)
{
    PropertyDataRef out = makeIntProperty(0);
    const s32 lowest = -2147483647 - 1;
    EXPECT_TRUE(makeIntProperty(lowest)->lerp(*makeIntProperty(2147483647), *out, 2.0f));
    EXPECT_EQ(static_cast<CPropertyDataInt&>(*out).getValue(), 2147483647);
    EXPECT_TRUE(makeIntProperty(2147483647)->lerp(*makeIntProperty(lowest), *out, 1.0f));
    EXPECT_EQ(static_cast<CPropertyDataInt&>(*out).getValue(), lowest);
    EXPECT_TRUE(makeIntProperty(5)->lerp(*makeIntProperty(7), *out, 1e30f));
    EXPECT_EQ(static_cast<CPropertyDataInt&>(*out).getValue(), 2147483647);
}

// With curve numbers 31 and -1, int and float copy the start value into out and report true. The
// vector types report false for 31 and 99 and leave out as it was. 16777217 is 2^24 + 1, which a
// float cannot hold, so getting it back exactly shows that the start value is copied without
// passing through float arithmetic.
TEST(PropertyData, EasingWithoutCurveYieldsStartOrFails)
{
    PropertyDataRef intOut = makeIntProperty(0);
    EXPECT_TRUE(makeIntProperty(16777217)->interpolate(*makeIntProperty(0), *intOut, 0.5f, 31));
    EXPECT_EQ(static_cast<CPropertyDataInt&>(*intOut).getValue(), 16777217);
    EXPECT_TRUE(makeIntProperty(4)->interpolate(*makeIntProperty(0), *intOut, 0.5f, -1));
    EXPECT_EQ(static_cast<CPropertyDataInt&>(*intOut).getValue(), 4);

    PropertyDataRef floatOut = makeFloatProperty(0.0f);
    EXPECT_TRUE(makeFloatProperty(2.5f)->interpolate(*makeFloatProperty(10.0f), *floatOut, 0.5f, 31));
    EXPECT_EQ(static_cast<CPropertyDataFloat&>(*floatOut).getValue(), 2.5f);

    PropertyDataRef vecOut = makeVector2dProperty(vector2d(7, 8));
    EXPECT_FALSE(makeVector2dProperty(vector2d(0, 0))->interpolate(*makeVector2dProperty(vector2d(10, 10)), *vecOut,
                                                                   0.5f, 31));
    EXPECT_EQ(static_cast<CPropertyDataVector2d&>(*vecOut).getValue(), vector2d(7, 8));

    PropertyDataRef vec3Out = makeVector3dProperty(vector3d(7, 8, 9));
    EXPECT_FALSE(makeVector3dProperty(vector3d())->interpolate(*makeVector3dProperty(vector3d(1, 1, 1)), *vec3Out,
                                                               0.5f, 99));
    EXPECT_EQ(static_cast<CPropertyDataVector3d&>(*vec3Out).getValue(), vector3d(7, 8, 9));
}

TEST(PropertyData, FloatAndVectorInterpolation)
{
    PropertyDataRef f = makeFloatProperty(0.0f);
    // 1 + (3 - 1) * 0.25 = 1.5.
    EXPECT_TRUE(makeFloatProperty(1.0f)->lerp(*makeFloatProperty(3.0f), *f, 0.25f));
    EXPECT_FLOAT_EQ(static_cast<CPropertyDataFloat&>(*f).getValue(), 1.5f);
    // QuadIn: 0 + 8 * 0.5^2.
    EXPECT_TRUE(makeFloatProperty(0.0f)->interpolate(*makeFloatProperty(8.0f), *f, 0.5f, 1));
    EXPECT_FLOAT_EQ(static_cast<CPropertyDataFloat&>(*f).getValue(), 2.0f);

    PropertyDataRef v = makeVector2dProperty(vector2d());
    // Each component is blended on its own: x goes 0 to 4 and y goes 10 to 20, giving (2, 15) at
    // the midpoint.
    EXPECT_TRUE(makeVector2dProperty(vector2d(0, 10))->lerp(*makeVector2dProperty(vector2d(4, 20)), *v, 0.5f));
    EXPECT_EQ(static_cast<CPropertyDataVector2d&>(*v).getValue(), vector2d(2, 15));
    // With QuadIn at 0.5 the factor is 0.25, so (8, 4) scaled by it gives (2, 1).
    EXPECT_TRUE(makeVector2dProperty(vector2d(0, 0))->interpolate(*makeVector2dProperty(vector2d(8, 4)), *v, 0.5f, 1));
    EXPECT_EQ(static_cast<CPropertyDataVector2d&>(*v).getValue(), vector2d(2, 1));

    PropertyDataRef v3 = makeVector3dProperty(vector3d());
    EXPECT_TRUE(makeVector3dProperty(vector3d(0, 0, 0))->lerp(*makeVector3dProperty(vector3d(2, 4, 6)), *v3, 0.5f));
    EXPECT_EQ(static_cast<CPropertyDataVector3d&>(*v3).getValue(), vector3d(1, 2, 3));
}

// colorf and rect blend linearly whatever curve number is given. With curve 5 at t 0.25, r comes
// out as the linear 0.25. With curve 1, which is QuadIn elsewhere, the rect lands on the midpoint
// (5, 10, 20, 30) rather than a quarter of the way.
TEST(PropertyData, ColorfAndRectInterpolationIgnoreEasing)
{
    auto colorfValue = [](const colorf& c) { return makeRef<CPropertyDataColorf>(c); };
    const colorf from(0.0f, 0.2f, 0.4f, 1.0f);
    const colorf to(1.0f, 0.6f, 0.0f, 0.0f);
    struct Case
    {
        f32 t;
        colorf expected;
    };
    const Case cases[] = {
        {0.0f, from},
        {1.0f, to},
        {0.25f, colorf(0.25f, 0.2f + 0.4f * 0.25f, 0.4f - 0.4f * 0.25f, 0.75f)},
    };
    for (const Case& c : cases) {
        PropertyDataRef out = colorfValue(colorf());
        // An easing curve number makes no difference.
        EXPECT_TRUE(colorfValue(from)->interpolate(*colorfValue(to), *out, c.t, 5));
        const colorf& got = static_cast<CPropertyDataColorf&>(*out).getValue();
        EXPECT_FLOAT_EQ(got.r, c.expected.r) << c.t;
        EXPECT_FLOAT_EQ(got.g, c.expected.g) << c.t;
        EXPECT_FLOAT_EQ(got.b, c.expected.b) << c.t;
        EXPECT_FLOAT_EQ(got.a, c.expected.a) << c.t;
    }

    auto rectValue = [](const rect& r) { return makeRef<CPropertyDataRect>(r); };
    PropertyDataRef out = rectValue(rect());
    EXPECT_TRUE(rectValue(rect(0, 0, 10, 20))->interpolate(*rectValue(rect(10, 20, 30, 40)), *out, 0.5f, 1));
    EXPECT_EQ(static_cast<CPropertyDataRect&>(*out).getValue(), rect(5, 10, 20, 30));
}

TEST(PropertyData, ColorInterpolationWeightsTheEndColourByT)
{
    PropertyDataRef out = makeColorProperty(color());
    EXPECT_TRUE(makeColorProperty(color(0x00000000u))->lerp(*makeColorProperty(color(0xffffffffu)), *out, 0.5f));
    // Each channel goes from 0 to 255 at 0.5: 127.5 is truncated to 127, which is 7f.
    EXPECT_EQ(textOf(*out), "7f7f7f7f");

    // A quarter of the way from black to white: 255 * 0.25 = 63.75, truncated.
    EXPECT_TRUE(makeColorProperty(color(0x00000000u))->interpolate(*makeColorProperty(color(0xffffffffu)), *out,
                                                                   0.25f, 1));
    // Curve 1 was passed, yet the result equals the linear quarter, so this colour interpolation
    // applies t without easing. t 0 gives the start colour exactly and t 1 the end colour.
    EXPECT_EQ(textOf(*out), "3f3f3f3f");
    EXPECT_TRUE(makeColorProperty(color(0x10203040u))->lerp(*makeColorProperty(color(0xff000000u)), *out, 0.0f));
    EXPECT_EQ(textOf(*out), "10203040");
    EXPECT_TRUE(makeColorProperty(color(0x10203040u))->lerp(*makeColorProperty(color(0xff000000u)), *out, 1.0f));
    EXPECT_EQ(textOf(*out), "ff000000");

    // The math type's interpolate weights its own colour by t: the other way round.
    EXPECT_EQ(color(0x00000000u).interpolate(color(0xffffffffu), 0.25f).value, 0xbfbfbfbfu);
}

// A bool takes the end value only when t is exactly 1. The return value reports whether out
// changed, not which value was picked.
TEST(PropertyData, BoolInterpolationSwitchesOnlyAtOne)
{
    PropertyDataRef from = makeBoolProperty(false);
    PropertyDataRef to = makeBoolProperty(true);
    PropertyDataRef out = makeBoolProperty(false);
    EXPECT_FALSE(from->lerp(*to, *out, 0.99f));
    EXPECT_FALSE(static_cast<CPropertyDataBool&>(*out).getValue());
    // t past one does not count: at 1.5 out still gets the start value, which out already holds,
    // so the call reports false.
    EXPECT_FALSE(from->lerp(*to, *out, 1.5f));
    EXPECT_FALSE(static_cast<CPropertyDataBool&>(*out).getValue());
    // Curve number 7 has no effect. t of exactly 1 picks the end value, and the call reports the
    // change.
    EXPECT_TRUE(from->interpolate(*to, *out, 1.0f, 7));
    EXPECT_TRUE(static_cast<CPropertyDataBool&>(*out).getValue());
    // A second identical call writes the same value and reports no change.
    EXPECT_FALSE(from->lerp(*to, *out, 1.0f));
    EXPECT_TRUE(static_cast<CPropertyDataBool&>(*out).getValue());
    // Back before 1, out returns to from.
    EXPECT_TRUE(from->lerp(*to, *out, 0.5f));
    EXPECT_FALSE(static_cast<CPropertyDataBool&>(*out).getValue());
}

// Each call mixes classes: int endpoints with a float out, a float start with an int end, and
// colour endpoints with a float out. All three report false, and out keeps 9.0.
TEST(PropertyData, InterpolationWithAnotherClassWritesNothing)
{
    PropertyDataRef out = makeFloatProperty(9.0f);
    EXPECT_FALSE(makeIntProperty(0)->lerp(*makeIntProperty(4), *out, 0.5f));
    EXPECT_FALSE(makeFloatProperty(0.0f)->lerp(*makeIntProperty(4), *out, 0.5f));
    EXPECT_FALSE(makeColorProperty(color())->interpolate(*makeColorProperty(color()), *out, 0.5f, 0));
    EXPECT_EQ(static_cast<CPropertyDataFloat&>(*out).getValue(), 9.0f);
}

// A value is written as an element named after its type, with Name and Value attributes. Reading
// parses the Value attribute with the same text parser as fromStringc.
TEST(PropertyData, ElementForm)
{
    test::XmlOutput output;
    makeFloatProperty(0.5f)->writeToXml(output.writer(), string("Alpha"));
    EXPECT_EQ(output.text(), "<float Name=\"Alpha\" Value=\"0.5\" />");

    RefPtr<XmlReader> reader = test::readerOnFirstElement("<color Name=\"Tint\" Value=\"80ff0000\"/>");
    ASSERT_TRUE(reader);
    PropertyDataRef value = create(u"color");
    value->readFromXml(*reader);
    EXPECT_EQ(textOf(*value), "80ff0000");

    // A missing Value attribute reads the empty text.
    reader = test::readerOnFirstElement("<int Name=\"A\"/>");
    // Starting from 5 shows that reading overwrites the old value rather than leaving it in place.
    PropertyDataRef number = makeIntProperty(5);
    number->readFromXml(*reader);
    EXPECT_EQ(textOf(*number), "0");
}

// A null reference gives empty text from both helpers and an empty NameId. Otherwise each helper
// returns the value's text form, and propertyToNameId builds a NameId from that text.
TEST(PropertyData, ValueTextOfMissingValues)
{
    EXPECT_TRUE(propertyValueToString(PropertyDataRef()).empty());
    EXPECT_TRUE(propertyValueToStringw(PropertyDataRef()).empty());
    EXPECT_TRUE(propertyToNameId(PropertyDataRef()).isEmpty());
    EXPECT_EQ(std::string(propertyValueToString(makeIntProperty(-4)).c_str()), "-4");
    EXPECT_EQ(narrowUtf8(propertyValueToStringw(makeBoolProperty(true))), "true");
    EXPECT_EQ(propertyToNameId(makeIntProperty(12)), NameId("12"));
}

} // namespace
} // namespace qe
