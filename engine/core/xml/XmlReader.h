#pragma once

// The forward-only pull reader every XML file goes through. It loads the
// whole file as UTF-16 and hands out one node per read. It never reports
// errors: broken markup gives whatever nodes the scanner finds, so callers
// check node types and names.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"

namespace qe {

class IInputFile;

enum class XmlNodeType : s32
{
    None = 0, // before the first node
    Element = 1,
    ElementEnd = 2,
    Text = 3,
    Comment = 4,
    CData = 5,
    ProcessingInstruction = 6,
};

struct XmlAttribute
{
    stringw name;
    stringw value;

    bool operator==(const XmlAttribute& other) const { return name == other.name && value == other.value; }
};

class XmlReader : public ReferenceCounted
{
public:
    // Files larger than this are refused (logged, the reader stays empty).
    static constexpr s32 kMaxFileSize = 64 * 1024 * 1024;

    // A reader with no text: the first read returns false.
    XmlReader();

    // Reads the rest of file now and keeps no reference to it. A byte-order
    // mark selects UTF-32, UTF-16 or UTF-8; without one every byte is
    // deliberately one Latin-1 character, as existing data files expect. A
    // null, empty, unreadable or too large file gives an empty reader.
    explicit XmlReader(IInputFile* file);

    ~XmlReader() override;
    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    // Moves on one node; false once no markup is left. Deliberately, trailing
    // text after the last tag is not reported and whitespace shorter than
    // three units between tags is dropped: loaders expect those node sequences.
    virtual bool read();

    // True for a self-closing tag ("<a/>").
    virtual bool isEmptyElement() const;

    virtual XmlNodeType getNodeType() const;

    // Name of an element or element end; text of a Text, Comment or CData
    // node. Both references stay valid until the next read.
    virtual const stringw& getNodeName() const;
    virtual const stringw& getNodeText() const;

    virtual u32 getAttributeCount() const;
    virtual const array<XmlAttribute>& getAttributes() const;

    // The shared empty string when index is out of range.
    virtual const stringw& getAttributeName(u32 index) const;

    // The first attribute named exactly name; the shared empty string when
    // there is none.
    virtual const stringw& getAttributeValue(const stringw& name) const;
    virtual const stringw& getAttributeValue(u32 index) const;

    // defaultValue when the attribute is missing, 0 for text that is no
    // number. The 32-bit form reads like parseInt; the 64-bit form clamps at
    // both ends of its range.
    virtual s32 getAttributeAsInt(u32 index, s32 defaultValue) const;
    virtual s32 getAttributeAsInt(const stringw& name, s32 defaultValue) const;
    virtual s64 getAttributeAsInt64(u32 index, s64 defaultValue) const;
    virtual s64 getAttributeAsInt64(const stringw& name, s64 defaultValue) const;
    virtual f32 getAttributeAsFloat(u32 index, f32 defaultValue) const;
    virtual f32 getAttributeAsFloat(const stringw& name, f32 defaultValue) const;

    // The entities decoded in text and attribute values, shared by every
    // reader: "&amp;", "&lt;", "&gt;", "&quot;", "&apos;", "&#xD;", "&#xA;"
    // and any added. An entry is the character, then the name after the "&".
    // Other numeric references stay as written.
    virtual const array<stringw>& getSpecialCharacters() const;

    // Every reader, existing ones too, decodes the entry from now on. An empty
    // entry never matches.
    virtual void addSpecialCharacter(const stringw& entry);

private:
    void load(IInputFile* file);
    // Parses the node at the cursor; false when only text was left.
    bool parseNode();
    // Each starts just after the "<".
    void parseCData(const wchar* bang);
    void parseComment(const wchar* bang);
    void parseElement(const wchar* p);
    // Just past close, or to the end of the text when close is the end.
    void moveCursorPast(const wchar* close);
    void clearAttributes();
    XmlAttribute& appendAttribute();
    const XmlAttribute* findAttribute(const stringw& name) const;

    // The whole text plus a terminating zero; null when empty.
    wchar* m_text = nullptr;
    u32 m_length = 0;
    u32 m_cursor = 0;

    XmlNodeType m_nodeType = XmlNodeType::None;
    stringw m_nodeName;
    bool m_emptyElement = false;
    array<XmlAttribute> m_attributes;
    // Strings of attributes already cleared, kept so that later elements
    // reuse their blocks instead of allocating afresh.
    array<XmlAttribute> m_spareAttributes;
};

} // namespace qe
