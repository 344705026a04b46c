/*
 * Keeps profile parameters as a map of narrow name/value strings and round-trips it through XML.
 * readFromXml replaces the map with the Entry elements met before the closing Parameters tag, and
 * writeToXml writes the map back inside a Parameters element. addMissing and of() both downcast,
 * so every set involved must come from make().
 */
#pragma once

// A profile set of plain texts for the profile manager's tests in core, where
// the property sets of the layer above are out of reach. It stores
// "<Entry Name=... Value=... />" children inside its "Parameters" element.

#include "engine/core/profiles/IProfileSet.h"
#include "engine/core/xml/XmlReader.h"
#include "engine/core/xml/XmlWriter.h"
#include "tests/support/TextHelpers.h"

#include <map>
#include <string>

namespace qe::test {

class FakeProfileSet : public IProfileSet
{
public:
    explicit FakeProfileSet(ProfileManager* owner) : m_owner(owner) {}

    static IProfileSet* make(ProfileManager* owner) { return new FakeProfileSet(owner); }
    static FakeProfileSet& of(IProfileSet* set) { return *static_cast<FakeProfileSet*>(set); }

    const stringw& getName() const override { return m_name; }
    void setName(const stringw& name) override { m_name = name; }
    ProfileManager* getOwner() const override { return m_owner; }
    void setOwner(ProfileManager* owner) override { m_owner = owner; }

    bool readFromXml(XmlReader* reader) override
    {
        if (!reader)
            return false;
        // Cleared before the empty-element check, so reading an empty Parameters element leaves no
        // values and still succeeds.
        values.clear();
        if (reader->isEmptyElement())
            return true;
        while (reader->read()) {
            // Reading stops at the first closing Parameters tag; if the reader runs out first, the
            // values read so far are kept and true is returned.
            if (reader->getNodeType() == XmlNodeType::ElementEnd && reader->getNodeName() == u"Parameters")
                break;
            if (reader->getNodeType() == XmlNodeType::Element && reader->getNodeName() == u"Entry")
                values[narrowUtf8(reader->getAttributeValue(stringw(u"Name")))] =
                    narrowUtf8(reader->getAttributeValue(stringw(u"Value")));
        }
        return true;
    }

    bool writeToXml(XmlWriter* writer) const override
    {
        if (!writer)
            return false;
        writer->writeElement(u"Parameters");
        writer->writeLineBreak();
        // std::map iterates in name order, so "a" is always written before "b", whatever order the
        // values were set in.
        for (const auto& [name, value] : values) {
            writer->writeElement(u"Entry", true, u"Name", widenUtf8(name).c_str(), u"Value", widenUtf8(value).c_str());
            writer->writeLineBreak();
        }
        writer->writeClosingTag(u"Parameters");
        writer->writeLineBreak();
        return true;
    }

    void addMissing(const IProfileSet& defaults) override
    {
        // insert never overwrites: with values {x:1} and defaults {x:2, y:3}, the result is {x:1,
        // y:3}.
        for (const auto& entry : static_cast<const FakeProfileSet&>(defaults).values)
            values.insert(entry);
    }

    std::map<std::string, std::string> values;

private:
    stringw m_name;
    ProfileManager* m_owner;
};

} // namespace qe::test
