#include "engine/scene/properties/Parameters.h"

namespace qe {

namespace {

const stringw& elementName()
{
    static const stringw name(u"Parameters");
    return name;
}

} // namespace

Parameters::Parameters(IParametersOwner* owner)
    : Properties(nullptr), m_owner(owner)
{
}

bool Parameters::readFromXml(XmlReader* reader)
{
    return Properties::readFromXml(reader, false, elementName());
}

bool Parameters::writeToXml(XmlWriter* writer) const
{
    return Properties::writeToXml(writer, elementName(), true);
}

bool Parameters::save()
{
    return m_owner ? m_owner->save(this) : false;
}

} // namespace qe
