/*
 * Writes XML text as little-endian UTF-16 straight to an output file, keeping only the indentation
 * depth and whether text was just written. Each public call builds its own Output on the stack,
 * fills its 1024-byte buffer and flushes it when the call returns, so bytes reach the file in call
 * order. Opening tags raise the depth and closing tags lower it. The text flag lets a closing tag
 * follow text on the same line.
 */
#include "engine/core/xml/XmlWriter.h"

#include "engine/core/io/IOutputFile.h"

namespace qe {

// Collects the bytes of one operation and hands them to the file in few
// writes: little-endian UTF-16 units, whatever the processor's byte order.
class XmlWriter::Output
{
public:
    explicit Output(IOutputFile* file) : m_file(file) {}
    ~Output() { flush(); }
    Output(const Output&) = delete;
    Output& operator=(const Output&) = delete;

    void put(wchar unit)
    {
        // Flushes when fewer than two bytes are free: 512 units fill the 1024 bytes exactly, and
        // the 513th unit first writes those 1024 bytes out.
        if (m_used + 2 > kCapacity)
            flush();
        // Low byte first: u'<' (0x003C) goes out as 0x3C, 0x00 on any processor.
        m_bytes[m_used++] = static_cast<u8>(unit & 0xFF);
        m_bytes[m_used++] = static_cast<u8>(unit >> 8);
    }

    void put(const wchar* text)
    {
        while (*text)
            put(*text++);
    }

    void putAscii(const char* text)
    {
        while (*text)
            put(static_cast<wchar>(*text++));
    }

    void putTabs(s32 count)
    {
        for (s32 i = 0; i < count; ++i)
            put(u'\t');
    }

    void putEscaped(const wchar* text)
    {
        // Quotes are escaped too, so the same routine serves attribute values and element text;
        // carriage return and line feed become numeric references so they survive inside attribute
        // values, and XmlReader decodes all seven entities.
        for (; *text; ++text) {
            switch (*text) {
            case '&':
                putAscii("&amp;");
                break;
            case '<':
                putAscii("&lt;");
                break;
            case '>':
                putAscii("&gt;");
                break;
            case '"':
                putAscii("&quot;");
                break;
            case '\'':
                putAscii("&apos;");
                break;
            case '\r':
                putAscii("&#xD;");
                break;
            case '\n':
                putAscii("&#xA;");
                break;
            default:
                put(*text);
                break;
            }
        }
    }

    void flush()
    {
        if (m_used > 0)
            m_file->write(m_bytes, m_used);
        m_used = 0;
    }

private:
    static constexpr s32 kCapacity = 1024;

    IOutputFile* m_file;
    u8 m_bytes[kCapacity];
    s32 m_used = 0;
};

XmlWriter::XmlWriter(IOutputFile* file) : m_file(file)
{
    if (m_file)
        m_file->addReference();
}

XmlWriter::~XmlWriter()
{
    if (m_file)
        m_file->release();
}

void XmlWriter::writeHeader()
{
    if (!m_file)
        return;
    {
        Output out(m_file);
        out.put(0xFEFF);
        out.putAscii("<?xml version=\"1.0\"?>");
    }
    writeLineBreak();
    m_textWritten = false;
}

void XmlWriter::writeOpeningTag(Output& out, const wchar* name)
{
    out.putTabs(m_depth);
    out.put(u'<');
    out.put(name);
}

void XmlWriter::writeAttribute(Output& out, const wchar* name, const wchar* value)
{
    out.put(u' ');
    out.put(name);
    out.putAscii("=\"");
    out.putEscaped(value);
    out.put(u'"');
}

void XmlWriter::finishOpeningTag(Output& out, bool empty)
{
    // A self-closing tag opens nothing, so only a non-empty tag raises the depth that later tags
    // are indented by.
    if (empty) {
        out.putAscii(" />");
    } else {
        out.put(u'>');
        ++m_depth;
    }
    // Resets the flag so that a closing tag directly after this tag gets indented.
    m_textWritten = false;
}

void XmlWriter::writeElement(const wchar* name, bool empty, const array<stringw>& names,
                             const array<stringw>& values)
{
    if (!m_file || !name)
        return;
    Output out(m_file);
    writeOpeningTag(out, name);
    // Pairs only the indices both arrays have: three names with two values write two attributes.
    const u32 count = names.size() < values.size() ? names.size() : values.size();
    for (u32 i = 0; i < count; ++i)
        writeAttribute(out, names[i].c_str(), values[i].c_str());
    finishOpeningTag(out, empty);
}

void XmlWriter::writeElement(const wchar* name, bool empty, const wchar* name1, const wchar* value1,
                             const wchar* name2, const wchar* value2, const wchar* name3, const wchar* value3,
                             const wchar* name4, const wchar* value4, const wchar* name5, const wchar* value5)
{
    if (!m_file || !name)
        return;
    Output out(m_file);
    writeOpeningTag(out, name);
    const wchar* const pairs[5][2] = {
        {name1, value1}, {name2, value2}, {name3, value3}, {name4, value4}, {name5, value5},
    };
    // Pairs are written in order and a pair with either half null is skipped, so passing name2
    // alone does not shift the later pairs.
    for (const auto& pair : pairs)
        if (pair[0] && pair[1])
            writeAttribute(out, pair[0], pair[1]);
    finishOpeningTag(out, empty);
}

void XmlWriter::writeComment(const wchar* text)
{
    if (!m_file || !text)
        return;
    Output out(m_file);
    out.putAscii("<!--");
    out.putEscaped(text);
    out.putAscii("-->");
    // Counts as text, so a closing tag right after a comment stays on the comment's line.
    m_textWritten = true;
}

void XmlWriter::writeClosingTag(const wchar* name)
{
    if (!m_file || !name)
        return;
    Output out(m_file);
    // Lowers the depth before indenting so the closing tag lines up with its opening tag: after
    // "<a>" opened at depth 0 the depth is 1, and "</a>" gets 0 tabs.
    --m_depth;
    if (!m_textWritten)
        out.putTabs(m_depth);
    out.putAscii("</");
    out.put(name);
    out.put(u'>');
    m_textWritten = false;
}

void XmlWriter::writeText(const wchar* text)
{
    if (!m_file || !text)
        return;
    Output out(m_file);
    out.putEscaped(text);
    m_textWritten = true;
}

void XmlWriter::writeLineBreak()
{
    if (!m_file)
        return;
    Output out(m_file);
    out.putAscii("\r\n");
}

} // namespace qe
