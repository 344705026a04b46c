/*
 * Adapts a property set to the profile manager's set interface. Its XML goes through the
 * Properties reader and writer under the element name "Parameters". Defaults are merged in only
 * when they are property sets, and saving hands the set to its owner.
 */
#include "engine/scene/properties/Parameters.h"

#include "engine/core/profiles/ProfileManager.h"

namespace qe {

namespace {

const stringw& elementName()
{
    static const stringw name(u"Parameters");
    return name;
}

} // namespace

Parameters::Parameters(ProfileManager* owner) : Properties(nullptr), m_owner(owner)
{
}

IProfileSet* Parameters::makeProfileSet(ProfileManager* owner)
{
    return new Parameters(owner);
}

Parameters* Parameters::of(IProfileSet* set)
{
    return dynamic_cast<Parameters*>(set);
}

bool Parameters::readFromXml(XmlReader* reader)
{
    return Properties::readFromXml(reader, false, elementName());
}

bool Parameters::writeToXml(XmlWriter* writer) const
{
    return Properties::writeToXml(writer, elementName(), true);
}

void Parameters::addMissing(const IProfileSet& defaults)
{
    if (const auto* set = dynamic_cast<const Properties*>(&defaults))
        merge(*set);
}

bool Parameters::save()
{
    return m_owner ? m_owner->save(this) : false;
}

} // namespace qe
