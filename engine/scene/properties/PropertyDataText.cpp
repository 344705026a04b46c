/*
 * Converts the three text property values to and from 8-bit and 16-bit text and makes all three
 * step rather than blend when interpolated, through one shared helper. The string list is read and
 * written as nested XML elements, and the free helpers wrap new values in references or read a
 * list back out of one.
 */
#include "engine/scene/properties/PropertyDataText.h"

#include "engine/core/xml/XmlReader.h"
#include "engine/core/xml/XmlWriter.h"

namespace qe {

namespace {

// Texts step: out takes to's value once t reaches 1, and nothing is written before.
template <typename Text>
bool stepAtEnd(const CPropertyData& to, CPropertyData& out, f32 t)
{
    // Both values must already be of this text type, and a NaN t fails the t >= 1 test too. For t
    // = 0.5 nothing changes and false is returned; for t = 1 or 2 out takes to's text.
    if (to.getTypeId() != Text::kTypeId || out.getTypeId() != Text::kTypeId || !(t >= 1.0f))
        return false;
    static_cast<Text&>(out).setValue(static_cast<const Text&>(to).getValue());
    return true;
}

} // namespace

// --- string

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
    // Taken through c_str, so only the text up to its first zero character is kept.
    m_value = text.c_str();
}

void CPropertyDataString::fromStringw(const stringw& text)
{
    m_value = string(text);
}

bool CPropertyDataString::lerp(const CPropertyData& to, CPropertyData& out, f32 t) const
{
    return stepAtEnd<CPropertyDataString>(to, out, t);
}

// --- stringw

void CPropertyDataStringW::toStringw(stringw& out) const
{
    out = m_value;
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

bool CPropertyDataStringW::lerp(const CPropertyData& to, CPropertyData& out, f32 t) const
{
    return stepAtEnd<CPropertyDataStringW>(to, out, t);
}

// --- stringwArray

void CPropertyDataStringWArray::toStringw(stringw& out) const
{
    out = stringw();
}

void CPropertyDataStringWArray::fromStringc(const string&)
{
}

bool CPropertyDataStringWArray::lerp(const CPropertyData& to, CPropertyData& out, f32 t) const
{
    return stepAtEnd<CPropertyDataStringWArray>(to, out, t);
}

void CPropertyDataStringWArray::readFromXml(XmlReader& reader)
{
    // Cleared first, so strings from an earlier read never mix with the new ones, even when the
    // reader runs out early.
    m_value.clear();
    // An empty element has no end tag, so reading on would walk into its siblings.
    if (reader.isEmptyElement())
        return;
    static const stringw itemName(u"stringw");
    while (reader.read()) {
        const XmlNodeType type = reader.getNodeType();
        // Items are matched by name at any depth, and the loop ends at the first end tag named
        // after the type, which is the tag writeToXml closes with.
        if (type == XmlNodeType::Element && reader.getNodeName() == itemName)
            m_value.push_back(stringw(reader.getAttributeValue(0u).c_str()));
        else if (type == XmlNodeType::ElementEnd && reader.getNodeName() == getTypeName())
            return;
    }
}

void CPropertyDataStringWArray::writeToXml(XmlWriter& writer, const string& name) const
{
    writeStartElement(writer, name);
    // Each item becomes one empty element with a single attribute, so {"a", "b"} writes two such
    // lines between the start tag and the closing tag.
    for (const stringw& item : m_value) {
        writer.writeElement(u"stringw", true, u"Value", item.c_str());
        writer.writeLineBreak();
    }
    writer.writeClosingTag(getTypeName().c_str());
}

// --- construction and reading helpers

PropertyDataRef makeStringProperty(NameId name)
{
    return makeRef<CPropertyDataString>(name.getName());
}

PropertyDataRef makeStringProperty(const string& value)
{
    return makeRef<CPropertyDataString>(value);
}

PropertyDataRef makeStringWProperty(const stringw& value)
{
    return makeRef<CPropertyDataStringW>(value);
}

PropertyDataRef makeStringWArrayProperty(const array<stringw>& value)
{
    return makeRef<CPropertyDataStringWArray>(value);
}

array<stringw> readStringWArrayProperty(const PropertyDataRef& value)
{
    if (!value || !value->isType(CPropertyDataStringWArray::kTypeId))
        return array<stringw>();
    // Returned by value, so the caller gets an array of its own.
    return static_cast<const CPropertyDataStringWArray&>(*value).getValue();
}

} // namespace qe
