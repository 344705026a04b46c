/*
 * Keeps phrases in a map by tag and expands text with two scanners. translate swaps each %Tag%
 * span for its lookup result, and format fills up to four #p places of a looked-up phrase in
 * order. load passes each texts or old-style Dictionary container to a reader that calls
 * setPhrase, so later entries overwrite earlier ones.
 */
#include "engine/core/text/Dictionary.h"

#include "engine/core/xml/XmlReader.h"

namespace qe {

namespace {

// Appends count units starting at from; a zero count builds no piece.
void appendRange(stringw& to, const wchar* from, u32 count)
{
    if (count == 0)
        return;
    stringw piece;
    piece.assign(from, static_cast<s32>(count));
    to.append(piece);
}

bool isElement(const XmlReader& reader, const wchar* name)
{
    return reader.getNodeType() == XmlNodeType::Element && reader.getNodeName() == name;
}

bool isElementEnd(const XmlReader& reader, const wchar* name)
{
    return reader.getNodeType() == XmlNodeType::ElementEnd && reader.getNodeName() == name;
}

} // namespace

Dictionary::Dictionary() = default;

Dictionary::~Dictionary() = default;

stringw Dictionary::translate(const stringw& text) const
{
    const u32 length = text.size();
    if (length < 2)
        return text;
    const wchar* const units = text.c_str();
    stringw result;
    u32 copyStart = 0;
    u32 i = 0;
    // Stops one unit short of the end, as a tag needs a unit after its '%'. A trailing '%' is
    // copied by the final append, so "50%" stays "50%".
    while (i + 1 < length) {
        if (units[i] != '%') {
            ++i;
            continue;
        }
        if (units[i + 1] == '%') {
            // "%%" is one percent sign: the first is copied, the second skipped.
            appendRange(result, units + copyStart, i + 1 - copyStart);
            i += 2;
            copyStart = i;
            continue;
        }
        appendRange(result, units + copyStart, i - copyStart);
        u32 close = i + 1;
        while (close < length && units[close] != '%')
            ++close;
        if (close == length) {
            // Never closed: the rest of the text is dropped.
            copyStart = length;
            break;
        }
        stringw tag;
        tag.assign(units + i + 1, static_cast<s32>(close - i - 1));
        // The wide tag becomes a narrow key. For example, "Say %Yes%!" looks up "Yes", and
        // scanning resumes after the closing '%'.
        result.append(lookup(string(tag)));
        i = close + 1;
        copyStart = i;
    }
    // Copies what follows the last handled span; after an unclosed '%' copyStart equals length, so
    // nothing is added.
    appendRange(result, units + copyStart, length - copyStart);
    return result;
}

stringw Dictionary::lookup(const string& tag) const
{
    if (const stringw* phrase = m_phrases.findValue(tag))
        return *phrase;
    // For example, an unknown tag "Foo" comes back as "%Foo%".
    stringw shown(u"%");
    shown.append(tag.c_str());
    shown.append(u"%");
    return shown;
}

stringw Dictionary::format(const string& tag, const stringw& argument1, const stringw& argument2,
                           const stringw& argument3, const stringw& argument4) const
{
    stringw phrase = lookup(tag);
    const u32 length = phrase.size();
    if (length < 2)
        return phrase;
    const stringw* const arguments[] = {&argument1, &argument2, &argument3, &argument4};
    const wchar* const units = phrase.c_str();
    stringw result;
    u32 copyStart = 0;
    u32 used = 0;
    u32 i = 0;
    // After the fourth argument scanning stops, and the rest, further #p included, goes over
    // unchanged in the final append.
    while (i + 1 < length && used < 4) {
        if (units[i] == '#' && (units[i + 1] == 'p' || units[i + 1] == 'P')) {
            appendRange(result, units + copyStart, i - copyStart);
            // For example, "#p of #P" with "1" and "9" gives "1 of 9"; an argument not passed is
            // empty.
            result.append(*arguments[used++]);
            i += 2;
            copyStart = i;
        } else {
            ++i;
        }
    }
    appendRange(result, units + copyStart, length - copyStart);
    return result;
}

void Dictionary::setPhrase(const string& tag, const stringw& phrase)
{
    m_phrases[tag] = phrase;
}

bool Dictionary::load(XmlReader* reader)
{
    if (!reader)
        return false;
    // Each recognized container's reader consumes up to its end element or the document's end,
    // then this loop carries on, so several containers merge.
    while (reader->read()) {
        // An empty container has no end element to read up to.
        if (reader->isEmptyElement())
            continue;
        if (isElement(*reader, u"Dictionary"))
            readOlderForm(*reader);
        else if (isElement(*reader, u"texts"))
            readTexts(*reader);
    }
    return true;
}

void Dictionary::readTexts(XmlReader& reader)
{
    while (reader.read()) {
        if (isElementEnd(reader, u"texts"))
            return;
        if (isElement(reader, u"phrase"))
            setPhrase(string(reader.getAttributeValue(u"tag")), reader.getAttributeValue(u"text"));
    }
}

void Dictionary::readOlderForm(XmlReader& reader)
{
    // The "s" element whose text is awaited.
    string tag;
    // Set between an "s" start and its first text or end, so only that first text node becomes the
    // phrase.
    bool open = false;
    while (reader.read()) {
        switch (reader.getNodeType()) {
        case XmlNodeType::Element:
            if (reader.getNodeName() == u"s") {
                const stringw& name = reader.getAttributeValue(u"n");
                if (name.empty())
                    break;
                if (reader.isEmptyElement()) {
                    // "<s n=.../>" has no end element: its phrase is empty now.
                    setPhrase(string(name), stringw());
                    open = false;
                } else {
                    tag = string(name);
                    open = true;
                }
            }
            break;
        case XmlNodeType::Text:
            if (open) {
                setPhrase(tag, reader.getNodeText());
                open = false;
            }
            break;
        case XmlNodeType::ElementEnd:
            if (reader.getNodeName() == u"Dictionary")
                return;
            // An "s" closed with no text inside gets an empty phrase.
            if (open && reader.getNodeName() == u"s") {
                setPhrase(tag, stringw());
                open = false;
            }
            break;
        default:
            break;
        }
    }
}

void Dictionary::clear()
{
    m_phrases.clear();
}

} // namespace qe
