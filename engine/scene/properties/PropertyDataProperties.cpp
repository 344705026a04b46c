#include "engine/scene/properties/PropertyDataProperties.h"

#include "engine/core/system/Logger.h"
#include "engine/core/xml/XmlReader.h"
#include "engine/core/xml/XmlWriter.h"

namespace qe {

namespace {

const stringw& elementName()
{
    static const stringw name(CPropertyDataProperties::kTypeName);
    return name;
}

// Nested "properties" values being read on this thread right now: each one
// reads its children through a further call, so a file can otherwise nest
// them as deep as the stack goes.
thread_local s32 t_readDepth = 0;

class ReadDepthGuard
{
public:
    ReadDepthGuard() { ++t_readDepth; }
    ~ReadDepthGuard() { --t_readDepth; }
    ReadDepthGuard(const ReadDepthGuard&) = delete;
    ReadDepthGuard& operator=(const ReadDepthGuard&) = delete;
};

// Moves the reader past the end of the non-empty "properties" element it
// stands on, counting the "properties" elements nested inside it.
void skipElement(XmlReader& reader)
{
    s32 open = 1;
    while (open > 0 && reader.read()) {
        if (reader.getNodeName() != elementName())
            continue;
        if (reader.getNodeType() == XmlNodeType::Element && !reader.isEmptyElement())
            ++open;
        else if (reader.getNodeType() == XmlNodeType::ElementEnd)
            --open;
    }
}

} // namespace

CPropertyDataProperties::CPropertyDataProperties(Properties* set)
    : m_set(set)
{
}

CPropertyDataProperties::~CPropertyDataProperties() = default;

PropertyDataRef CPropertyDataProperties::clone() const
{
    auto* copy = new CPropertyDataProperties();
    if (m_set)
        copy->m_set = m_set->clone();
    return PropertyDataRef::adopt(copy);
}

void CPropertyDataProperties::toStringw(stringw& out) const
{
    out = stringw();
}

void CPropertyDataProperties::fromStringc(const string&)
{
}

bool CPropertyDataProperties::equals(const CPropertyData& other) const
{
    return other.getTypeId() == kTypeId && static_cast<const CPropertyDataProperties&>(other).m_set == m_set;
}

bool CPropertyDataProperties::lerp(const CPropertyData&, CPropertyData&, f32) const
{
    return false;
}

void CPropertyDataProperties::readFromXml(XmlReader& reader)
{
    if (t_readDepth >= kMaxReadDepth) {
        logLine(LogLevel::WRN, "Properties nested too deeply, skipped: ", reader.getAttributeValue(stringw(u"Name")));
        if (!reader.isEmptyElement())
            skipElement(reader);
        return;
    }
    const ReadDepthGuard guard;
    if (!m_set)
        m_set = makeRef<Properties>(nullptr);
    m_set->readFromXml(&reader, true, elementName());
}

void CPropertyDataProperties::writeToXml(XmlWriter& writer, const string& name) const
{
    if (!m_set)
        return;
    writeStartElement(writer, name);
    m_set->writeToXml(&writer, elementName(), false);
    writer.writeClosingTag(elementName().c_str());
}

} // namespace qe
