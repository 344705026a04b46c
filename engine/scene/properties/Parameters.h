#pragma once

// A named property set written as a "Parameters" element: one player's
// settings in a profile file. Its owner writes that file.

#include "engine/core/text/String.h"
#include "engine/scene/properties/Properties.h"

namespace qe {

class Parameters;

// The store that owns parameter sets and saves the file holding one.
class IParametersOwner
{
public:
    // Writes the file containing set; false when set is not one of its own or
    // writing fails.
    virtual bool save(Parameters* set) = 0;

protected:
    virtual ~IParametersOwner() = default;
};

class Parameters : public Properties
{
public:
    // An empty set without a name; owner is not counted and may be null.
    explicit Parameters(IParametersOwner* owner = nullptr);

    const stringw& getName() const { return m_name; }
    void setName(const stringw& name) { m_name = name; }
    IParametersOwner* getOwner() const { return m_owner; }
    void setOwner(IParametersOwner* owner) { m_owner = owner; }

    // The reader stands on the "Parameters" element.
    bool readFromXml(XmlReader* reader);
    // A wrapped "Parameters" element.
    bool writeToXml(XmlWriter* writer) const;
    using Properties::readFromXml;
    using Properties::writeToXml;

    // Has the owner write the file with this set; false without an owner.
    bool save();

private:
    stringw m_name;
    IParametersOwner* m_owner;
};

} // namespace qe
