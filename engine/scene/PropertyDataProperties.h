#pragma once

// A property value that holds a nested property set (or none). It has no text
// form and never interpolates; in XML it is an element "properties" holding
// the set's entries. Nesting read from XML is limited to kMaxReadDepth
// levels: a deeper "properties" element is logged and skipped whole.

#include "engine/scene/Properties.h"
#include "engine/scene/PropertyData.h"

namespace qe {

class CPropertyDataProperties : public CPropertyData
{
public:
    static constexpr s32 kTypeId = 12;
    static constexpr s32 kMaxReadDepth = 64;

    CPropertyDataProperties() = default;
    // Holds set with a reference of its own; null for none.
    explicit CPropertyDataProperties(Properties* set);
    ~CPropertyDataProperties() override;

    Properties* getProperties() const { return m_set.get(); }
    void setProperties(Properties* set) { m_set.assign(set); }

    const stringw& getTypeName() const override;
    const stringw& getClassName() const override;
    s32 getTypeId() const override { return kTypeId; }
    // The nested set is copied deeply.
    PropertyDataRef clone() const override;
    void toStringw(stringw& out) const override;
    void toStringc(string& out) const override;
    void fromStringc(const string& text) override;
    void fromStringw(const stringw& text) override;
    // Equal when both hold the same set object.
    bool equals(const CPropertyData& other) const override;
    // Never writes out; false.
    bool interpolate(const CPropertyData& to, CPropertyData& out, f32 t, s32 easing) const override;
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
