#pragma once

// A property value that holds a nested property set (or none). It has no text
// form and never interpolates; in XML it is an element "properties" holding
// the set's entries. Nesting read from XML is limited to kMaxReadDepth
// levels: a deeper "properties" element is logged and skipped whole.

#include "engine/scene/properties/Properties.h"
#include "engine/scene/properties/PropertyData.h"

namespace qe {

class CPropertyDataProperties : public CPropertyDataTyped<CPropertyDataProperties>
{
public:
    static constexpr s32 kTypeId = 12;
    static constexpr const char16_t* kTypeName = u"properties";
    static constexpr const char16_t* kClassName = u"CPropertyDataProperties";
    static constexpr s32 kMaxReadDepth = 64;

    CPropertyDataProperties() = default;
    // Takes a reference to set, which may be null.
    explicit CPropertyDataProperties(Properties* set);
    ~CPropertyDataProperties() override;

    Properties* getProperties() const { return m_set.get(); }
    void setProperties(Properties* set) { m_set.assign(set); }

    // The nested set is copied deeply.
    PropertyDataRef clone() const override;
    void toStringw(stringw& out) const override;
    void fromStringc(const string& text) override;
    // Equal only to a value holding this very set: identity, not contents.
    bool equals(const CPropertyData& other) const override;
    // Never writes out; false.
    bool lerp(const CPropertyData& to, CPropertyData& out, f32 t) const override;

    // Refills the held set (a new one without a content loader when there is
    // none) from the children of the "properties" element the reader stands on.
    void readFromXml(XmlReader& reader) override;
    // Nothing without a set.
    void writeToXml(XmlWriter& writer, const string& name) const override;

private:
    RefPtr<Properties> m_set;
};

} // namespace qe
