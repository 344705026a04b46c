#pragma once

// Writes XML as UTF-16 little-endian text to an output file. It is thin:
// callers open and close elements, give attributes with the opening tag and
// decide where line breaks go (none is written implicitly); the writer adds
// one tab of indentation per open element before a tag and escapes text and
// attribute values (& < > " ' CR LF become "&amp;" "&lt;" "&gt;" "&quot;"
// "&apos;" "&#xD;" "&#xA;"). Names are written as given.

#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/base/Types.h"
#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"

namespace qe {

class IOutputFile;

class XmlWriter : public ReferenceCounted
{
public:
    // Takes a reference of its own on file. A null file gives a writer that
    // writes nothing.
    explicit XmlWriter(IOutputFile* file);
    ~XmlWriter() override;
    XmlWriter(const XmlWriter&) = delete;
    XmlWriter& operator=(const XmlWriter&) = delete;

    // The byte-order mark, "<?xml version="1.0"?>" and a line break: 48 bytes.
    virtual void writeHeader();

    // An opening tag, or an empty one ("<name ... />") when empty is true,
    // with the attributes names[i] = values[i] for i below the smaller count.
    virtual void writeElement(const wchar* name, bool empty, const array<stringw>& names,
                              const array<stringw>& values);

    // The same with up to five attributes; a pair with a null name or value
    // is left out.
    virtual void writeElement(const wchar* name, bool empty = false, const wchar* name1 = nullptr,
                              const wchar* value1 = nullptr, const wchar* name2 = nullptr,
                              const wchar* value2 = nullptr, const wchar* name3 = nullptr,
                              const wchar* value3 = nullptr, const wchar* name4 = nullptr,
                              const wchar* value4 = nullptr, const wchar* name5 = nullptr,
                              const wchar* value5 = nullptr);

    // "<!--", the escaped text, "-->", with no indentation.
    virtual void writeComment(const wchar* text);

    // The closing tag of the innermost open element. It is indented unless
    // text came just before it, so "<a>t</a>" stays on one line.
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
    // The last thing written was text; a closing tag then gets no indentation.
    bool m_textWritten = false;
};

} // namespace qe
