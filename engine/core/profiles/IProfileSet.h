#pragma once

// One named set of settings as the profile manager keeps it: the global and
// the common settings, the defaults, and one set per player. The property
// layer implements it (Parameters); the manager makes every set through the
// factory it is given and knows nothing of the values inside.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/text/String.h"

namespace qe {

class ProfileManager;
class XmlReader;
class XmlWriter;

class IProfileSet : public virtual ReferenceCounted
{
public:
    // A player's set is named after the player; the others have no name.
    virtual const stringw& getName() const = 0;
    virtual void setName(const stringw& name) = 0;

    // The manager that writes this set's file; null once the set is no
    // longer one of its own. Not counted.
    virtual ProfileManager* getOwner() const = 0;
    virtual void setOwner(ProfileManager* owner) = 0;

    // Replaces the contents from the "Parameters" element the reader stands
    // on, leaving the reader on the element's end. False without a reader.
    virtual bool readFromXml(XmlReader* reader) = 0;

    // Writes the set as a "Parameters" element. False without a writer.
    virtual bool writeToXml(XmlWriter* writer) const = 0;

    // Adds every entry of defaults whose name is missing here; the entries
    // already here keep their values.
    virtual void addMissing(const IProfileSet& defaults) = 0;
};

// Makes an empty set with no name, owned by owner; the caller holds the one
// reference it starts with.
using ProfileSetFactory = IProfileSet* (*)(ProfileManager* owner);

} // namespace qe
