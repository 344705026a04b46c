/*
 * Implements the three text property values (narrow string, wide string and array of wide strings)
 * and the helpers that create them or read an array back. None of them blends: lerp copies to's
 * whole value into out once t >= 1 and reports true, without checking whether anything changed.
 * The scalar strings convert between their narrow and wide forms through the engine string types.
 * The array has no text form and travels only as XML: a "stringwArray" element carrying a Name
 * attribute, with one "stringw" child per item carrying a Value attribute.
 */
#include "engine/scene/PropertyDataText.h"

#include "engine/core/XmlReader.h"
#include "engine/core/XmlWriter.h"

namespace qe {

// --- string

const stringw& CPropertyDataString::getTypeName() const
{
    // A function-local static, so the returned reference outlives the call.
    static const stringw name(u"string");
    return name;
}

const stringw& CPropertyDataString::getClassName() const
{
    static const stringw name(u"CPropertyDataString");
    return name;
}

PropertyDataRef CPropertyDataString::clone() const
{
    return PropertyDataRef::adopt(new CPropertyDataString(*this));
}

void CPropertyDataString::toStringw(stringw& out) const
{
    out = stringw(m_value);
}

void CPropertyDataString::toStringc(string& out) const
{
    out = m_value;
}

void CPropertyDataString::fromStringc(const string& text)
{
    // Assigning through c_str copies only up to the first zero character.
    m_value = text.c_str();
}

void CPropertyDataString::fromStringw(const stringw& text)
{
    m_value = string(text);
}

bool CPropertyDataString::equals(const CPropertyData& other) const
{
    // The type id check makes the static_cast valid; the comparison is by content.
    return other.getTypeId() == kTypeId && static_cast<const CPropertyDataString&>(other).m_value == m_value;
}

bool CPropertyDataString::interpolate(const CPropertyData& to, CPropertyData& out, f32 t, s32) const
{
    // The easing argument is ignored.
    return lerp(to, out, t);
}

bool CPropertyDataString::lerp(const CPropertyData& to, CPropertyData& out, f32 t) const
{
    // Written as !(t >= 1.0f), so NaN also leaves out untouched.
    if (!sameClass<CPropertyDataString>(to, out) || !(t >= 1.0f))
        return false;
    // Returns true even when out already held the same text, unlike the resource values.
    static_cast<CPropertyDataString&>(out).m_value = static_cast<const CPropertyDataString&>(to).m_value;
    return true;
}

// --- stringw

const stringw& CPropertyDataStringW::getTypeName() const
{
    static const stringw name(u"stringw");
    return name;
}

const stringw& CPropertyDataStringW::getClassName() const
{
    static const stringw name(u"CPropertyDataStringW");
    return name;
}

PropertyDataRef CPropertyDataStringW::clone() const
{
    return PropertyDataRef::adopt(new CPropertyDataStringW(*this));
}

void CPropertyDataStringW::toStringw(stringw& out) const
{
    out = m_value;
}

void CPropertyDataStringW::toStringc(string& out) const
{
    out = string(m_value);
}

void CPropertyDataStringW::fromStringc(const string& text)
{
    m_value = stringw(text);
}

void CPropertyDataStringW::fromStringw(const stringw& text)
{
    // Up to the first zero unit, as every other text conversion reads and as
    // the text is written back.
    m_value = text.c_str();
}

bool CPropertyDataStringW::equals(const CPropertyData& other) const
{
    // Content comparison of the wide text.
    return other.getTypeId() == kTypeId && static_cast<const CPropertyDataStringW&>(other).m_value == m_value;
}

bool CPropertyDataStringW::interpolate(const CPropertyData& to, CPropertyData& out, f32 t, s32) const
{
    return lerp(to, out, t);
}

bool CPropertyDataStringW::lerp(const CPropertyData& to, CPropertyData& out, f32 t) const
{
    // NaN and t < 1 write nothing.
    if (!sameClass<CPropertyDataStringW>(to, out) || !(t >= 1.0f))
        return false;
    static_cast<CPropertyDataStringW&>(out).m_value = static_cast<const CPropertyDataStringW&>(to).m_value;
    return true;
}

// --- stringwArray

const stringw& CPropertyDataStringWArray::getTypeName() const
{
    static const stringw name(u"stringwArray");
    return name;
}

const stringw& CPropertyDataStringWArray::getClassName() const
{
    static const stringw name(u"CPropertyDataStringWArray");
    return name;
}

PropertyDataRef CPropertyDataStringWArray::clone() const
{
    return PropertyDataRef::adopt(new CPropertyDataStringWArray(*this));
}

void CPropertyDataStringWArray::toStringw(stringw& out) const
{
    // The array has no text form: writing gives the empty text and reading ignores its input.
    out = stringw();
}

void CPropertyDataStringWArray::toStringc(string& out) const
{
    out = string();
}

void CPropertyDataStringWArray::fromStringc(const string&)
{
}

void CPropertyDataStringWArray::fromStringw(const stringw&)
{
}

bool CPropertyDataStringWArray::equals(const CPropertyData& other) const
{
    // Compares the arrays held.
    return other.getTypeId() == kTypeId && static_cast<const CPropertyDataStringWArray&>(other).m_value == m_value;
}

bool CPropertyDataStringWArray::interpolate(const CPropertyData& to, CPropertyData& out, f32 t, s32) const
{
    return lerp(to, out, t);
}

bool CPropertyDataStringWArray::lerp(const CPropertyData& to, CPropertyData& out, f32 t) const
{
    if (!sameClass<CPropertyDataStringWArray>(to, out) || !(t >= 1.0f))
        return false;
    // The whole array is copied, replacing out's entries.
    static_cast<CPropertyDataStringWArray&>(out).m_value = static_cast<const CPropertyDataStringWArray&>(to).m_value;
    return true;
}

void CPropertyDataStringWArray::readFromXml(XmlReader& reader)
{
    // Cleared first, so an empty or item-less element yields an empty array rather than stale
    // entries.
    m_value.clear();
    // A self-closing element has no end tag, so reading on would consume the nodes that follow it.
    if (reader.isEmptyElement())
        return;
    static const stringw elementName(u"stringwArray");
    static const stringw itemName(u"stringw");
    // Reads until the first "stringwArray" end tag and skips other nodes. If the input ends first,
    // the items read so far are kept.
    while (reader.read()) {
        const XmlNodeType type = reader.getNodeType();
        // Takes the item's first attribute whatever its name; writeToXml gives each item only its
        // Value attribute.
        if (type == XmlNodeType::Element && reader.getNodeName() == itemName)
            m_value.push_back(stringw(reader.getAttributeValue(0u).c_str()));
        else if (type == XmlNodeType::ElementEnd && reader.getNodeName() == elementName)
            return;
    }
}

void CPropertyDataStringWArray::writeToXml(XmlWriter& writer, const string& name) const
{
    const stringw wideName(name);
    // The property name is widened for the Name attribute. Items are written one per line between
    // this element and its closing tag.
    writer.writeElement(u"stringwArray", false, u"Name", wideName.c_str());
    writer.writeLineBreak();
    for (const stringw& item : m_value) {
        writer.writeElement(u"stringw", true, u"Value", item.c_str());
        writer.writeLineBreak();
    }
    writer.writeClosingTag(u"stringwArray");
}

// --- construction and reading helpers

PropertyDataRef makeStringProperty(NameId name)
{
    // Stores the name's text, not the id.
    return PropertyDataRef::adopt(new CPropertyDataString(name.getName()));
}

PropertyDataRef makeStringProperty(const string& value)
{
    return PropertyDataRef::adopt(new CPropertyDataString(value));
}

PropertyDataRef makeStringWProperty(const stringw& value)
{
    return PropertyDataRef::adopt(new CPropertyDataStringW(value));
}

PropertyDataRef makeStringWArrayProperty(const array<stringw>& value)
{
    return PropertyDataRef::adopt(new CPropertyDataStringWArray(value));
}

array<stringw> readStringWArrayProperty(const PropertyDataRef& value)
{
    // A null ref or a value of another type gives an empty array instead of a bad cast.
    if (!value || !value->isType(CPropertyDataStringWArray::kTypeId))
        return array<stringw>();
    // Returns a copy, so later changes to the value do not reach the caller's array.
    return static_cast<const CPropertyDataStringWArray&>(*value).getValue();
}

} // namespace qe
