#pragma once

// A named property set written as a "Parameters" element: the settings of
// one player, or the common or global settings, as the profile manager keeps
// them. Its owner writes the file that holds it.

#include "engine/core/profiles/IProfileSet.h"
#include "engine/core/text/String.h"
#include "engine/scene/properties/Properties.h"

namespace qe {

class Parameters : public Properties, public IProfileSet
{
public:
    // An empty set without a name; owner is not counted and may be null.
    explicit Parameters(ProfileManager* owner = nullptr);

    // The profile manager's factory of sets.
    static IProfileSet* makeProfileSet(ProfileManager* owner);

    // The set behind one of the profile manager's sets; null for null.
    static Parameters* of(IProfileSet* set);

    const stringw& getName() const override { return m_name; }
    void setName(const stringw& name) override { m_name = name; }
    ProfileManager* getOwner() const override { return m_owner; }
    void setOwner(ProfileManager* owner) override { m_owner = owner; }

    // The reader stands on the "Parameters" element; its name is not
    // checked.
    bool readFromXml(XmlReader* reader) override;
    // A wrapped "Parameters" element.
    bool writeToXml(XmlWriter* writer) const override;
    using Properties::readFromXml;
    using Properties::writeToXml;

    // Merges defaults when it is a property set; nothing otherwise.
    void addMissing(const IProfileSet& defaults) override;

    // Has the owner write the file with this set; false without an owner.
    bool save();

private:
    stringw m_name;
    ProfileManager* m_owner;
};

} // namespace qe
