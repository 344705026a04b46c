#pragma once

// A list of named property values, kept and written in the order they were
// added: what nodes, states and animators save and load, and what a scene
// file's "Properties" element holds. Names are 8-bit and case-sensitive.
// Counted; main thread only.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/containers/Map.h"
#include "engine/core/content/IAtlasImageResource.h"
#include "engine/core/content/IContentLoader.h"
#include "engine/core/content/IContentResource.h"
#include "engine/core/math/Color.h"
#include "engine/core/math/Rect.h"
#include "engine/core/math/Vector.h"
#include "engine/core/text/String.h"
#include "engine/scene/properties/PropertyData.h"

namespace qe {

class XmlReader;
class XmlWriter;

// Virtual base: Parameters shares the count with the profile-set interface.
class Properties : public virtual ReferenceCounted
{
public:
    // An empty set. loader (not counted, may be null) lets the resource
    // values read from XML load what they name.
    explicit Properties(IContentLoader* loader = nullptr);
    ~Properties() override;
    Properties(const Properties&) = delete;
    Properties& operator=(const Properties&) = delete;

    IContentLoader* getContentLoader() const { return m_loader; }
    void setContentLoader(IContentLoader* loader) { m_loader = loader; }

    u32 getCount() const { return m_entries.size(); }

    // The value under name (its newest entry); null when there is none.
    PropertyDataRef get(const string& name) const;

    // Position of the entry the name leads to; -1 when absent.
    s32 indexOf(const string& name) const;

    // By position; none (the empty name) past the end.
    PropertyDataRef getAt(u32 position) const;
    const string& getNameAt(u32 position) const;

    // Replaces the value at position; nothing past the end.
    void setAt(u32 position, const PropertyDataRef& value);

    // Stores value in the newest entry of name, or in a new entry.
    void set(const string& name, const PropertyDataRef& value);

    // Appends an entry (value may be null) that get then finds. An older
    // entry of the name stays in place and is still written; only position
    // reaches it.
    void add(const string& name, const PropertyDataRef& value);

    // Takes over other's entries whose names are new here, in other's order;
    // both sets then share those value objects.
    void merge(const Properties& other);

    // A deep copy: every value cloned, the same loader.
    RefPtr<Properties> clone() const;

    // Releases every value; no entries remain.
    void clear();

    // Clears the set and refills it from the children of the current element
    // (elementName, "Properties" when empty), leaving the reader on its end
    // tag, or on the element itself when it is empty. With checkName a
    // current element of another name is refused. False without a reader or
    // when refused.
    bool readFromXml(XmlReader* reader, bool checkName, const stringw& elementName);

    // One child element: its element name picks the value's type, its "Name"
    // the entry. An unknown type still adds the entry, without a value; an
    // element without a name adds nothing.
    void readItemFromXml(XmlReader* reader);

    // Writes each entry that has a value, one per line; with wrap, inside an
    // element named elementName ("Properties" when empty). False without a
    // writer.
    bool writeToXml(XmlWriter* writer, const stringw& elementName, bool wrap) const;

    // Typed setters: a new value of the type replaces whatever the name held.
    void setBool(const string& name, bool value);
    void setInt(const string& name, s32 value);
    void setFloat(const string& name, f32 value);
    void setColor(const string& name, color value);
    void setVector2d(const string& name, const vector2d& value);
    void setVector3d(const string& name, const vector3d& value);
    void setString(const string& name, const string& value);
    void setStringW(const string& name, const stringw& value);
    void setStringWArray(const string& name, const array<stringw>& value);
    void setAtlasTexture(const string& name, IAtlasImageResource* image);

    // Typed getters: defaultValue unless the name holds a value of exactly
    // that type.
    bool getBool(const string& name, bool defaultValue = false) const;
    s32 getInt(const string& name, s32 defaultValue = 0) const;
    f32 getFloat(const string& name, f32 defaultValue = 0.0f) const;
    color getColor(const string& name, color defaultValue = color()) const;
    colorf getColorf(const string& name, const colorf& defaultValue = colorf()) const;
    vector2d getVector2d(const string& name, const vector2d& defaultValue = vector2d()) const;
    vector3d getVector3d(const string& name, const vector3d& defaultValue = vector3d()) const;
    rect getRect(const string& name, const rect& defaultValue = rect()) const;
    string getString(const string& name, const string& defaultValue = string()) const;
    stringw getStringW(const string& name, const stringw& defaultValue = stringw()) const;
    array<stringw> getStringWArray(const string& name) const;
    // The nested set of a "properties" value, or null.
    RefPtr<Properties> getProperties(const string& name) const;
    // The image held by an "atlasTexture" value, or null.
    RefPtr<IAtlasImageResource> getAtlasTexture(const string& name) const;

private:
    struct Entry
    {
        string name;
        PropertyDataRef value;
    };

    // The value under name when it is of the wanted type, else null.
    const CPropertyData* findTyped(const string& name, s32 typeId, PropertyDataRef& holder) const;
    // What a Data value under name holds, or defaultValue.
    template <typename Data>
    typename Data::ValueType getTyped(const string& name, const typename Data::ValueType& defaultValue) const;

    IContentLoader* m_loader;
    array<Entry> m_entries;
    map<string, s32> m_index;
};

} // namespace qe
