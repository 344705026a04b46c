/*
 * Implements the text, XML and interpolation behaviour of the value base and the plain types. A
 * value is read from one "Value" attribute through fromStringw, which by default narrows the text
 * and calls fromStringc; it is written through toStringw. Every interpolate and lerp first checks
 * by type id that to and out are of its own class, then writes into out. Int and float ease
 * through applyEasing, the vectors call the curve per component, and the rest fall back to lerp.
 * The integer helpers saturate at the 32-bit limits, and the component parsers fill missing
 * components with 0.
 */
#include "engine/scene/properties/PropertyData.h"

#include "engine/core/math/Easing.h"
#include "engine/core/text/NumberText.h"
#include "engine/core/xml/XmlReader.h"
#include "engine/core/xml/XmlWriter.h"

#include <cmath>

namespace qe {

namespace {

const stringw& valueAttributeName()
{
    static const stringw name(u"Value");
    return name;
}

// The C library's base-10 reading: white space, a sign, digits; the result
// clamps to the 32-bit range instead of wrapping.
s32 parseClampedInt(const char* p)
{
    // Skips the white space of C's isspace: space, and tab through carriage return.
    while (*p == ' ' || (*p >= '\t' && *p <= '\r'))
        ++p;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // 64-bit so that 2147483648, the magnitude of the most negative s32, fits.
    s64 magnitude = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        // Past 2^31 the value clamps either way; the digits are still consumed.
        if (magnitude <= 2147483648LL)
            magnitude = magnitude * 10 + (*p - '0');
    }
    if (negative)
        return magnitude >= 2147483648LL ? -2147483647 - 1 : static_cast<s32>(-magnitude);
    return magnitude > 2147483647LL ? 2147483647 : static_cast<s32>(magnitude);
}

// Truncates toward zero and saturates at the 32-bit limits, so that extreme
// inputs never reach an out-of-range float-to-integer conversion. NaN gives 0.
s32 truncateToInt(f64 value)
{
    // NaN is the only value that compares unequal to itself.
    if (!(value == value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    // Only values strictly inside the range reach the cast, whose truncation toward zero is then
    // defined: -3.9 gives -3.
    return static_cast<s32>(value);
}

// The two overloads let parseComponents pick the 8- or 16-bit parser from its character type.
f32 parseFloatAt(const char* text, const char** end)
{
    return parseFloat(text, end);
}

f32 parseFloatAt(const wchar* text, const wchar** end)
{
    return parseFloatW(text, end);
}

// Fills up to count components from the numbers in text: a number starts at a
// "-" or a digit, every other character separates.
template <typename T>
void parseComponents(const T* text, f32* components, u32 count)
{
    const T* p = text;
    u32 read = 0;
    while (read < count && *p) {
        // A "+" or "." does not start a number. "1; -2, 3" gives 1, -2 and 3, and "+.5" gives 5,
        // since the "+" and "." are skipped as separators.
        if (*p == '-' || (*p >= '0' && *p <= '9'))
            components[read++] = parseFloatAt(p, &p);
        else
            ++p;
    }
}

// A colorf from "r;g;b;a", a rect from "x1;y1;x2;y2": missing components are 0.
template <typename T>
colorf parseColorf(const T* text)
{
    // Components the text lacks stay 0: "1;0.5" gives colorf(1, 0.5, 0, 0).
    f32 c[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    parseComponents(text, c, 4);
    return colorf(c[0], c[1], c[2], c[3]);
}

template <typename T>
rect parseRect(const T* text)
{
    f32 c[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    parseComponents(text, c, 4);
    return rect(c[0], c[1], c[2], c[3]);
}

// The components as float texts joined by ";".
stringw joinComponents(const f32* components, u32 count)
{
    stringw text;
    for (u32 i = 0; i < count; ++i) {
        // The separator goes between components only: {1, 2} becomes the texts of 1 and 2 around
        // one ";".
        if (i > 0)
            text.append(u";");
        text.append(components[i]);
    }
    return text;
}

f32 lerpFloat(f32 from, f32 to, f32 t)
{
    // Gives from at t = 0 and to at t = 1; for example, lerpFloat(2, 6, 0.25) is 3. A t outside
    // 0..1 extrapolates.
    return from + (to - from) * t;
}

} // namespace

bool CPropertyData::isType(s32 typeId) const
{
    // 0 acts as a wildcard that every type accepts.
    return typeId == 0 || typeId == getTypeId();
}

void CPropertyData::toStringc(string& out) const
{
    stringw text;
    toStringw(text);
    // The default 8-bit form is the 16-bit text narrowed, so a type needs only toStringw to have
    // both forms.
    out = string(text);
}

void CPropertyData::fromStringw(const stringw& text)
{
    fromStringc(string(text));
}

bool CPropertyData::interpolate(const CPropertyData& to, CPropertyData& out, f32 t, s32) const
{
    // The easing number is ignored here, so types without their own interpolate move in a straight
    // line.
    return lerp(to, out, t);
}

void CPropertyData::prepareTransition(const CPropertyData&)
{
}

void CPropertyData::readFromXml(XmlReader& reader)
{
    // Going through fromStringw lets types that override it parse the wide text without narrowing.
    fromStringw(reader.getAttributeValue(valueAttributeName()));
}

void CPropertyData::writeToXml(XmlWriter& writer, const string& name) const
{
    stringw text;
    toStringw(text);
    const stringw wideName(name);
    // true closes the element at once, since plain values carry everything in attributes.
    writer.writeElement(getTypeName().c_str(), true, u"Name", wideName.c_str(), u"Value", text.c_str());
}

void CPropertyData::writeStartElement(XmlWriter& writer, const string& name) const
{
    const stringw wideName(name);
    writer.writeElement(getTypeName().c_str(), false, u"Name", wideName.c_str());
    writer.writeLineBreak();
}

// --- int

void CPropertyDataInt::toStringw(stringw& out) const
{
    out = stringw(m_value);
}

void CPropertyDataInt::toStringc(string& out) const
{
    out = string(m_value);
}

void CPropertyDataInt::fromStringc(const string& text)
{
    m_value = parseClampedInt(text.c_str());
}

bool CPropertyDataInt::interpolate(const CPropertyData& to, CPropertyData& out, f32 t, s32 easing) const
{
    if (!sameClass<CPropertyDataInt>(to, out))
        return false;
    // Without a curve the start value is kept exactly, not after a float round trip.
    if (!getEasingFunction(static_cast<u32>(easing))) {
        valueOf(out) = m_value;
        return true;
    }
    // The difference is taken in 64 bits: from -2000000000 to 2000000000 gives 4000000000, which
    // would overflow an s32.
    const s64 change = static_cast<s64>(valueOf(to)) - m_value;
    const f32 eased = applyEasing(static_cast<u32>(easing), t, static_cast<f32>(m_value), static_cast<f32>(change));
    // The eased float goes through truncateToInt, so a result beyond the 32-bit range saturates
    // instead of being undefined.
    valueOf(out) = truncateToInt(eased);
    return true;
}

bool CPropertyDataInt::lerp(const CPropertyData& to, CPropertyData& out, f32 t) const
{
    if (!sameClass<CPropertyDataInt>(to, out))
        return false;
    const s64 change = static_cast<s64>(valueOf(to)) - m_value;
    // Only the step is truncated, toward zero, before adding. From 10 to 3 at t = 0.5 the change
    // is -7 and the step -3, so out becomes 7.
    const f32 product = static_cast<f32>(change) * t;
    const f64 step = std::trunc(static_cast<f64>(product));
    valueOf(out) = truncateToInt(static_cast<f64>(m_value) + step);
    return true;
}

// --- bool

void CPropertyDataBool::toStringw(stringw& out) const
{
    out = m_value ? u"true" : u"false";
}

void CPropertyDataBool::toStringc(string& out) const
{
    out = m_value ? "true" : "false";
}

void CPropertyDataBool::fromStringc(const string& text)
{
    // Case-sensitive: "True", "1" and empty text all read as false.
    m_value = text == "true";
}

bool CPropertyDataBool::lerp(const CPropertyData& to, CPropertyData& out, f32 t) const
{
    if (!sameClass<CPropertyDataBool>(to, out))
        return false;
    // Only a t of exactly 1 switches; t = 0.99 still gives from.
    const bool value = t == 1.0f ? valueOf(to) : m_value;
    const bool changed = valueOf(out) != value;
    valueOf(out) = value;
    // Unlike the other types, the result reports a change of out, not merely that out was written.
    return changed;
}

// --- float

void CPropertyDataFloat::toStringw(stringw& out) const
{
    out = stringw(m_value);
}

void CPropertyDataFloat::toStringc(string& out) const
{
    out = string(m_value);
}

void CPropertyDataFloat::fromStringc(const string& text)
{
    m_value = parseFloat(text.c_str());
}

bool CPropertyDataFloat::interpolate(const CPropertyData& to, CPropertyData& out, f32 t, s32 easing) const
{
    if (!sameClass<CPropertyDataFloat>(to, out))
        return false;
    // The easing number is passed on unchecked and true is always returned, unlike the vector
    // types, which refuse an unknown curve.
    valueOf(out) = applyEasing(static_cast<u32>(easing), t, m_value, valueOf(to) - m_value);
    return true;
}

bool CPropertyDataFloat::lerp(const CPropertyData& to, CPropertyData& out, f32 t) const
{
    if (!sameClass<CPropertyDataFloat>(to, out))
        return false;
    valueOf(out) = lerpFloat(m_value, valueOf(to), t);
    return true;
}

// --- color

void CPropertyDataColor::toStringw(stringw& out) const
{
    // The packed value is cast to s32 for the hex formatter.
    out = makeHexStringW(static_cast<s32>(m_value.value));
}

void CPropertyDataColor::toStringc(string& out) const
{
    out = makeHexString(static_cast<s32>(m_value.value));
}

void CPropertyDataColor::fromStringc(const string& text)
{
    m_value = color(parseHex(text.c_str()));
}

void CPropertyDataColor::fromStringw(const stringw& text)
{
    m_value = color(parseHexW(text.c_str()));
}

bool CPropertyDataColor::lerp(const CPropertyData& to, CPropertyData& out, f32 t) const
{
    if (!sameClass<CPropertyDataColor>(to, out))
        return false;
    // color::interpolate weights its own colour by t, so the end colour is
    // the one it is called on.
    valueOf(out) = valueOf(to).interpolate(m_value, t);
    return true;
}

// --- colorf

void CPropertyDataColorf::toStringw(stringw& out) const
{
    // Alpha goes last, matching the order parseColorf reads back.
    const f32 components[4] = {m_value.r, m_value.g, m_value.b, m_value.a};
    out = joinComponents(components, 4);
}

void CPropertyDataColorf::fromStringc(const string& text)
{
    m_value = parseColorf(text.c_str());
}

void CPropertyDataColorf::fromStringw(const stringw& text)
{
    m_value = parseColorf(text.c_str());
}

bool CPropertyDataColorf::lerp(const CPropertyData& to, CPropertyData& out, f32 t) const
{
    if (!sameClass<CPropertyDataColorf>(to, out))
        return false;
    const colorf& end = valueOf(to);
    valueOf(out) = colorf(lerpFloat(m_value.r, end.r, t), lerpFloat(m_value.g, end.g, t), lerpFloat(m_value.b, end.b, t),
                          lerpFloat(m_value.a, end.a, t));
    return true;
}

// --- vector2d

void CPropertyDataVector2d::toStringw(stringw& out) const
{
    const f32 components[2] = {m_value.x, m_value.y};
    out = joinComponents(components, 2);
}

void CPropertyDataVector2d::fromStringc(const string& text)
{
    m_value = parseVector2d(text.c_str());
}

void CPropertyDataVector2d::fromStringw(const stringw& text)
{
    m_value = parseVector2dW(text.c_str());
}

bool CPropertyDataVector2d::interpolate(const CPropertyData& to, CPropertyData& out, f32 t, s32 easing) const
{
    if (!sameClass<CPropertyDataVector2d>(to, out))
        return false;
    const EasingFunction curve = getEasingFunction(static_cast<u32>(easing));
    if (!curve)
        return false;
    const vector2d& end = valueOf(to);
    // Each axis gets the curve with its own start and change, so all axes share the same t.
    valueOf(out) = vector2d(curve(t, m_value.x, end.x - m_value.x), curve(t, m_value.y, end.y - m_value.y));
    return true;
}

bool CPropertyDataVector2d::lerp(const CPropertyData& to, CPropertyData& out, f32 t) const
{
    if (!sameClass<CPropertyDataVector2d>(to, out))
        return false;
    const vector2d& end = valueOf(to);
    valueOf(out) = vector2d(lerpFloat(m_value.x, end.x, t), lerpFloat(m_value.y, end.y, t));
    return true;
}

// --- vector3d

void CPropertyDataVector3d::toStringw(stringw& out) const
{
    const f32 components[3] = {m_value.x, m_value.y, m_value.z};
    out = joinComponents(components, 3);
}

void CPropertyDataVector3d::fromStringc(const string& text)
{
    m_value = parseVector3d(text.c_str());
}

void CPropertyDataVector3d::fromStringw(const stringw& text)
{
    m_value = parseVector3dW(text.c_str());
}

bool CPropertyDataVector3d::equals(const CPropertyData& other) const
{
    // kRoundingError bounds the difference per component, so tiny float differences do not make
    // two vectors unequal.
    return other.getTypeId() == kTypeId && m_value.equals(valueOf(other), kRoundingError);
}

bool CPropertyDataVector3d::interpolate(const CPropertyData& to, CPropertyData& out, f32 t, s32 easing) const
{
    if (!sameClass<CPropertyDataVector3d>(to, out))
        return false;
    const EasingFunction curve = getEasingFunction(static_cast<u32>(easing));
    if (!curve)
        return false;
    const vector3d& end = valueOf(to);
    valueOf(out) = vector3d(curve(t, m_value.x, end.x - m_value.x), curve(t, m_value.y, end.y - m_value.y),
                            curve(t, m_value.z, end.z - m_value.z));
    return true;
}

bool CPropertyDataVector3d::lerp(const CPropertyData& to, CPropertyData& out, f32 t) const
{
    if (!sameClass<CPropertyDataVector3d>(to, out))
        return false;
    const vector3d& end = valueOf(to);
    valueOf(out) = vector3d(lerpFloat(m_value.x, end.x, t), lerpFloat(m_value.y, end.y, t), lerpFloat(m_value.z, end.z, t));
    return true;
}

// --- rect

void CPropertyDataRect::toStringw(stringw& out) const
{
    // Corners go in x1;y1;x2;y2 order, matching what parseRect reads back.
    const f32 components[4] = {m_value.x1, m_value.y1, m_value.x2, m_value.y2};
    out = joinComponents(components, 4);
}

void CPropertyDataRect::fromStringc(const string& text)
{
    m_value = parseRect(text.c_str());
}

void CPropertyDataRect::fromStringw(const stringw& text)
{
    m_value = parseRect(text.c_str());
}

bool CPropertyDataRect::lerp(const CPropertyData& to, CPropertyData& out, f32 t) const
{
    if (!sameClass<CPropertyDataRect>(to, out))
        return false;
    const rect& end = valueOf(to);
    valueOf(out) = rect(lerpFloat(m_value.x1, end.x1, t), lerpFloat(m_value.y1, end.y1, t), lerpFloat(m_value.x2, end.x2, t),
                        lerpFloat(m_value.y2, end.y2, t));
    return true;
}

// --- construction and reading helpers

PropertyDataRef makeIntProperty(s32 value)
{
    return makeRef<CPropertyDataInt>(value);
}

PropertyDataRef makeBoolProperty(bool value)
{
    return makeRef<CPropertyDataBool>(value);
}

PropertyDataRef makeFloatProperty(f32 value)
{
    return makeRef<CPropertyDataFloat>(value);
}

PropertyDataRef makeColorProperty(color value)
{
    return makeRef<CPropertyDataColor>(value);
}

PropertyDataRef makeVector2dProperty(const vector2d& value)
{
    return makeRef<CPropertyDataVector2d>(value);
}

PropertyDataRef makeVector3dProperty(const vector3d& value)
{
    return makeRef<CPropertyDataVector3d>(value);
}

string propertyValueToString(const PropertyDataRef& value)
{
    string text;
    // A missing value leaves the text empty rather than failing.
    if (value)
        value->toStringc(text);
    return text;
}

stringw propertyValueToStringw(const PropertyDataRef& value)
{
    stringw text;
    if (value)
        value->toStringw(text);
    return text;
}

NameId propertyToNameId(const PropertyDataRef& value)
{
    return NameId(propertyValueToString(value));
}

} // namespace qe
