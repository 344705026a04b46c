#pragma once

// Property values: small counted objects holding one typed value that can
// name their type, copy themselves, convert to and from text and XML, compare
// and interpolate. This header has the interface and the eight plain types;
// PropertyDataText.h, PropertyDataProperties.h and PropertyDataResource.h have
// the others. Type ids 1 to 16 are fixed; 0 stands for any type in isType.

#include "engine/core/Color.h"
#include "engine/core/NameId.h"
#include "engine/core/Rect.h"
#include "engine/core/ReferenceCounted.h"
#include "engine/core/String.h"
#include "engine/core/Types.h"
#include "engine/core/Vector.h"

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

    // A value of the same class with a copy of the payload.
    virtual PropertyDataRef clone() const = 0;

    virtual void toStringw(stringw& out) const = 0;
    virtual void toStringc(string& out) const = 0;
    virtual void fromStringc(const string& text) = 0;
    virtual void fromStringw(const stringw& text) = 0;

    // Type-specific comparison; a value of another class is never equal.
    virtual bool equals(const CPropertyData& other) const = 0;

    // Writes into out the value at t between this (t = 0) and to (t = 1),
    // along easing curve number easing (interpolate) or straight (lerp).
    // True when out was written. to and out must be of this value's class;
    // otherwise nothing is written and the result is false.
    virtual bool interpolate(const CPropertyData& to, CPropertyData& out, f32 t, s32 easing) const = 0;
    virtual bool lerp(const CPropertyData& to, CPropertyData& out, f32 t) const = 0;

    // Called once before an animation runs from this value to next.
    virtual void prepareTransition(const CPropertyData& next);

    // Reads the attribute "Value" of the element the reader stands on.
    virtual void readFromXml(XmlReader& reader);

    // One empty element named by the type name, with the attributes "Name"
    // (name widened) and "Value" (the value's text).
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
};

class CPropertyDataInt : public CPropertyData
{
public:
    static constexpr s32 kTypeId = 1;

    explicit CPropertyDataInt(s32 value = 0) : m_value(value) {}

    s32 getValue() const { return m_value; }
    void setValue(s32 value) { m_value = value; }

    const stringw& getTypeName() const override;
    const stringw& getClassName() const override;
    s32 getTypeId() const override { return kTypeId; }
    PropertyDataRef clone() const override;
    void toStringw(stringw& out) const override;
    void toStringc(string& out) const override;
    // Leading white space, an optional sign and decimal digits; values out
    // of range clamp to the 32-bit limits; no digits give 0.
    void fromStringc(const string& text) override;
    void fromStringw(const stringw& text) override;
    bool equals(const CPropertyData& other) const override;
    bool interpolate(const CPropertyData& to, CPropertyData& out, f32 t, s32 easing) const override;
    bool lerp(const CPropertyData& to, CPropertyData& out, f32 t) const override;

private:
    s32 m_value;
};

class CPropertyDataBool : public CPropertyData
{
public:
    static constexpr s32 kTypeId = 2;

    explicit CPropertyDataBool(bool value = false) : m_value(value) {}

    bool getValue() const { return m_value; }
    void setValue(bool value) { m_value = value; }

    const stringw& getTypeName() const override;
    const stringw& getClassName() const override;
    s32 getTypeId() const override { return kTypeId; }
    PropertyDataRef clone() const override;
    void toStringw(stringw& out) const override;
    void toStringc(string& out) const override;
    // True only for exactly "true".
    void fromStringc(const string& text) override;
    void fromStringw(const stringw& text) override;
    bool equals(const CPropertyData& other) const override;
    // Easing is ignored.
    bool interpolate(const CPropertyData& to, CPropertyData& out, f32 t, s32 easing) const override;
    // Out takes to at exactly t = 1, from otherwise; true when out changed.
    bool lerp(const CPropertyData& to, CPropertyData& out, f32 t) const override;

private:
    bool m_value;
};

class CPropertyDataFloat : public CPropertyData
{
public:
    static constexpr s32 kTypeId = 3;

    explicit CPropertyDataFloat(f32 value = 0.0f) : m_value(value) {}

    f32 getValue() const { return m_value; }
    void setValue(f32 value) { m_value = value; }

    const stringw& getTypeName() const override;
    const stringw& getClassName() const override;
    s32 getTypeId() const override { return kTypeId; }
    PropertyDataRef clone() const override;
    // Six decimals, trailing zeros and a trailing point removed.
    void toStringw(stringw& out) const override;
    void toStringc(string& out) const override;
    // From the first character: "-", digits, "." digits, an exponent.
    void fromStringc(const string& text) override;
    void fromStringw(const stringw& text) override;
    bool equals(const CPropertyData& other) const override;
    bool interpolate(const CPropertyData& to, CPropertyData& out, f32 t, s32 easing) const override;
    bool lerp(const CPropertyData& to, CPropertyData& out, f32 t) const override;

private:
    f32 m_value;
};

class CPropertyDataColor : public CPropertyData
{
public:
    static constexpr s32 kTypeId = 4;

    explicit CPropertyDataColor(color value = color()) : m_value(value) {}

    color getValue() const { return m_value; }
    void setValue(color value) { m_value = value; }

    const stringw& getTypeName() const override;
    const stringw& getClassName() const override;
    s32 getTypeId() const override { return kTypeId; }
    PropertyDataRef clone() const override;
    // Eight lower-case hexadecimal digits.
    void toStringw(stringw& out) const override;
    void toStringc(string& out) const override;
    // Hexadecimal digits from the first character, no prefix; too large a
    // value reads as ffffffff.
    void fromStringc(const string& text) override;
    void fromStringw(const stringw& text) override;
    bool equals(const CPropertyData& other) const override;
    // Easing is ignored.
    bool interpolate(const CPropertyData& to, CPropertyData& out, f32 t, s32 easing) const override;
    // Per channel to * t + from * (1 - t), truncated.
    bool lerp(const CPropertyData& to, CPropertyData& out, f32 t) const override;

private:
    color m_value;
};

class CPropertyDataColorf : public CPropertyData
{
public:
    static constexpr s32 kTypeId = 5;

    explicit CPropertyDataColorf(const colorf& value = colorf()) : m_value(value) {}

    const colorf& getValue() const { return m_value; }
    void setValue(const colorf& value) { m_value = value; }

    const stringw& getTypeName() const override;
    const stringw& getClassName() const override;
    s32 getTypeId() const override { return kTypeId; }
    PropertyDataRef clone() const override;
    // "r;g;b;a".
    void toStringw(stringw& out) const override;
    void toStringc(string& out) const override;
    void fromStringc(const string& text) override;
    void fromStringw(const stringw& text) override;
    bool equals(const CPropertyData& other) const override;
    // Easing is ignored.
    bool interpolate(const CPropertyData& to, CPropertyData& out, f32 t, s32 easing) const override;
    bool lerp(const CPropertyData& to, CPropertyData& out, f32 t) const override;

private:
    colorf m_value;
};

class CPropertyDataVector2d : public CPropertyData
{
public:
    static constexpr s32 kTypeId = 6;

    explicit CPropertyDataVector2d(const vector2d& value = vector2d()) : m_value(value) {}

    const vector2d& getValue() const { return m_value; }
    void setValue(const vector2d& value) { m_value = value; }

    const stringw& getTypeName() const override;
    const stringw& getClassName() const override;
    s32 getTypeId() const override { return kTypeId; }
    PropertyDataRef clone() const override;
    // "x;y".
    void toStringw(stringw& out) const override;
    void toStringc(string& out) const override;
    void fromStringc(const string& text) override;
    void fromStringw(const stringw& text) override;
    // Exact.
    bool equals(const CPropertyData& other) const override;
    // False, out unchanged, for an easing number without a curve.
    bool interpolate(const CPropertyData& to, CPropertyData& out, f32 t, s32 easing) const override;
    bool lerp(const CPropertyData& to, CPropertyData& out, f32 t) const override;

private:
    vector2d m_value;
};

class CPropertyDataVector3d : public CPropertyData
{
public:
    static constexpr s32 kTypeId = 7;

    explicit CPropertyDataVector3d(const vector3d& value = vector3d()) : m_value(value) {}

    const vector3d& getValue() const { return m_value; }
    void setValue(const vector3d& value) { m_value = value; }

    const stringw& getTypeName() const override;
    const stringw& getClassName() const override;
    s32 getTypeId() const override { return kTypeId; }
    PropertyDataRef clone() const override;
    // "x;y;z".
    void toStringw(stringw& out) const override;
    void toStringc(string& out) const override;
    void fromStringc(const string& text) override;
    void fromStringw(const stringw& text) override;
    // Within 0.000001 per component.
    bool equals(const CPropertyData& other) const override;
    // False, out unchanged, for an easing number without a curve.
    bool interpolate(const CPropertyData& to, CPropertyData& out, f32 t, s32 easing) const override;
    bool lerp(const CPropertyData& to, CPropertyData& out, f32 t) const override;

private:
    vector3d m_value;
};

class CPropertyDataRect : public CPropertyData
{
public:
    static constexpr s32 kTypeId = 8;

    explicit CPropertyDataRect(const rect& value = rect()) : m_value(value) {}

    const rect& getValue() const { return m_value; }
    void setValue(const rect& value) { m_value = value; }

    const stringw& getTypeName() const override;
    const stringw& getClassName() const override;
    s32 getTypeId() const override { return kTypeId; }
    PropertyDataRef clone() const override;
    // "x1;y1;x2;y2".
    void toStringw(stringw& out) const override;
    void toStringc(string& out) const override;
    void fromStringc(const string& text) override;
    void fromStringw(const stringw& text) override;
    bool equals(const CPropertyData& other) const override;
    // Easing is ignored.
    bool interpolate(const CPropertyData& to, CPropertyData& out, f32 t, s32 easing) const override;
    bool lerp(const CPropertyData& to, CPropertyData& out, f32 t) const override;

private:
    rect m_value;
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
