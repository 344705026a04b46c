#pragma once

// The text property values: an 8-bit text, a 16-bit text and a list of
// 16-bit texts. Texts interpolate as a step: out takes the end value once t
// reaches 1. Easing numbers are ignored.

#include "engine/core/Array.h"
#include "engine/core/NameId.h"
#include "engine/core/String.h"
#include "engine/scene/PropertyData.h"

namespace qe {

class CPropertyDataString : public CPropertyData
{
public:
    static constexpr s32 kTypeId = 9;

    CPropertyDataString() = default;
    explicit CPropertyDataString(const string& value) : m_value(value) {}

    const string& getValue() const { return m_value; }
    void setValue(const string& value) { m_value = value; }

    const stringw& getTypeName() const override;
    const stringw& getClassName() const override;
    s32 getTypeId() const override { return kTypeId; }
    PropertyDataRef clone() const override;
    void toStringw(stringw& out) const override;
    void toStringc(string& out) const override;
    void fromStringc(const string& text) override;
    void fromStringw(const stringw& text) override;
    bool equals(const CPropertyData& other) const override;
    bool interpolate(const CPropertyData& to, CPropertyData& out, f32 t, s32 easing) const override;
    bool lerp(const CPropertyData& to, CPropertyData& out, f32 t) const override;

private:
    string m_value;
};

class CPropertyDataStringW : public CPropertyData
{
public:
    static constexpr s32 kTypeId = 10;

    CPropertyDataStringW() = default;
    explicit CPropertyDataStringW(const stringw& value) : m_value(value) {}

    const stringw& getValue() const { return m_value; }
    void setValue(const stringw& value) { m_value = value; }

    const stringw& getTypeName() const override;
    const stringw& getClassName() const override;
    s32 getTypeId() const override { return kTypeId; }
    PropertyDataRef clone() const override;
    void toStringw(stringw& out) const override;
    void toStringc(string& out) const override;
    void fromStringc(const string& text) override;
    void fromStringw(const stringw& text) override;
    bool equals(const CPropertyData& other) const override;
    bool interpolate(const CPropertyData& to, CPropertyData& out, f32 t, s32 easing) const override;
    bool lerp(const CPropertyData& to, CPropertyData& out, f32 t) const override;

private:
    stringw m_value;
};

// Has no text form: its text is empty and text sets nothing. In XML it is an
// element "stringwArray" holding one "stringw" element per string.
class CPropertyDataStringWArray : public CPropertyData
{
public:
    static constexpr s32 kTypeId = 11;

    CPropertyDataStringWArray() = default;
    explicit CPropertyDataStringWArray(const array<stringw>& value) : m_value(value) {}

    const array<stringw>& getValue() const { return m_value; }
    void setValue(const array<stringw>& value) { m_value = value; }

    const stringw& getTypeName() const override;
    const stringw& getClassName() const override;
    s32 getTypeId() const override { return kTypeId; }
    PropertyDataRef clone() const override;
    void toStringw(stringw& out) const override;
    void toStringc(string& out) const override;
    void fromStringc(const string& text) override;
    void fromStringw(const stringw& text) override;
    bool equals(const CPropertyData& other) const override;
    bool interpolate(const CPropertyData& to, CPropertyData& out, f32 t, s32 easing) const override;
    bool lerp(const CPropertyData& to, CPropertyData& out, f32 t) const override;

    // Each "stringw" element inside adds the value of its first attribute,
    // whatever its name; reading ends at the end element "stringwArray".
    void readFromXml(XmlReader& reader) override;
    void writeToXml(XmlWriter& writer, const string& name) const override;

private:
    array<stringw> m_value;
};

// New values holding their only reference; the NameId form holds the name's text.
PropertyDataRef makeStringProperty(NameId name);
PropertyDataRef makeStringProperty(const string& value);
PropertyDataRef makeStringWProperty(const stringw& value);
PropertyDataRef makeStringWArrayProperty(const array<stringw>& value);

// A copy of a stringwArray value's strings; empty without a value or for a
// value of another type.
array<stringw> readStringWArrayProperty(const PropertyDataRef& value);

} // namespace qe
