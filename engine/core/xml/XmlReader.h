#pragma once

// The pull reader through which every XML file is read. It takes the whole
// file at once, converts it to UTF-16 and then hands out one node per read:
// elements, element ends, text, comments, CDATA sections and processing
// instructions. It is forgiving: it reports no errors, malformed markup
// yields whatever nodes the scanning rules produce, and callers check node
// types and names. It parses forward only.
//
// Encodings are told by the byte-order mark: UTF-32 and UTF-16 of either byte
// order (UTF-32 keeps the low 16 bits of each unit) and UTF-8. Without a mark
// every byte is one ISO 8859-1 character, so UTF-8 without a mark is not
// decoded.
//
// Text nodes and attribute values have the entities of the shared
// special-character table decoded ("&amp;" "&lt;" "&gt;" "&quot;" "&apos;"
// "&#xD;" "&#xA;" and any added later); other numeric references stay as
// written. Whitespace of fewer than three characters between markup is
// dropped; longer runs are Text nodes.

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

    // Reads the whole of file from its current position; keeps no reference
    // to it. A null, empty, unreadable or too large file gives an empty reader.
    explicit XmlReader(IInputFile* file);

    ~XmlReader() override;
    XmlReader(const XmlReader&) = delete;
    XmlReader& operator=(const XmlReader&) = delete;

    // Advances to the next node; false when no markup is left (text after the
    // last markup is never reported).
    virtual bool read();

    // The current element was closed in its own tag ("<a/>").
    virtual bool isEmptyElement() const;

    virtual XmlNodeType getNodeType() const;

    // The element or element-end name, or the text of a Text, Comment or
    // CData node. Strings returned by reference stay valid until the next read.
    virtual const stringw& getNodeName() const;
    virtual const stringw& getNodeText() const;

    virtual u32 getAttributeCount() const;
    virtual const array<XmlAttribute>& getAttributes() const;

    // The shared empty string for an index at or past the count.
    virtual const stringw& getAttributeName(u32 index) const;

    // The value of the first attribute of exactly this name (case-sensitive);
    // the shared empty string when none has it or the name is empty.
    virtual const stringw& getAttributeValue(const stringw& name) const;
    virtual const stringw& getAttributeValue(u32 index) const;

    // The typed getters answer the default when the attribute does not
    // exist; text that is not a number gives 0. The 32-bit form saturates at
    // 2147483647 before the sign is applied; the 64-bit form takes an
    // optional "+" or "-" and decimal digits and saturates at the ends of the
    // 64-bit range.
    virtual s32 getAttributeAsInt(u32 index, s32 defaultValue) const;
    virtual s32 getAttributeAsInt(const stringw& name, s32 defaultValue) const;
    virtual s64 getAttributeAsInt64(u32 index, s64 defaultValue) const;
    virtual s64 getAttributeAsInt64(const stringw& name, s64 defaultValue) const;
    virtual f32 getAttributeAsFloat(u32 index, f32 defaultValue) const;
    virtual f32 getAttributeAsFloat(const stringw& name, f32 defaultValue) const;

    // The table shared by all readers of the process: each entry is the
    // replacement character followed by the entity name that follows the
    // ampersand ("&amp;" is the entry "&amp;" with '&' first).
    virtual const array<stringw>& getSpecialCharacters() const;

    // Appends an entry to the shared table; every reader, existing ones
    // included, decodes it from then on. An entry with no replacement
    // character is never matched.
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
