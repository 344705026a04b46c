#pragma once

// Properties: the engine's ordered set of named property values. Entries keep
// the order they were added in, which is the order they are written in; a
// name index leads from a name to its entry. A name normally occurs once, but
// add can append a second entry under a name already present: the index then
// leads to the newest, and the older one stays in place, is still written and
// is reachable only by position. Names are 8-bit and case-sensitive.
//
// Typed reading follows one rule: a getter uses the stored value only when it
// is of the wanted type, and answers its default otherwise (absent name, no
// value, another type).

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

class Properties : public ReferenceCounted
{
public:
    // An empty set. loader (not counted, may be null) is handed to the values
    // read from XML, so that resource values can load.
    explicit Properties(IContentLoader* loader = nullptr);
    ~Properties() override;
    Properties(const Properties&) = delete;
    Properties& operator=(const Properties&) = delete;

    IContentLoader* getContentLoader() const { return m_loader; }
    void setContentLoader(IContentLoader* loader) { m_loader = loader; }

    u32 getCount() const { return m_entries.size(); }

    // The value the name index leads to; none when the name is absent or its
    // entry holds none.
    PropertyDataRef get(const string& name) const;

    // Position of the entry the name leads to; -1 when absent.
    s32 indexOf(const string& name) const;

    // By position; none (the empty name) past the end.
    PropertyDataRef getAt(u32 position) const;
    const string& getNameAt(u32 position) const;

    // Replaces the value at position; nothing past the end.
    void setAt(u32 position, const PropertyDataRef& value);

    // Replaces the value of the entry the name leads to, or adds an entry
    // when the name is absent. Setting the value already held changes nothing.
    void set(const string& name, const PropertyDataRef& value);

    // Appends an entry (value may be none) and makes the name lead to it.
    void add(const string& name, const PropertyDataRef& value);

    // Adds each entry of other, in other's order, whose name is absent here;
    // the value objects are shared, not copied.
    void merge(const Properties& other);

    // A deep copy: every value cloned, the same loader.
    RefPtr<Properties> clone() const;

    // Releases every value; no entries remain.
    void clear();

    // Replaces the contents from an XML element. With checkName the reader
    // must stand on an element of that name (else false, the set left empty);
    // without it the caller has placed the reader on the element. An empty
    // elementName means "Properties". Each child element is read by
    // readItemFromXml; reading ends at the element's end or the end of the
    // document. False only without a reader or for a wrong element name.
    bool readFromXml(XmlReader* reader, bool checkName, const stringw& elementName);

    // Reads the child element the reader stands on: its name is the type
    // name, its attribute "Name" the entry name. A type the registry does
    // not know adds an entry holding none; an empty entry name drops the value.
    void readItemFromXml(XmlReader* reader);

    // Writes every entry whose value is not none, each followed by a line
    // break; with wrap, inside an element of the given name ("Properties"
    // when empty). False only without a writer.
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

    // Typed getters.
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
    // The image of an "atlasTexture" value, or null.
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
