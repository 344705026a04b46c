#pragma once

// The typed values behind node properties, key frames and settings, passed
// around as counted PropertyDataRef. This header has the interface and the
// plain types; text, nested sets and resources have headers of their own.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector.h"
#include "engine/core/text/NameId.h"
#include "engine/core/text/String.h"

namespace qe {

class XmlReader;
class XmlWriter;
class CPropertyData;

using PropertyDataRef = RefPtr<CPropertyData>;

class CPropertyData : public ReferenceCounted
{
public:
    // The type name ("int" ...) and the class name ("CPropertyDataInt" ...).
    virtual const stringw& getTypeName() const = 0;
    virtual const stringw& getClassName() const = 0;
    virtual s32 getTypeId() const = 0;

    // True for the class's own type id and for 0.
    virtual bool isType(s32 typeId) const;

    // A new value equal to this one (resource values share their resource).
    virtual PropertyDataRef clone() const = 0;

    // The text forms. Unless a type overrides them, the 8-bit text is the
    // 16-bit text narrowed, and 16-bit text is narrowed and read as 8-bit.
    virtual void toStringw(stringw& out) const = 0;
    virtual void toStringc(string& out) const;
    virtual void fromStringc(const string& text) = 0;
    virtual void fromStringw(const stringw& text);

    // Type-specific comparison; a value of another class is never equal.
    virtual bool equals(const CPropertyData& other) const = 0;

    // Puts in out the point t of the way from this value (t = 0) to `to`
    // (t = 1), shaped by curve number easing (interpolate) or straight
    // (lerp). False when out is left alone, which includes a to or out of
    // another class. A type that does not ease interpolates as it lerps.
    virtual bool interpolate(const CPropertyData& to, CPropertyData& out, f32 t, s32 easing) const;
    virtual bool lerp(const CPropertyData& to, CPropertyData& out, f32 t) const = 0;

    // Prepares for animating from this value to next (atlas images load the
    // frames between them); nothing by default.
    virtual void prepareTransition(const CPropertyData& next);

    // Takes the text of the current element's "Value" attribute (empty when
    // it has none).
    virtual void readFromXml(XmlReader& reader);

    // Writes <typeName Name="name" Value="text" />.
    virtual void writeToXml(XmlWriter& writer, const string& name) const;

protected:
    CPropertyData() = default;
    CPropertyData(const CPropertyData&) = default;
    CPropertyData& operator=(const CPropertyData&) = default;

    // to and out as values of Derived, or false when either is of another class.
    template <typename Derived>
    static bool sameClass(const CPropertyData& to, const CPropertyData& out)
    {
        return to.getTypeId() == Derived::kTypeId && out.getTypeId() == Derived::kTypeId;
    }

    // Opens <typeName Name="name"> on a line of its own, for types that write
    // child elements; the caller writes those and the closing tag.
    void writeStartElement(XmlWriter& writer, const string& name) const;
};

// The identity of a value class Derived, which names it with the constants
// kTypeId, kTypeName and kClassName. Base is CPropertyData or a shared base.
template <typename Derived, typename Base = CPropertyData>
class CPropertyDataTyped : public Base
{
public:
    const stringw& getTypeName() const override
    {
        static const stringw name(Derived::kTypeName);
        return name;
    }
    const stringw& getClassName() const override
    {
        static const stringw name(Derived::kClassName);
        return name;
    }
    s32 getTypeId() const override { return Derived::kTypeId; }

protected:
    using Base::Base;
};

// A value class Derived that holds one plain value of type T: copied by
// clone and compared with == unless Derived says otherwise.
template <typename Derived, typename T>
class CPropertyDataValue : public CPropertyDataTyped<Derived>
{
public:
    using ValueType = T;

    CPropertyDataValue() : m_value() {}
    explicit CPropertyDataValue(const T& value) : m_value(value) {}

    const T& getValue() const { return m_value; }
    void setValue(const T& value) { m_value = value; }

    PropertyDataRef clone() const override
    {
        return makeRef<Derived>(static_cast<const Derived&>(*this));
    }
    bool equals(const CPropertyData& other) const override
    {
        return other.getTypeId() == Derived::kTypeId && valueOf(other) == m_value;
    }

protected:
    // The value held by data, which must be of class Derived.
    static const T& valueOf(const CPropertyData& data) { return static_cast<const CPropertyDataValue&>(data).m_value; }
    static T& valueOf(CPropertyData& data) { return static_cast<CPropertyDataValue&>(data).m_value; }

    T m_value;
};

class CPropertyDataInt : public CPropertyDataValue<CPropertyDataInt, s32>
{
public:
    static constexpr s32 kTypeId = 1;
    static constexpr const char16_t* kTypeName = u"int";
    static constexpr const char16_t* kClassName = u"CPropertyDataInt";

    using CPropertyDataValue::CPropertyDataValue;

    void toStringw(stringw& out) const override;
    void toStringc(string& out) const override;
    // Reads like strtol in base 10, clamped to the s32 range; text without
    // digits reads as 0.
    void fromStringc(const string& text) override;
    bool interpolate(const CPropertyData& to, CPropertyData& out, f32 t, s32 easing) const override;
    bool lerp(const CPropertyData& to, CPropertyData& out, f32 t) const override;
};

class CPropertyDataBool : public CPropertyDataValue<CPropertyDataBool, bool>
{
public:
    static constexpr s32 kTypeId = 2;
    static constexpr const char16_t* kTypeName = u"bool";
    static constexpr const char16_t* kClassName = u"CPropertyDataBool";

    using CPropertyDataValue::CPropertyDataValue;

    void toStringw(stringw& out) const override;
    void toStringc(string& out) const override;
    // True only for exactly "true".
    void fromStringc(const string& text) override;
    // Out takes to at exactly t = 1, from otherwise; true when out changed.
    bool lerp(const CPropertyData& to, CPropertyData& out, f32 t) const override;
};

class CPropertyDataFloat : public CPropertyDataValue<CPropertyDataFloat, f32>
{
public:
    static constexpr s32 kTypeId = 3;
    static constexpr const char16_t* kTypeName = u"float";
    static constexpr const char16_t* kClassName = u"CPropertyDataFloat";

    using CPropertyDataValue::CPropertyDataValue;

    // "%f" without its trailing zeros or a bare point: 1.5, 2, 0.
    void toStringw(stringw& out) const override;
    void toStringc(string& out) const override;
    // From the first character: "-", digits, "." digits, an exponent.
    void fromStringc(const string& text) override;
    bool interpolate(const CPropertyData& to, CPropertyData& out, f32 t, s32 easing) const override;
    bool lerp(const CPropertyData& to, CPropertyData& out, f32 t) const override;
};

class CPropertyDataColor : public CPropertyDataValue<CPropertyDataColor, color>
{
public:
    static constexpr s32 kTypeId = 4;
    static constexpr const char16_t* kTypeName = u"color";
    static constexpr const char16_t* kClassName = u"CPropertyDataColor";

    using CPropertyDataValue::CPropertyDataValue;

    // Eight lower-case hexadecimal digits.
    void toStringw(stringw& out) const override;
    void toStringc(string& out) const override;
    // Hexadecimal digits from the first character, no prefix; too large a
    // value reads as ffffffff.
    void fromStringc(const string& text) override;
    void fromStringw(const stringw& text) override;
    // Per channel to * t + from * (1 - t), truncated.
    bool lerp(const CPropertyData& to, CPropertyData& out, f32 t) const override;
};

class CPropertyDataColorf : public CPropertyDataValue<CPropertyDataColorf, colorf>
{
public:
    static constexpr s32 kTypeId = 5;
    static constexpr const char16_t* kTypeName = u"colorf";
    static constexpr const char16_t* kClassName = u"CPropertyDataColorf";

    using CPropertyDataValue::CPropertyDataValue;

    // "r;g;b;a".
    void toStringw(stringw& out) const override;
    void fromStringc(const string& text) override;
    void fromStringw(const stringw& text) override;
    bool lerp(const CPropertyData& to, CPropertyData& out, f32 t) const override;
};

// Compared exactly, unlike vector3d.
class CPropertyDataVector2d : public CPropertyDataValue<CPropertyDataVector2d, vector2d>
{
public:
    static constexpr s32 kTypeId = 6;
    static constexpr const char16_t* kTypeName = u"vector2d";
    static constexpr const char16_t* kClassName = u"CPropertyDataVector2d";

    using CPropertyDataValue::CPropertyDataValue;

    // "x;y".
    void toStringw(stringw& out) const override;
    void fromStringc(const string& text) override;
    void fromStringw(const stringw& text) override;
    // False, out untouched, when easing names no curve.
    bool interpolate(const CPropertyData& to, CPropertyData& out, f32 t, s32 easing) const override;
    bool lerp(const CPropertyData& to, CPropertyData& out, f32 t) const override;
};

class CPropertyDataVector3d : public CPropertyDataValue<CPropertyDataVector3d, vector3d>
{
public:
    static constexpr s32 kTypeId = 7;
    static constexpr const char16_t* kTypeName = u"vector3d";
    static constexpr const char16_t* kClassName = u"CPropertyDataVector3d";

    using CPropertyDataValue::CPropertyDataValue;

    // "x;y;z".
    void toStringw(stringw& out) const override;
    void fromStringc(const string& text) override;
    void fromStringw(const stringw& text) override;
    // Within 0.000001 per component.
    bool equals(const CPropertyData& other) const override;
    // False, out untouched, when easing names no curve.
    bool interpolate(const CPropertyData& to, CPropertyData& out, f32 t, s32 easing) const override;
    bool lerp(const CPropertyData& to, CPropertyData& out, f32 t) const override;
};

class CPropertyDataRect : public CPropertyDataValue<CPropertyDataRect, rect>
{
public:
    static constexpr s32 kTypeId = 8;
    static constexpr const char16_t* kTypeName = u"rect";
    static constexpr const char16_t* kClassName = u"CPropertyDataRect";

    using CPropertyDataValue::CPropertyDataValue;

    // "x1;y1;x2;y2".
    void toStringw(stringw& out) const override;
    void fromStringc(const string& text) override;
    void fromStringw(const stringw& text) override;
    bool lerp(const CPropertyData& to, CPropertyData& out, f32 t) const override;
};

// New values holding their only reference.
PropertyDataRef makeIntProperty(s32 value);
PropertyDataRef makeBoolProperty(bool value);
PropertyDataRef makeFloatProperty(f32 value);
PropertyDataRef makeColorProperty(color value);
PropertyDataRef makeVector2dProperty(const vector2d& value);
PropertyDataRef makeVector3dProperty(const vector3d& value);

// The text of a value that may be missing: empty without one.
string propertyValueToString(const PropertyDataRef& value);
stringw propertyValueToStringw(const PropertyDataRef& value);

// The name id of the value's 8-bit text; the empty name without a value.
NameId propertyToNameId(const PropertyDataRef& value);

} // namespace qe
