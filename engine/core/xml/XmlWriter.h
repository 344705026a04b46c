#pragma once

// Writes XML as UTF-16LE. The caller places every tag and line break; the
// writer only indents tags by one tab per open element and escapes text and
// attribute values with the entities XmlReader decodes. Names go out as given.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"

namespace qe {

class IOutputFile;

class XmlWriter : public ReferenceCounted
{
public:
    // References file; with a null file nothing is written.
    explicit XmlWriter(IOutputFile* file);
    ~XmlWriter() override;
    XmlWriter(const XmlWriter&) = delete;
    XmlWriter& operator=(const XmlWriter&) = delete;

    // The byte-order mark, "<?xml version="1.0"?>" and a line break: 48 bytes.
    virtual void writeHeader();

    // An opening tag, or "<name ... />" when empty, with names[i] = values[i]
    // for every index both arrays have.
    virtual void writeElement(const wchar* name, bool empty, const array<stringw>& names,
                              const array<stringw>& values);

    // Up to five attribute pairs; a pair with a null half is skipped.
    virtual void writeElement(const wchar* name, bool empty = false, const wchar* name1 = nullptr,
                              const wchar* value1 = nullptr, const wchar* name2 = nullptr,
                              const wchar* value2 = nullptr, const wchar* name3 = nullptr,
                              const wchar* value3 = nullptr, const wchar* name4 = nullptr,
                              const wchar* value4 = nullptr, const wchar* name5 = nullptr,
                              const wchar* value5 = nullptr);

    // "<!--", the escaped text, "-->", with no indentation.
    virtual void writeComment(const wchar* text);

    // Closes the innermost element, indented unless text came just before, so
    // "<a>t</a>" stays on one line.
    virtual void writeClosingTag(const wchar* name);

    // The escaped text.
    virtual void writeText(const wchar* text);

    // "\r\n".
    virtual void writeLineBreak();

    // Open elements; negative after more closing tags than opening ones.
    s32 getDepth() const { return m_depth; }

private:
    class Output;

    void writeOpeningTag(Output& out, const wchar* name);
    void writeAttribute(Output& out, const wchar* name, const wchar* value);
    void finishOpeningTag(Output& out, bool empty);

    IOutputFile* m_file;
    s32 m_depth = 0;
    // Set after text, so the next closing tag is not indented.
    bool m_textWritten = false;
};

} // namespace qe
