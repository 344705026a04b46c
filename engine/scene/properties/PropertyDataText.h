#pragma once

// The text property values: an 8-bit text, a 16-bit text and a list of
// 16-bit texts. Texts interpolate as a step: out takes the end value once t
// reaches 1. Easing numbers are ignored.

#include "engine/core/containers/Array.h"
#include "engine/core/text/NameId.h"
#include "engine/core/text/String.h"
#include "engine/scene/properties/PropertyData.h"

namespace qe {

class CPropertyDataString : public CPropertyDataValue<CPropertyDataString, string>
{
public:
    static constexpr s32 kTypeId = 9;
    static constexpr const char16_t* kTypeName = u"string";
    static constexpr const char16_t* kClassName = u"CPropertyDataString";

    using CPropertyDataValue::CPropertyDataValue;

    void toStringw(stringw& out) const override;
    void toStringc(string& out) const override;
    void fromStringc(const string& text) override;
    void fromStringw(const stringw& text) override;
    bool lerp(const CPropertyData& to, CPropertyData& out, f32 t) const override;
};

class CPropertyDataStringW : public CPropertyDataValue<CPropertyDataStringW, stringw>
{
public:
    static constexpr s32 kTypeId = 10;
    static constexpr const char16_t* kTypeName = u"stringw";
    static constexpr const char16_t* kClassName = u"CPropertyDataStringW";

    using CPropertyDataValue::CPropertyDataValue;

    void toStringw(stringw& out) const override;
    void fromStringc(const string& text) override;
    void fromStringw(const stringw& text) override;
    bool lerp(const CPropertyData& to, CPropertyData& out, f32 t) const override;
};

// Has no text form: its text is empty and text sets nothing. In XML it is an
// element "stringwArray" holding one "stringw" element per string.
class CPropertyDataStringWArray : public CPropertyDataValue<CPropertyDataStringWArray, array<stringw>>
{
public:
    static constexpr s32 kTypeId = 11;
    static constexpr const char16_t* kTypeName = u"stringwArray";
    static constexpr const char16_t* kClassName = u"CPropertyDataStringWArray";

    using CPropertyDataValue::CPropertyDataValue;

    void toStringw(stringw& out) const override;
    void fromStringc(const string& text) override;
    bool lerp(const CPropertyData& to, CPropertyData& out, f32 t) const override;

    // Each "stringw" child adds the text of its first attribute: deliberately
    // by position, not by the name "Value", so that files naming it otherwise
    // still load.
    void readFromXml(XmlReader& reader) override;
    void writeToXml(XmlWriter& writer, const string& name) const override;
};

// New values holding their only reference; the NameId form holds the name's text.
PropertyDataRef makeStringProperty(NameId name);
PropertyDataRef makeStringProperty(const string& value);
PropertyDataRef makeStringWProperty(const stringw& value);
PropertyDataRef makeStringWArrayProperty(const array<stringw>& value);

// The strings of a stringwArray value; an empty array for no value or any
// other type.
array<stringw> readStringWArrayProperty(const PropertyDataRef& value);

} // namespace qe
