/*
 * Implements the emitter base: reflective access to name, texture, emission rate and lifetime,
 * copying and cloning, and conversion to and from a Properties set and XML. Saving builds a
 * Properties set with writeProperties and wraps it in a "ParticleEmitter" element. Loading walks
 * that element and feeds each "Properties" child to readProperties. Colours are not in the
 * property table; they travel only through the "ColorsRange" string of writeProperties and
 * readProperties.
 */
#include "engine/nodes/particles/BaseEmitter.h"

#include "engine/core/text/NumberText.h"
#include "engine/core/xml/XmlReader.h"
#include "engine/core/xml/XmlWriter.h"
#include "engine/nodes/particles/EmitterProperties.h"
#include "engine/nodes/RandomRange.h"
#include "engine/scene/properties/PropertyDataResource.h"
#include "engine/video/content/manager/CContentManager.h"

namespace qe {

namespace {

// The same values as the member initializers in the header; writeProperties passes them to
// writeRange as the defaults.
const vector2d kDefaultPPSRange(10.0f, 10.0f);
const vector2d kDefaultLifeTimeRange(2000.0f, 3000.0f);
// Must match the ";" that colorsText appends, or read colours would not split the way they were
// written.
constexpr char kColorSeparator = ';';

const stringw& emitterElement()
{
    static const stringw name(u"ParticleEmitter");
    return name;
}

const stringw& propertiesElement()
{
    static const stringw name(u"Properties");
    return name;
}

// Adapters for the "AtlasTexture" table entry; the casts rely on the table being reached through a
// BaseEmitter.
void setAtlasTextureProperty(ReflectiveObject* object, const PropertyDataRef& value)
{
    static_cast<BaseEmitter*>(object)->setAtlasTexture(propertyToAtlasImage(value));
}

void getAtlasTextureProperty(PropertyDataRef& out, const ReflectiveObject* object)
{
    out = makeAtlasTextureProperty(static_cast<const BaseEmitter*>(object)->getAtlasTexture());
}

// Hex values joined with no trailing separator, so two colours give two pieces split by one ';'
// and an empty list gives an empty string.
string colorsText(const array<color>& colors)
{
    string text;
    for (u32 i = 0; i < colors.size(); ++i) {
        if (i > 0)
            text.append(";");
        text.append(makeHexString(static_cast<s32>(colors[i].value)));
    }
    return text;
}

} // namespace

// Null for a missing value, a value of another property type, or an image that is not an
// AtlasImage.
AtlasImage* propertyToAtlasImage(const PropertyDataRef& value)
{
    if (!value || value->getTypeId() != CPropertyDataAtlasTexture::kTypeId)
        return nullptr;
    return dynamic_cast<AtlasImage*>(static_cast<const CPropertyDataAtlasTexture*>(value.get())->getImage());
}

BaseEmitter::BaseEmitter(const ContentKey& key) : IContent(key), ScheduledTask(kPeriod)
{
}

BaseEmitter::~BaseEmitter()
{
    // Leaving the scheduler here keeps it from calling run on a destroyed emitter.
    stop();
}

const stringw& BaseEmitter::getTypeName() const
{
    static const stringw name(u"BaseEmitter");
    return name;
}

const PropertyTable& BaseEmitter::getPropertyTable() const
{
    static const PropertyTable table = makePropertyTable(
        ReflectiveObject::getPropertyTable(),
        {
            propertyEntry<&BaseEmitter::getName, &BaseEmitter::setName>("Name"),
            PropertyTableEntry{string("AtlasTexture"), &setAtlasTextureProperty, &getAtlasTextureProperty},
            propertyEntry<&BaseEmitter::getPPSRange, &BaseEmitter::setPPSRange>("PPSRange"),
            propertyEntry<&BaseEmitter::getLifeTimeRange, &BaseEmitter::setLifeTimeRange>("LifeTimeRange"),
        });
    return table;
}

void BaseEmitter::copyValuesFrom(const BaseEmitter& other)
{
    m_name = other.m_name;
    m_atlasTexture = other.m_atlasTexture;
    m_ppsRange = other.m_ppsRange;
    m_lifeTimeRange = other.m_lifeTimeRange;
    m_colors = other.m_colors;
}

bool BaseEmitter::run(u32)
{
    return true;
}

// Subclasses override this so cloneAsContent makes a copy of their own class.
BaseEmitter* BaseEmitter::createSameClass() const
{
    return new BaseEmitter(getContentKey());
}

IContent* BaseEmitter::cloneAsContent()
{
    BaseEmitter* copy = createSameClass();
    // Virtual, so a subclass copies its own fields as well; origin and particle array stay unset
    // in the copy.
    copy->copyAllValuesFrom(*this);
    return copy;
}

void BaseEmitter::writeProperties(Properties& set) const
{
    if (!m_name.empty())
        set.setString(string("Name"), m_name);
    if (m_atlasTexture)
        set.setAtlasTexture(string("AtlasTexture"), m_atlasTexture.get());
    writeRange(set, "PPSRange", m_ppsRange, kDefaultPPSRange);
    writeRange(set, "LifeTimeRange", m_lifeTimeRange, kDefaultLifeTimeRange);
    // Without colours no "ColorsRange" is written, and reading then leaves the list unchanged.
    if (!m_colors.empty())
        set.setString(string("ColorsRange"), colorsText(m_colors));
}

void BaseEmitter::readProperties(Properties& set)
{
    // A negative index means the property is absent, and the field keeps its value.
    s32 index = set.indexOf(string("Name"));
    if (index >= 0)
        m_name = propertyValueToString(set.getAt(static_cast<u32>(index)));
    index = set.indexOf(string("AtlasTexture"));
    if (index >= 0)
        setAtlasTexture(propertyToAtlasImage(set.getAt(static_cast<u32>(index))));
    readPresentProperty(set, "PPSRange", m_ppsRange);
    readPresentProperty(set, "LifeTimeRange", m_lifeTimeRange);
    index = set.indexOf(string("ColorsRange"));
    if (index >= 0) {
        // Appended to what the list holds; an empty piece reads as colour 0.
        const string text = propertyValueToString(set.getAt(static_cast<u32>(index)));
        for (const string& piece : text.split(kColorSeparator))
            m_colors.push_back(color(parseHex(piece.c_str())));
    }
}

void BaseEmitter::loadFromXml(XmlReader* reader)
{
    // A self-closed element has nothing to read; reading on would take the
    // next emitter's values.
    if (!reader || reader->isEmptyElement())
        return;
    CContentManager* manager = getContentKey().getContentManager();
    while (reader->read()) {
        const XmlNodeType node = reader->getNodeType();
        if (node == XmlNodeType::ElementEnd && reader->getNodeName() == emitterElement())
            return;
        if (node != XmlNodeType::Element || reader->getNodeName() != propertiesElement())
            continue;
        // A fresh set per "Properties" element; later elements overwrite earlier fields while
        // colours keep accumulating.
        const auto set = makeRef<Properties>(manager);
        set->readFromXml(reader, false, propertiesElement());
        readProperties(*set);
    }
}

void BaseEmitter::saveToXml(XmlWriter* writer) const
{
    if (!writer)
        return;
    // The "Type" attribute records the subclass's type name; loadFromXml does not read it back.
    writer->writeElement(emitterElement().c_str(), false, u"Type", getTypeName().c_str());
    writer->writeLineBreak();
    const auto set = makeRef<Properties>(getContentKey().getContentManager());
    writeProperties(*set);
    // With only default values, the element is written with no "Properties" child.
    if (set->getCount() > 0)
        set->writeToXml(writer, propertiesElement(), true);
    writer->writeClosingTag(emitterElement().c_str());
    writer->writeLineBreak();
}

} // namespace qe
