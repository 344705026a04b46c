/*
 * Keeps entries in an array in the order they were added, next to a map from each name to the
 * position of its newest entry. Name lookups go through the map and positional access through the
 * array. Because add always appends, an older entry of a repeated name stays in the array and is
 * still written. Reading from XML clears the set and hands each child element to readItemFromXml,
 * which asks the type registry for a value by element name. The typed getters and setters are thin
 * wrappers over findTyped and set.
 */
#include "engine/scene/properties/Properties.h"

#include "engine/core/xml/XmlReader.h"
#include "engine/core/xml/XmlWriter.h"
#include "engine/scene/properties/PropertyDataProperties.h"
#include "engine/scene/properties/PropertyDataResource.h"
#include "engine/scene/properties/PropertyDataText.h"
#include "engine/scene/properties/PropertyTypeRegistry.h"

namespace qe {

namespace {

const stringw& defaultElementName()
{
    static const stringw name(u"Properties");
    return name;
}

} // namespace

Properties::Properties(IContentLoader* loader)
    : m_loader(loader)
{
}

Properties::~Properties() = default;

PropertyDataRef Properties::get(const string& name) const
{
    // The map only ever holds positions of entries already pushed, and it is cleared together with
    // the array, so the position is in range.
    const s32* position = m_index.findValue(name);
    return position ? m_entries[static_cast<u32>(*position)].value : PropertyDataRef();
}

s32 Properties::indexOf(const string& name) const
{
    const s32* position = m_index.findValue(name);
    return position ? *position : -1;
}

PropertyDataRef Properties::getAt(u32 position) const
{
    return position < m_entries.size() ? m_entries[position].value : PropertyDataRef();
}

const string& Properties::getNameAt(u32 position) const
{
    return position < m_entries.size() ? m_entries[position].name : emptyStringc();
}

void Properties::setAt(u32 position, const PropertyDataRef& value)
{
    // Positions past the end are ignored rather than appended, so setAt never grows the set.
    if (position < m_entries.size())
        m_entries[position].value.assign(value.get());
}

void Properties::set(const string& name, const PropertyDataRef& value)
{
    const s32* position = m_index.findValue(name);
    // Only the newest entry of the name changes; older duplicates keep their values.
    if (position)
        m_entries[static_cast<u32>(*position)].value.assign(value.get());
    else
        add(name, value);
}

void Properties::add(const string& name, const PropertyDataRef& value)
{
    m_entries.push_back(Entry{name, value});
    const s32 position = static_cast<s32>(m_entries.size() - 1);
    // insertUnique fails when the name is already indexed, and the old map value is then
    // overwritten so the name leads to the new entry. Example: adding "a" twice gives positions 0
    // and 1; get("a") returns entry 1, and only getAt(0) reaches the first.
    auto inserted = m_index.insertUnique(name, position);
    if (!inserted.inserted)
        inserted.iterator->getValue() = position;
}

void Properties::merge(const Properties& other)
{
    if (&other == this)
        return;
    for (const Entry& entry : other.m_entries) {
        // indexOf sees the entries added so far, so a name repeated in other is taken once, from
        // its first entry there.
        if (indexOf(entry.name) < 0)
            add(entry.name, entry.value);
    }
}

RefPtr<Properties> Properties::clone() const
{
    RefPtr<Properties> copy = makeRef<Properties>(m_loader);
    // The index copies as is because the entries are pushed in the same order and keep their
    // positions.
    copy->m_index = m_index;
    copy->m_entries.reallocate(m_entries.size());
    for (const Entry& entry : m_entries)
        copy->m_entries.push_back(Entry{entry.name, entry.value ? entry.value->clone() : PropertyDataRef()});
    return copy;
}

void Properties::clear()
{
    m_entries.clear();
    m_index.clear();
}

bool Properties::readFromXml(XmlReader* reader, bool checkName, const stringw& elementName)
{
    if (!reader)
        return false;
    // Cleared before the name check, so a refused element leaves the set empty.
    clear();
    const stringw& name = elementName.empty() ? defaultElementName() : elementName;
    if (checkName && reader->getNodeName() != name)
        return false;
    // A self-closing element has no end tag, so the loop below would read on past it into the
    // parent.
    if (reader->isEmptyElement())
        return true;
    // Child elements go to readItemFromXml. The loop ends at the first end tag carrying the set's
    // own element name, and true is still returned when the reader runs out first.
    while (reader->read()) {
        const XmlNodeType type = reader->getNodeType();
        if (type == XmlNodeType::Element)
            readItemFromXml(reader);
        else if (type == XmlNodeType::ElementEnd && reader->getNodeName() == name)
            break;
    }
    return true;
}

void Properties::readItemFromXml(XmlReader* reader)
{
    if (!reader)
        return;
    static const stringw nameAttribute(u"Name");
    // Both are copied: the value's reading moves the reader on.
    const stringw typeName = reader->getNodeName();
    const stringw entryName = reader->getAttributeValue(nameAttribute);
    // The loader is passed on so resource values can load what they name while they read.
    const PropertyDataRef value = getPropertyTypeRegistry().create(typeName, m_loader);
    if (value)
        value->readFromXml(*reader);
    // Narrowing stops at a zero unit, so the name is checked once narrowed.
    const string name(entryName);
    if (name.empty())
        return;
    add(name, value);
}

bool Properties::writeToXml(XmlWriter* writer, const stringw& elementName, bool wrap) const
{
    if (!writer)
        return false;
    const stringw& name = elementName.empty() ? defaultElementName() : elementName;
    if (wrap) {
        // false leaves the element open for the entries; writeClosingTag below closes it.
        writer->writeElement(name.c_str(), false);
        writer->writeLineBreak();
    }
    for (const Entry& entry : m_entries) {
        // Entries without a value, such as unknown types read from XML, are not written, so they
        // do not survive a write and read back.
        if (!entry.value)
            continue;
        // Each value writes its own element named by its type, which is what readItemFromXml uses
        // to pick the type again.
        entry.value->writeToXml(*writer, entry.name);
        writer->writeLineBreak();
    }
    if (wrap) {
        writer->writeClosingTag(name.c_str());
        writer->writeLineBreak();
    }
    return true;
}

// --- typed setters

void Properties::setBool(const string& name, bool value)
{
    set(name, makeBoolProperty(value));
}

// Each setter makes a fresh value, so set replaces an entry of any former type; for example,
// setInt on a float entry leaves an int there.
void Properties::setInt(const string& name, s32 value)
{
    set(name, makeIntProperty(value));
}

void Properties::setFloat(const string& name, f32 value)
{
    set(name, makeFloatProperty(value));
}

void Properties::setColor(const string& name, color value)
{
    set(name, makeColorProperty(value));
}

void Properties::setVector2d(const string& name, const vector2d& value)
{
    set(name, makeVector2dProperty(value));
}

void Properties::setVector3d(const string& name, const vector3d& value)
{
    set(name, makeVector3dProperty(value));
}

void Properties::setString(const string& name, const string& value)
{
    set(name, makeStringProperty(value));
}

void Properties::setStringW(const string& name, const stringw& value)
{
    set(name, makeStringWProperty(value));
}

void Properties::setStringWArray(const string& name, const array<stringw>& value)
{
    set(name, makeStringWArrayProperty(value));
}

void Properties::setAtlasTexture(const string& name, IAtlasImageResource* image)
{
    set(name, makeAtlasTextureProperty(image));
}

// --- typed getters

const CPropertyData* Properties::findTyped(const string& name, s32 typeId, PropertyDataRef& holder) const
{
    // holder keeps the value counted while the caller reads through the raw pointer returned.
    holder = get(name);
    // Type ids decide the class: isType alone would let a wider custom type through.
    if (!holder || !holder->isType(typeId) || holder->getTypeId() != typeId)
        return nullptr;
    return holder.get();
}

template <typename Data>
typename Data::ValueType Properties::getTyped(const string& name, const typename Data::ValueType& defaultValue) const
{
    PropertyDataRef holder;
    // The static_cast holds because findTyped accepted only Data::kTypeId. An int stored under
    // name and read with getFloat yields defaultValue, not a conversion.
    const auto* value = static_cast<const Data*>(findTyped(name, Data::kTypeId, holder));
    return value ? value->getValue() : defaultValue;
}

bool Properties::getBool(const string& name, bool defaultValue) const
{
    return getTyped<CPropertyDataBool>(name, defaultValue);
}

s32 Properties::getInt(const string& name, s32 defaultValue) const
{
    return getTyped<CPropertyDataInt>(name, defaultValue);
}

f32 Properties::getFloat(const string& name, f32 defaultValue) const
{
    return getTyped<CPropertyDataFloat>(name, defaultValue);
}

color Properties::getColor(const string& name, color defaultValue) const
{
    return getTyped<CPropertyDataColor>(name, defaultValue);
}

colorf Properties::getColorf(const string& name, const colorf& defaultValue) const
{
    return getTyped<CPropertyDataColorf>(name, defaultValue);
}

vector2d Properties::getVector2d(const string& name, const vector2d& defaultValue) const
{
    return getTyped<CPropertyDataVector2d>(name, defaultValue);
}

vector3d Properties::getVector3d(const string& name, const vector3d& defaultValue) const
{
    return getTyped<CPropertyDataVector3d>(name, defaultValue);
}

rect Properties::getRect(const string& name, const rect& defaultValue) const
{
    return getTyped<CPropertyDataRect>(name, defaultValue);
}

string Properties::getString(const string& name, const string& defaultValue) const
{
    return getTyped<CPropertyDataString>(name, defaultValue);
}

stringw Properties::getStringW(const string& name, const stringw& defaultValue) const
{
    return getTyped<CPropertyDataStringW>(name, defaultValue);
}

array<stringw> Properties::getStringWArray(const string& name) const
{
    return getTyped<CPropertyDataStringWArray>(name, array<stringw>());
}

RefPtr<Properties> Properties::getProperties(const string& name) const
{
    PropertyDataRef holder;
    const auto* value =
        static_cast<const CPropertyDataProperties*>(findTyped(name, CPropertyDataProperties::kTypeId, holder));
    return value ? RefPtr<Properties>(value->getProperties()) : RefPtr<Properties>();
}

RefPtr<IAtlasImageResource> Properties::getAtlasTexture(const string& name) const
{
    PropertyDataRef holder;
    const auto* value =
        static_cast<const CPropertyDataAtlasTexture*>(findTyped(name, CPropertyDataAtlasTexture::kTypeId, holder));
    return value ? RefPtr<IAtlasImageResource>(value->getImage()) : RefPtr<IAtlasImageResource>();
}

} // namespace qe
