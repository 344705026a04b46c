#include "engine/core/xml/XmlReader.h"

#include "engine/core/base/ByteOrder.h"
#include "engine/core/io/IInputFile.h"
#include "engine/core/system/Logger.h"
#include "engine/core/text/NumberText.h"

#include <cstring>
#include <memory>
#include <new>
#include <utility>

namespace qe {

namespace {

// Built on first use, which is the first reader's construction.
array<stringw>& sharedSpecialCharacters()
{
    static array<stringw> table = {
        stringw(u"&amp;"),  stringw(u"<lt;"),   stringw(u">gt;"),  stringw(u"\"quot;"),
        stringw(u"'apos;"), stringw(u"\r#xD;"), stringw(u"\n#xA;"),
    };
    return table;
}

inline bool isWhitespace(wchar unit)
{
    return unit == ' ' || unit == '\t' || unit == '\r' || unit == '\n';
}

// First position in [p, end) holding unit, or end.
inline const wchar* findUnit(const wchar* p, const wchar* end, wchar unit)
{
    while (p < end && *p != unit)
        ++p;
    return p;
}

// First position in [p, end) holding one of two units, or end.
inline const wchar* findEither(const wchar* p, const wchar* end, wchar a, wchar b)
{
    while (p < end && *p != a && *p != b)
        ++p;
    return p;
}

// Replaces the entities of the shared table inside text, in place: the
// decoded text is never longer than the original.
void decodeEntities(stringw& text)
{
    const array<stringw>& table = sharedSpecialCharacters();
    const u32 length = text.size();
    wchar* units = &text[0];
    u32 in = 0;
    u32 out = 0;
    while (in < length) {
        const wchar unit = units[in];
        // An ampersand among the last two characters is kept as it is.
        if (unit == '&' && in + 2 < length) {
            const wchar* rest = units + in + 1;
            const u32 restLength = length - in - 1;
            bool matched = false;
            for (const stringw& entry : table) {
                if (entry.empty())
                    continue;
                const u32 nameLength = entry.size() - 1;
                if (nameLength <= restLength &&
                    std::memcmp(rest, entry.c_str() + 1, nameLength * sizeof(wchar)) == 0) {
                    units[out++] = entry[0];
                    in += 1 + nameLength;
                    matched = true;
                    break;
                }
            }
            if (matched)
                continue;
        }
        units[out++] = unit;
        ++in;
    }
    text.assign(text.c_str(), static_cast<s32>(out));
}

// Copies count units from text into to, decoding entities when the text has
// an ampersand.
void assignDecoded(stringw& to, const wchar* text, u32 count)
{
    to.assign(text, static_cast<s32>(count));
    if (findUnit(text, text + count, '&') != text + count)
        decodeEntities(to);
}

// Optional sign and decimal digits; values beyond the 64-bit range stop at
// its ends. Anything else ends the number.
s64 parseInt64(const wchar* text)
{
    const bool negative = *text == '-';
    if (*text == '-' || *text == '+')
        ++text;
    const u64 limit = negative ? u64(INT64_MAX) + 1 : u64(INT64_MAX);
    u64 value = 0;
    while (*text >= '0' && *text <= '9') {
        const u64 digit = static_cast<u64>(*text - '0');
        if (value > (limit - digit) / 10) {
            value = limit;
            break;
        }
        value = value * 10 + digit;
        ++text;
    }
    return negative ? static_cast<s64>(0 - value) : static_cast<s64>(value);
}

u32 swapU32(u32 value)
{
    return (value >> 24) | ((value >> 8) & 0xFF00u) | ((value << 8) & 0xFF0000u) | (value << 24);
}

// The text of a UTF-32 file after its mark. Units are byte-swapped up to the
// first zero unit when the file is big-endian; every unit keeps its low 16 bits.
void convertUtf32(const u8* bytes, u32 length, bool bigEndian, wchar* text)
{
    bool swapping = bigEndian;
    for (u32 i = 0; i < length; ++i) {
        u32 unit = readU32Le(bytes + i * 4);
        if (swapping) {
            if (unit == 0)
                swapping = false;
            else
                unit = swapU32(unit);
        }
        text[i] = static_cast<wchar>(unit & 0xFFFF);
    }
}

void convertUtf16(const u8* bytes, u32 length, bool bigEndian, wchar* text)
{
    bool swapping = bigEndian;
    for (u32 i = 0; i < length; ++i) {
        wchar unit = static_cast<wchar>(bytes[i * 2] | (bytes[i * 2 + 1] << 8));
        if (swapping) {
            if (unit == 0)
                swapping = false;
            else
                unit = static_cast<wchar>((unit >> 8) | (unit << 8));
        }
        text[i] = unit;
    }
}

// Characters of UTF-8 bytes: every byte that is not a continuation byte.
u32 countUtf8(const u8* bytes, u32 count)
{
    u32 length = 0;
    for (u32 i = 0; i < count; ++i)
        length += (bytes[i] < 0x80 || bytes[i] >= 0xC0) ? 1 : 0;
    return length;
}

// Decodes at each lead byte and skips continuation bytes. Four-byte sequences
// deliberately become "?": the text is UTF-16 without surrogate pairs. The
// caller guarantees two readable bytes past count.
void convertUtf8(const u8* bytes, u32 count, wchar* text)
{
    wchar* out = text;
    for (u32 i = 0; i < count; ++i) {
        const u32 lead = bytes[i];
        if (lead < 0x80)
            *out++ = static_cast<wchar>(lead);
        else if (lead < 0xC0)
            continue;
        else if (lead < 0xE0)
            *out++ = static_cast<wchar>(((lead & 0x1F) << 6) | (bytes[i + 1] & 0x3F));
        else if (lead < 0xF0)
            *out++ = static_cast<wchar>(((lead & 0x0F) << 12) | ((bytes[i + 1] & 0x3F) << 6) | (bytes[i + 2] & 0x3F));
        else
            *out++ = '?';
    }
}

} // namespace

XmlReader::XmlReader()
{
    sharedSpecialCharacters();
}

XmlReader::XmlReader(IInputFile* file)
{
    sharedSpecialCharacters();
    load(file);
}

XmlReader::~XmlReader()
{
    delete[] m_text;
}

void XmlReader::load(IInputFile* file)
{
    if (!file)
        return;
    const s32 size = file->getSize();
    if (size <= 0)
        return;
    if (size > kMaxFileSize) {
        logLine(LogLevel::ERR, "XML file too large to read: ", file->getFileName());
        return;
    }
    // Four zero bytes past the data let the decoders look ahead without checks.
    const u32 padded = static_cast<u32>(size) + 4;
    std::unique_ptr<u8[]> bytes(new (std::nothrow) u8[padded]);
    if (!bytes)
        return;
    const s32 got = file->read(bytes.get(), size);
    if (got <= 0)
        return;
    // Only what was delivered is parsed.
    const u32 count = got < size ? static_cast<u32>(got) : static_cast<u32>(size);
    std::memset(bytes.get() + count, 0, padded - count);
    const u8* b = bytes.get();

    enum class Encoding { Utf32, Utf16, Utf8, Latin1 };
    Encoding encoding = Encoding::Latin1;
    bool bigEndian = false;
    u32 markSize = 0;
    if (count >= 4 && b[0] == 0x00 && b[1] == 0x00 && b[2] == 0xFE && b[3] == 0xFF) {
        encoding = Encoding::Utf32;
        bigEndian = true;
        markSize = 4;
    } else if (count >= 4 && b[0] == 0xFF && b[1] == 0xFE && b[2] == 0x00 && b[3] == 0x00) {
        encoding = Encoding::Utf32;
        markSize = 4;
    } else if (count >= 2 && b[0] == 0xFE && b[1] == 0xFF) {
        encoding = Encoding::Utf16;
        bigEndian = true;
        markSize = 2;
    } else if (count >= 2 && b[0] == 0xFF && b[1] == 0xFE) {
        encoding = Encoding::Utf16;
        markSize = 2;
    } else if (count >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF) {
        encoding = Encoding::Utf8;
        markSize = 3;
    }
    const u8* body = b + markSize;
    const u32 bodySize = count - markSize;

    u32 length = 0;
    switch (encoding) {
    case Encoding::Utf32:
        length = bodySize / 4;
        break;
    case Encoding::Utf16:
        length = bodySize / 2;
        break;
    case Encoding::Utf8:
        length = countUtf8(body, bodySize);
        break;
    case Encoding::Latin1:
        length = bodySize;
        break;
    }
    if (length == 0)
        return;

    wchar* text = new (std::nothrow) wchar[length + 1];
    if (!text)
        return;
    switch (encoding) {
    case Encoding::Utf32:
        convertUtf32(body, length, bigEndian, text);
        break;
    case Encoding::Utf16:
        convertUtf16(body, length, bigEndian, text);
        break;
    case Encoding::Utf8:
        convertUtf8(body, bodySize, text);
        break;
    case Encoding::Latin1:
        for (u32 i = 0; i < length; ++i)
            text[i] = body[i];
        break;
    }
    text[length] = 0;
    m_text = text;
    m_length = length;
    m_cursor = 0;
}

bool XmlReader::read()
{
    if (!m_text || m_cursor >= m_length || m_text[m_cursor] == 0)
        return false;
    return parseNode();
}

bool XmlReader::parseNode()
{
    const wchar* const end = m_text + m_length;
    const wchar* const start = m_text + m_cursor;
    const wchar* const open = findUnit(start, end, '<');
    if (open == end) {
        // Deliberately not reported (see read).
        m_cursor = m_length;
        return false;
    }

    if (open != start) {
        const u32 count = static_cast<u32>(open - start);
        const bool dropped = count < 3 && isWhitespace(start[0]) && (count < 2 || isWhitespace(start[1]));
        if (!dropped) {
            m_nodeType = XmlNodeType::Text;
            assignDecoded(m_nodeName, start, count);
            m_cursor = static_cast<u32>(open - m_text);
            return true;
        }
    }

    // After the "<"; at the end of the text this is the terminating zero.
    const wchar* const p = open + 1;
    if (p < end && *p == '!') {
        if (p + 1 < end && p[1] == '[')
            parseCData(p);
        else
            parseComment(p);
    } else if (p < end && *p == '/') {
        m_nodeType = XmlNodeType::ElementEnd;
        m_emptyElement = false;
        clearAttributes();
        const wchar* const close = findUnit(p + 1, end, '>');
        // An end tag cut off by the end of the text keeps what it has.
        m_nodeName.assign(p + 1, static_cast<s32>(close - (p + 1)));
        moveCursorPast(close);
    } else if (p < end && *p == '?') {
        m_nodeType = XmlNodeType::ProcessingInstruction;
        moveCursorPast(findUnit(p + 1, end, '>'));
    } else {
        parseElement(p);
    }
    return true;
}

void XmlReader::moveCursorPast(const wchar* close)
{
    const wchar* const end = m_text + m_length;
    m_cursor = close < end ? static_cast<u32>(close + 1 - m_text) : m_length;
}

void XmlReader::parseCData(const wchar* bang)
{
    const wchar* const end = m_text + m_length;
    m_nodeType = XmlNodeType::CData;
    // "![CDATA[" is eight characters; only its "[" was tested.
    const wchar* const content = end - bang > 8 ? bang + 8 : end;
    const wchar* close = content;
    while (end - close >= 3 && !(close[0] == ']' && close[1] == ']' && close[2] == '>'))
        ++close;
    if (end - close < 3) {
        m_nodeName.assign(nullptr);
        m_cursor = m_length;
        return;
    }
    m_nodeName.assign(content, static_cast<s32>(close - content));
    m_cursor = static_cast<u32>(close + 3 - m_text);
}

void XmlReader::parseComment(const wchar* bang)
{
    const wchar* const end = m_text + m_length;
    m_nodeType = XmlNodeType::Comment;
    // Nested "<" and ">" balance, so a declaration with an internal subset
    // ends at its own closing ">".
    s32 depth = 1;
    const wchar* close = bang + 1;
    for (; close < end; ++close) {
        if (*close == '<')
            ++depth;
        else if (*close == '>' && --depth == 0)
            break;
    }
    if (close == end) {
        m_nodeName.assign(nullptr);
        m_cursor = m_length;
        return;
    }
    // Between the two characters after "!" and the two before ">": the
    // inside of "<!--" and "-->". Markup closed sooner has no text.
    const wchar* const textStart = bang + 3;
    const wchar* const textEnd = close - 2;
    if (textEnd > textStart)
        m_nodeName.assign(textStart, static_cast<s32>(textEnd - textStart));
    else
        m_nodeName.assign(nullptr);
    m_cursor = static_cast<u32>(close + 1 - m_text);
}

void XmlReader::parseElement(const wchar* p)
{
    const wchar* const end = m_text + m_length;
    m_nodeType = XmlNodeType::Element;
    m_emptyElement = false;
    clearAttributes();

    const wchar* const nameStart = p;
    while (p < end && !isWhitespace(*p) && *p != '>')
        ++p;
    const wchar* nameEnd = p;

    while (p < end && *p != '>') {
        if (isWhitespace(*p)) {
            ++p;
            continue;
        }
        if (*p == '/') {
            m_emptyElement = true;
            ++p;
            break;
        }
        const wchar* const attributeName = p;
        while (p < end && !isWhitespace(*p) && *p != '=')
            ++p;
        const wchar* const attributeNameEnd = p;
        if (p == end)
            break;
        // One character after the name, normally the "=".
        ++p;
        p = findEither(p, end, '"', '\'');
        if (p == end)
            break;
        const wchar quote = *p++;
        const wchar* const value = p;
        p = findUnit(p, end, quote);
        if (p == end)
            break;
        XmlAttribute& attribute = appendAttribute();
        attribute.name.assign(attributeName, static_cast<s32>(attributeNameEnd - attributeName));
        assignDecoded(attribute.value, value, static_cast<u32>(p - value));
        ++p;
    }

    // After a "/" the tag still ends at its ">".
    p = findUnit(p, end, '>');
    if (p == end) {
        // Cut off by the end of the text: the name stays as it was.
        m_cursor = m_length;
        return;
    }
    // "<a/>": the slash was read as part of the name.
    if (nameEnd > nameStart && nameEnd[-1] == '/') {
        --nameEnd;
        m_emptyElement = true;
    }
    m_nodeName.assign(nameStart, static_cast<s32>(nameEnd - nameStart));
    m_cursor = static_cast<u32>(p + 1 - m_text);
}

void XmlReader::clearAttributes()
{
    const u32 count = m_attributes.size();
    for (u32 i = 0; i < count; ++i) {
        m_spareAttributes[i].name = std::move(m_attributes[i].name);
        m_spareAttributes[i].value = std::move(m_attributes[i].value);
    }
    // Erasing from the back keeps the array's storage.
    while (!m_attributes.empty())
        m_attributes.erase(m_attributes.size() - 1);
}

XmlAttribute& XmlReader::appendAttribute()
{
    const u32 index = m_attributes.size();
    if (m_spareAttributes.size() <= index)
        m_spareAttributes.push_back(XmlAttribute());
    m_attributes.push_back(XmlAttribute());
    XmlAttribute& attribute = m_attributes.getLast();
    attribute.name = std::move(m_spareAttributes[index].name);
    attribute.value = std::move(m_spareAttributes[index].value);
    return attribute;
}

const XmlAttribute* XmlReader::findAttribute(const stringw& name) const
{
    if (name.empty())
        return nullptr;
    for (const XmlAttribute& attribute : m_attributes)
        if (attribute.name == name)
            return &attribute;
    return nullptr;
}

bool XmlReader::isEmptyElement() const
{
    return m_emptyElement;
}

XmlNodeType XmlReader::getNodeType() const
{
    return m_nodeType;
}

const stringw& XmlReader::getNodeName() const
{
    return m_nodeName;
}

const stringw& XmlReader::getNodeText() const
{
    return m_nodeName;
}

u32 XmlReader::getAttributeCount() const
{
    return m_attributes.size();
}

const array<XmlAttribute>& XmlReader::getAttributes() const
{
    return m_attributes;
}

const stringw& XmlReader::getAttributeName(u32 index) const
{
    return index < m_attributes.size() ? m_attributes[index].name : emptyStringw();
}

const stringw& XmlReader::getAttributeValue(const stringw& name) const
{
    const XmlAttribute* attribute = findAttribute(name);
    return attribute ? attribute->value : emptyStringw();
}

const stringw& XmlReader::getAttributeValue(u32 index) const
{
    return index < m_attributes.size() ? m_attributes[index].value : emptyStringw();
}

s32 XmlReader::getAttributeAsInt(u32 index, s32 defaultValue) const
{
    return index < m_attributes.size() ? parseIntW(m_attributes[index].value.c_str()) : defaultValue;
}

s32 XmlReader::getAttributeAsInt(const stringw& name, s32 defaultValue) const
{
    const XmlAttribute* attribute = findAttribute(name);
    return attribute ? parseIntW(attribute->value.c_str()) : defaultValue;
}

s64 XmlReader::getAttributeAsInt64(u32 index, s64 defaultValue) const
{
    return index < m_attributes.size() ? parseInt64(m_attributes[index].value.c_str()) : defaultValue;
}

s64 XmlReader::getAttributeAsInt64(const stringw& name, s64 defaultValue) const
{
    const XmlAttribute* attribute = findAttribute(name);
    return attribute ? parseInt64(attribute->value.c_str()) : defaultValue;
}

f32 XmlReader::getAttributeAsFloat(u32 index, f32 defaultValue) const
{
    return index < m_attributes.size() ? parseFloatW(m_attributes[index].value.c_str()) : defaultValue;
}

f32 XmlReader::getAttributeAsFloat(const stringw& name, f32 defaultValue) const
{
    const XmlAttribute* attribute = findAttribute(name);
    return attribute ? parseFloatW(attribute->value.c_str()) : defaultValue;
}

const array<stringw>& XmlReader::getSpecialCharacters() const
{
    return sharedSpecialCharacters();
}

void XmlReader::addSpecialCharacter(const stringw& entry)
{
    sharedSpecialCharacters().push_back(entry);
}

} // namespace qe
