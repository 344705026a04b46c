/*
 * Tests XmlReader by building readers over in-memory byte strings, stepping through nodes with
 * read() and comparing a one-line description of each node against an expected list. readerOver
 * wraps raw bytes in a BufferReadFile, and describe and readAll flatten a reader's nodes into
 * strings. utf16 and utf32 build byte-order-marked inputs, and ScriptedFile controls the size a
 * file reports apart from the bytes it hands over. The cases cover empty elements, attributes,
 * whitespace dropping, CDATA, comments, processing instructions, entity decoding, encodings,
 * truncated input, typed getters, the file size limit and an indented document.
 */
#include "engine/core/xml/XmlReader.h"

#include "engine/core/io/BufferReadFile.h"
#include "engine/core/io/IInputFile.h"
#include "engine/core/text/Utf8.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace qe {
namespace {

// Copies the bytes into a fresh heap block and wraps it in a BufferReadFile named "test.xml". The
// test then drops its own reference to that file. The ScriptedFile tests show the reader does all
// its reading in its constructor, so the returned reader still works after the file is released.
RefPtr<XmlReader> readerOver(std::string_view bytes)
{
    u8* block = new u8[bytes.size() + 1];
    std::memcpy(block, bytes.data(), bytes.size());
    IInputFile* file = new BufferReadFile(block, static_cast<s32>(bytes.size()), stringw(u"test.xml"), true);
    XmlReader* reader = new XmlReader(file);
    // The reader keeps no reference to its file.
    EXPECT_EQ(file->getReferenceCount(), 1);
    file->release();
    // adopt takes over the single reference made by new without adding another, so the RefPtr is
    // the reader's only owner.
    return RefPtr<XmlReader>::adopt(reader);
}

// Gives the node text as a std::string, so that it compares with plain literals and prints
// readably in gtest messages.
std::string utf8(const stringw& text)
{
    const string bytes = toUtf8(text);
    return std::string(bytes.c_str(), bytes.size());
}

// Copies with an explicit length, so the whole view is taken rather than stopping at a terminator.
stringw wide(std::u16string_view text)
{
    stringw result;
    result.assign(text.data(), static_cast<s32>(text.size()));
    return result;
}

// One line per node: "E name" (or "E/ name" when closed in its own tag),
// "/ name", "T text", "C text", "D text", "P".
std::string describe(const XmlReader& reader)
{
    // For Text, Comment and CData nodes the node name holds the node's content, which is why "T
    // two" in the indented document shows the text itself.
    const std::string name = utf8(reader.getNodeName());
    switch (reader.getNodeType()) {
    case XmlNodeType::Element:
        return (reader.isEmptyElement() ? "E/ " : "E ") + name;
    case XmlNodeType::ElementEnd:
        return "/ " + name;
    case XmlNodeType::Text:
        return "T " + name;
    case XmlNodeType::Comment:
        return "C " + name;
    case XmlNodeType::CData:
        return "D " + name;
    // A processing instruction prints no name, because it leaves the name of the previous node in
    // place.
    case XmlNodeType::ProcessingInstruction:
        return "P";
    case XmlNodeType::None:
        return "None";
    }
    // Reached only if getNodeType returns a value outside the enumerators listed above.
    return "?";
}

std::vector<std::string> readAll(XmlReader& reader)
{
    std::vector<std::string> nodes;
    // A reader that never stops must not hang the test.
    for (int guard = 0; guard < 1000 && reader.read(); ++guard)
        nodes.push_back(describe(reader));
    return nodes;
}

std::vector<std::string> readAll(std::string_view bytes)
{
    // The temporary RefPtr lives until the end of the full expression, so the reader stays alive
    // for the whole of readAll.
    return readAll(*readerOver(bytes));
}

using Nodes = std::vector<std::string>;

// Writes the mark FF FE (little-endian) or FE FF (big-endian), then each code unit in that order;
// '<' (0x003C) becomes 3C 00 little-endian or 00 3C big-endian.
std::string utf16(std::u16string_view text, bool bigEndian)
{
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF);
        const char high = static_cast<char>(unit >> 8);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
}

std::string utf32(std::u32string_view text, bool bigEndian)
{
    // The length is given explicitly because the big-endian mark begins with zero bytes, at which
    // the C-string constructor would stop.
    std::string bytes = bigEndian ? std::string("\0\0\xFE\xFF", 4) : std::string("\xFF\xFE\0\0", 4);
    for (char32_t unit : text) {
        for (int i = 0; i < 4; ++i) {
            // Big-endian starts at shift 24, so U+20AC becomes 00 00 20 AC; little-endian starts
            // at shift 0, giving AC 20 00 00.
            const int shift = bigEndian ? (3 - i) * 8 : i * 8;
            bytes += static_cast<char>((unit >> shift) & 0xFF);
        }
    }
    return bytes;
}

TEST(XmlReaderTest, ElementClosedInItsOwnTagIsOneEmptyElement)
{
    RefPtr<XmlReader> reader = readerOver("<a/>");
    // Before the first read the reader sits on no node.
    EXPECT_EQ(reader->getNodeType(), XmlNodeType::None);
    ASSERT_TRUE(reader->read());
    EXPECT_EQ(reader->getNodeType(), XmlNodeType::Element);
    EXPECT_EQ(reader->getNodeName(), u"a");
    EXPECT_TRUE(reader->isEmptyElement());
    EXPECT_EQ(reader->getAttributeCount(), 0u);
    EXPECT_FALSE(reader->read());
    // After the end, further reads keep returning false.
    EXPECT_FALSE(reader->read());
}

TEST(XmlReaderTest, EmptyElementForms)
{
    // A space before the slash still marks the element as empty.
    EXPECT_EQ(readAll("<a />"), (Nodes{"E/ a"}));
    EXPECT_EQ(readAll("<a b=\"1\"/>"), (Nodes{"E/ a"}));
    EXPECT_EQ(readAll("<a b=\"1\" />"), (Nodes{"E/ a"}));
    EXPECT_EQ(readAll("<a></a>"), (Nodes{"E a", "/ a"}));
    // The flag belongs to the element: an end tag clears it.
    EXPECT_EQ(readAll("<r><a/></r>"), (Nodes{"E r", "E/ a", "/ r"}));
}

TEST(XmlReaderTest, SingleQuotedAttributeWithSpacesAroundEquals)
{
    // Spaces around "=", single quotes and an entity in the value are all accepted; the value
    // comes back decoded.
    RefPtr<XmlReader> reader = readerOver("<a b = 'x &amp; y'>text</a>");
    ASSERT_TRUE(reader->read());
    EXPECT_EQ(reader->getNodeName(), u"a");
    EXPECT_FALSE(reader->isEmptyElement());
    ASSERT_EQ(reader->getAttributeCount(), 1u);
    EXPECT_EQ(reader->getAttributeName(0), u"b");
    EXPECT_EQ(reader->getAttributeValue(0), u"x & y");
    EXPECT_EQ(reader->getAttributeValue(u"b"), u"x & y");
    ASSERT_TRUE(reader->read());
    EXPECT_EQ(reader->getNodeType(), XmlNodeType::Text);
    EXPECT_EQ(reader->getNodeText(), u"text");
    ASSERT_TRUE(reader->read());
    EXPECT_EQ(reader->getNodeType(), XmlNodeType::ElementEnd);
    EXPECT_EQ(reader->getNodeName(), u"a");
    // An end tag carries no attributes, so the start tag's attribute is no longer reported.
    EXPECT_EQ(reader->getAttributeCount(), 0u);
    EXPECT_FALSE(reader->read());
}

TEST(XmlReaderTest, AttributesInDocumentOrder)
{
    // Tab, CR LF and space all separate attributes, and each quote kind may hold the other kind
    // inside its value.
    RefPtr<XmlReader> reader = readerOver("<a one=\"1\"\ttwo='2'\r\nthree=\"a'b\" four='a\"b'>");
    ASSERT_TRUE(reader->read());
    const array<XmlAttribute>& attributes = reader->getAttributes();
    ASSERT_EQ(attributes.size(), 4u);
    EXPECT_EQ(attributes[0], (XmlAttribute{stringw(u"one"), stringw(u"1")}));
    EXPECT_EQ(attributes[1], (XmlAttribute{stringw(u"two"), stringw(u"2")}));
    EXPECT_EQ(attributes[2], (XmlAttribute{stringw(u"three"), stringw(u"a'b")}));
    EXPECT_EQ(attributes[3], (XmlAttribute{stringw(u"four"), stringw(u"a\"b")}));
}

TEST(XmlReaderTest, AttributesOfEachElementAreItsOwn)
{
    // Long values live on the heap; reused strings must not leak old text.
    RefPtr<XmlReader> reader = readerOver("<a first=\"a rather long first value\" second=\"another long value here\""
                                          " third=\"third long value, longer than the others\">"
                                          "<b x=\"short\"/>"
                                          "<c p=\"p\" q=\"a rather long q value\" r=\"r\"/>");
    ASSERT_TRUE(reader->read());
    EXPECT_EQ(reader->getAttributeCount(), 3u);
    EXPECT_EQ(reader->getAttributeValue(u"third"), u"third long value, longer than the others");
    ASSERT_TRUE(reader->read());
    ASSERT_EQ(reader->getAttributeCount(), 1u);
    EXPECT_EQ(reader->getAttributeName(0), u"x");
    EXPECT_EQ(reader->getAttributeValue(0), u"short");
    // A name from the previous element is not found; a missing name gives an empty string.
    EXPECT_EQ(reader->getAttributeValue(u"first"), u"");
    ASSERT_TRUE(reader->read());
    ASSERT_EQ(reader->getAttributeCount(), 3u);
    EXPECT_EQ(reader->getAttributeValue(u"p"), u"p");
    EXPECT_EQ(reader->getAttributeValue(u"q"), u"a rather long q value");
    EXPECT_EQ(reader->getAttributeValue(u"r"), u"r");
}

TEST(XmlReaderTest, ShortWhitespaceBetweenMarkupIsDropped)
{
    struct Case
    {
        const char* between;
        bool reported;
    };
    // Text made only of whitespace and at most two characters long is dropped. Three whitespace
    // characters, or any text containing a non-whitespace character, is reported unchanged: "\r\n"
    // is dropped but "\r\n\t" is kept.
    const Case cases[] = {
        {" ", false},     {"\t", false},   {"\r\n", false}, {"\n\n", false},   {" \t", false},
        {"\r\n\t", true}, {"   ", true},   {"\n\t\t\t", true}, {"x", true},     {"xy", true},
        {" x", true},     {"x ", true},
    };
    for (const Case& c : cases) {
        const std::string between = c.between;
        Nodes expected = {"E a"};
        if (c.reported)
            expected.push_back("T " + between);
        expected.push_back("E/ b");
        expected.push_back("/ a");
        EXPECT_EQ(readAll("<a>" + between + "<b/></a>"), expected) << "between: \"" << between << "\"";
    }
}

TEST(XmlReaderTest, CDataKeepsItsContentUnchanged)
{
    // CDATA content is not entity-decoded, so "&amp;" stays as written.
    EXPECT_EQ(readAll("<a><![CDATA[x < y &amp; z]]></a>"), (Nodes{"E a", "D x < y &amp; z", "/ a"}));
    // An empty CDATA section still yields a node, with empty text.
    EXPECT_EQ(readAll("<a><![CDATA[]]></a>"), (Nodes{"E a", "D ", "/ a"}));
    // A single "]" or "]>" inside does not close it.
    EXPECT_EQ(readAll("<a><![CDATA[x]>y]]]></a>"), (Nodes{"E a", "D x]>y]", "/ a"}));
}

TEST(XmlReaderTest, CommentsAndDeclarations)
{
    // The text runs from two characters after "<!" to two characters before the closing ">", so
    // the dashes are stripped and the DOCTYPE case below loses "DO" at the start and "]" before
    // the final ">".
    EXPECT_EQ(readAll("<!-- note --><a/>"), (Nodes{"C  note ", "E/ a"}));
    EXPECT_EQ(readAll("<!----><a/>"), (Nodes{"C ", "E/ a"}));
    // Nested markup balances, so an internal subset ends at the last ">".
    EXPECT_EQ(readAll("<!DOCTYPE a [<!ENTITY b \"c\">]><a/>"), (Nodes{"C CTYPE a [<!ENTITY b \"c\"", "E/ a"}));
    // Closed at once: no text, and nothing before the node is read.
    EXPECT_EQ(readAll("<!><a/>"), (Nodes{"C ", "E/ a"}));
    EXPECT_EQ(readAll("<!-><a/>"), (Nodes{"C ", "E/ a"}));
}

TEST(XmlReaderTest, ProcessingInstructionLeavesTheNodeAsItWas)
{
    // A processing instruction keeps the name, empty flag and attributes of the node before it;
    // before any element the name is empty.
    RefPtr<XmlReader> reader = readerOver("<?xml version=\"1.0\"?><a x=\"1\"/><?pi data?><b/>");
    ASSERT_TRUE(reader->read());
    EXPECT_EQ(reader->getNodeType(), XmlNodeType::ProcessingInstruction);
    EXPECT_EQ(reader->getNodeName(), u"");
    ASSERT_TRUE(reader->read());
    EXPECT_EQ(reader->getNodeName(), u"a");
    ASSERT_TRUE(reader->read());
    EXPECT_EQ(reader->getNodeType(), XmlNodeType::ProcessingInstruction);
    EXPECT_EQ(reader->getNodeName(), u"a");
    EXPECT_TRUE(reader->isEmptyElement());
    EXPECT_EQ(reader->getAttributeValue(u"x"), u"1");
    ASSERT_TRUE(reader->read());
    EXPECT_EQ(reader->getNodeName(), u"b");
    // The next real element replaces the attributes the instruction carried over.
    EXPECT_EQ(reader->getAttributeCount(), 0u);
}

TEST(XmlReaderTest, EntityTable)
{
    struct Case
    {
        const char* written;
        std::u16string_view decoded;
    };
    // Only entries in the shared table are replaced, matched case-sensitively, so "&#xA;" decodes
    // but "&#xa;" does not. Decoding is a single pass: "&amp;amp;" gives "&amp;".
    const Case cases[] = {
        {"&amp;", u"&"},
        {"&lt;", u"<"},
        {"&gt;", u">"},
        {"&quot;", u"\""},
        {"&apos;", u"'"},
        {"&#xD;", u"\r"},
        {"&#xA;", u"\n"},
        {"a&amp;b&lt;c", u"a&b<c"},
        {"&amp;amp;", u"&amp;"},
        // Other numeric references stay as written.
        {"&#65;", u"&#65;"},
        {"&#x41;", u"&#x41;"},
        {"&#xa;", u"&#xa;"},
        {"&unknown;", u"&unknown;"},
        {"&amp", u"&amp"},
        // An ampersand among the last two characters is copied.
        {"x&", u"x&"},
        {"x&a", u"x&a"},
        {"&&lt;", u"&<"},
    };
    for (const Case& c : cases) {
        const std::string written = c.written;
        // Each case is checked both as an attribute value and as element text. The text is
        // followed by <b/> because text after the last tag is never reported.
        RefPtr<XmlReader> reader = readerOver("<a v=\"" + written + "\">" + written + "<b/></a>");
        ASSERT_TRUE(reader->read());
        EXPECT_EQ(reader->getAttributeValue(u"v"), wide(c.decoded)) << written;
        ASSERT_TRUE(reader->read());
        EXPECT_EQ(reader->getNodeType(), XmlNodeType::Text) << written;
        EXPECT_EQ(reader->getNodeText(), wide(c.decoded)) << written;
    }
}

TEST(XmlReaderTest, NamesAreNotDecoded)
{
    RefPtr<XmlReader> reader = readerOver("<a&amp; b&lt;=\"&lt;\">");
    ASSERT_TRUE(reader->read());
    // Entity references in element and attribute names are left as written.
    EXPECT_EQ(reader->getNodeName(), u"a&amp;");
    EXPECT_EQ(reader->getAttributeName(0), u"b&lt;");
    EXPECT_EQ(reader->getAttributeValue(0), u"<");
}

TEST(XmlReaderTest, TheSharedTableHoldsTheSevenEntitiesFirst)
{
    // The table is reachable from a reader with no file, so it does not depend on any document.
    XmlReader reader;
    const array<stringw>& table = reader.getSpecialCharacters();
    // Each entry is the replacement character followed by the reference name after "&"; for
    // example "<lt;" turns "&lt;" into "<".
    const char16_t* const expected[] = {u"&amp;", u"<lt;", u">gt;", u"\"quot;", u"'apos;", u"\r#xD;", u"\n#xA;"};
    ASSERT_GE(table.size(), 7u);
    for (u32 i = 0; i < 7; ++i)
        EXPECT_EQ(table[i], expected[i]) << i;
}

TEST(XmlReaderTest, AddedSpecialCharacterIsDecodedByEveryReader)
{
    RefPtr<XmlReader> before = readerOver("<a v=\"&sect;1\"/>");
    const u32 count = before->getSpecialCharacters().size();
    // The entry goes into the table shared by every reader and stays there for the rest of the
    // test process.
    before->addSpecialCharacter(stringw(u"\u00A7sect;"));
    EXPECT_EQ(before->getSpecialCharacters().size(), count + 1);
    RefPtr<XmlReader> after = readerOver("<a v=\"&sect;2\"/>");
    ASSERT_TRUE(before->read());
    // The reader made before the addition still decodes the new entity, because decoding happens
    // during read(), not at construction.
    EXPECT_EQ(before->getAttributeValue(u"v"), u"\u00A71");
    ASSERT_TRUE(after->read());
    EXPECT_EQ(after->getAttributeValue(u"v"), u"\u00A72");
    EXPECT_EQ(after->getSpecialCharacters().size(), count + 1);
}

TEST(XmlReaderTest, EncodingsByMark)
{
    struct Case
    {
        const char* label;
        std::string bytes;
        std::u16string_view value;
    };
    // A UTF-8 mark is needed for UTF-8 decoding. Without one, each byte maps to the character of
    // the same value, so C3 A9 becomes U+00C3 U+00A9. A four-byte UTF-8 sequence becomes "?" and a
    // stray continuation byte is dropped.
    const Case cases[] = {
        {"UTF-8 with mark", "\xEF\xBB\xBF<a v=\"\xC3\xA9\xE2\x82\xAC\"/>", u"\u00E9\u20AC"},
        {"UTF-8, four-byte sequence", "\xEF\xBB\xBF<a v=\"x\xF0\x9F\x98\x80y\"/>", u"x?y"},
        {"UTF-8, stray continuation byte", "\xEF\xBB\xBF<a v=\"x\x80y\"/>", u"xy"},
        {"UTF-8 without mark is Latin-1", "<a v=\"\xC3\xA9\"/>", u"\u00C3\u00A9"},
        {"Latin-1", "<a v=\"\xE9\xFF\"/>", u"\u00E9\u00FF"},
        {"UTF-16 LE", utf16(u"<a v=\"\u00E9\u20AC\"/>", false), u"\u00E9\u20AC"},
        {"UTF-16 BE", utf16(u"<a v=\"\u00E9\u20AC\"/>", true), u"\u00E9\u20AC"},
        {"UTF-32 LE", utf32(U"<a v=\"\u00E9\u20AC\"/>", false), u"\u00E9\u20AC"},
        {"UTF-32 BE", utf32(U"<a v=\"\u00E9\u20AC\"/>", true), u"\u00E9\u20AC"},
        // UTF-32 keeps the low 16 bits of each character.
        {"UTF-32 LE, beyond 16 bits", utf32(U"<a v=\"\U0001F600\"/>", false), u"\uF600"},
        {"UTF-32 BE, beyond 16 bits", utf32(U"<a v=\"\U0001F600\"/>", true), u"\uF600"},
    };
    for (const Case& c : cases) {
        RefPtr<XmlReader> reader = readerOver(c.bytes);
        ASSERT_TRUE(reader->read()) << c.label;
        EXPECT_EQ(reader->getNodeName(), u"a") << c.label;
        EXPECT_TRUE(reader->isEmptyElement()) << c.label;
        EXPECT_EQ(reader->getAttributeValue(u"v"), wide(c.value)) << c.label;
        EXPECT_FALSE(reader->read()) << c.label;
    }
}

TEST(XmlReaderTest, MarksWithoutText)
{
    // A mark alone yields no node, and neither does a mark followed by a partial unit: one byte
    // after the UTF-16 mark, or three bytes after the UTF-32 mark.
    const std::string marks[] = {
        std::string("\xEF\xBB\xBF"), std::string("\xFF\xFE"), std::string("\xFE\xFF"),
        std::string("\xFF\xFE\0\0", 4), std::string("\0\0\xFE\xFF", 4),
        // A half unit after the mark is no text either.
        std::string("\xFF\xFE<"), std::string("\0\0\xFE\xFF<<<", 7),
    };
    for (const std::string& mark : marks) {
        RefPtr<XmlReader> reader = readerOver(mark);
        EXPECT_FALSE(reader->read()) << mark.size();
    }
}

TEST(XmlReaderTest, UnterminatedConstructsAtTheEnd)
{
    struct Case
    {
        const char* text;
        Nodes nodes;
    };
    // An unclosed comment or CDATA section still yields its node but with empty text, and a bare
    // "<" yields an element with an empty name, since there is no earlier name to keep.
    const Case cases[] = {
        {"<a><!-- never closed", {"E a", "C "}},
        {"<a><!", {"E a", "C "}},
        {"<a><![CDATA[never closed", {"E a", "D "}},
        {"<a><![CDATA[x]]", {"E a", "D "}},
        {"<a><![", {"E a", "D "}},
        {"<a><?pi", {"E a", "P"}},
        {"<a></b", {"E a", "/ b"}},
        {"<a></", {"E a", "/ "}},
        // An element cut off keeps the previous name.
        {"<a><b", {"E a", "E a"}},
        {"<a><b c", {"E a", "E a"}},
        {"<a><b c=", {"E a", "E a"}},
        {"<a><b c=\"1", {"E a", "E a"}},
        {"<a><b c='1' /", {"E a", "E/ a"}},
        {"<a><", {"E a", "E a"}},
        {"<", {"E "}},
        // Trailing text after the last tag is dropped.
        {"<a>text", {"E a"}},
        {"text only", {}},
        {"", {}},
    };
    for (const Case& c : cases) {
        RefPtr<XmlReader> reader = readerOver(c.text);
        EXPECT_EQ(readAll(*reader), c.nodes) << c.text;
        // Once the end is reached, a further read still returns false.
        EXPECT_FALSE(reader->read()) << c.text;
    }
}

TEST(XmlReaderTest, CutOffElementKeepsTheAttributesReadBeforeTheEnd)
{
    // The second attribute's value has no closing quote, so only "c" is stored, and the node keeps
    // the name "a" from the earlier element.
    RefPtr<XmlReader> reader = readerOver("<a><b c=\"1\" d=\"2");
    ASSERT_TRUE(reader->read());
    ASSERT_TRUE(reader->read());
    EXPECT_EQ(reader->getNodeType(), XmlNodeType::Element);
    EXPECT_EQ(reader->getNodeName(), u"a");
    EXPECT_EQ(reader->getAttributeCount(), 1u);
    EXPECT_EQ(reader->getAttributeValue(u"c"), u"1");
    EXPECT_FALSE(reader->read());
}

TEST(XmlReaderTest, ReadingStopsAtAZeroCharacter)
{
    // A zero byte between tags ends the document, so "<b/>" after it is never read.
    EXPECT_EQ(readAll(std::string("<a/>\0<b/>", 9)), (Nodes{"E/ a"}));
    // A zero inside a quoted attribute value does not stop reading; the following element is still
    // reported.
    EXPECT_EQ(readAll(std::string("<a v=\"x\0y\"/><b/>", 16)), (Nodes{"E/ a", "E/ b"}));
}

TEST(XmlReaderTest, MalformedAttributesStayWithinTheTag)
{
    // A name runs to whitespace or "=", and one character after it is
    // stepped over whatever it is.
    RefPtr<XmlReader> reader = readerOver("<a b:\"1\" =\"2\"/><c/>");
    ASSERT_TRUE(reader->read());
    EXPECT_EQ(reader->getNodeName(), u"a");
    ASSERT_EQ(reader->getAttributeCount(), 1u);
    // The quotes after "b:" become part of the name, and the value comes from the next quoted
    // string after the stepped-over character.
    EXPECT_EQ(reader->getAttributeName(0), u"b:\"1\"");
    EXPECT_EQ(reader->getAttributeValue(0), u"2");
    EXPECT_TRUE(reader->isEmptyElement());
    ASSERT_TRUE(reader->read());
    EXPECT_EQ(reader->getNodeName(), u"c");
}

TEST(XmlReaderTest, AttributeLookups)
{
    RefPtr<XmlReader> reader = readerOver("<a Name=\"x\" name=\"y\" name=\"z\" =\"nameless\"/>");
    ASSERT_TRUE(reader->read());
    EXPECT_EQ(reader->getAttributeValue(u"Name"), u"x");
    // The first of equal names, compared case-sensitively.
    EXPECT_EQ(reader->getAttributeValue(u"name"), u"y");
    EXPECT_EQ(reader->getAttributeValue(u"NAME"), u"");
    // An empty name finds nothing, even an attribute without a name.
    EXPECT_EQ(reader->getAttributeValue(stringw()), u"");
    EXPECT_EQ(reader->getAttributeAsInt(stringw(), 5), 5);
    // The nameless attribute is still stored and can be reached by its index.
    EXPECT_EQ(reader->getAttributeValue(3), u"nameless");
    // An index out of range returns a reference to the shared empty string itself, so the
    // addresses match.
    EXPECT_EQ(&reader->getAttributeName(4), &emptyStringw());
    EXPECT_EQ(&reader->getAttributeValue(4), &emptyStringw());
    EXPECT_EQ(&reader->getAttributeValue(u"missing"), &emptyStringw());
}

TEST(XmlReaderTest, TypedGetters)
{
    // Missing attributes and indexes out of range give the default. An attribute that is present
    // but empty or non-numeric gives 0, not the default. "2147483648" is clamped to 2147483647.
    RefPtr<XmlReader> reader = readerOver("<a i=\"-42\" letters=\"abc\" f=\"1.5\" big=\"2147483648\" e=\"\"/>");
    ASSERT_TRUE(reader->read());
    EXPECT_EQ(reader->getAttributeAsInt(u"missing", 7), 7);
    EXPECT_EQ(reader->getAttributeAsInt(u"letters", 7), 0);
    EXPECT_EQ(reader->getAttributeAsInt(u"e", 7), 0);
    EXPECT_EQ(reader->getAttributeAsInt(u"i", 7), -42);
    EXPECT_EQ(reader->getAttributeAsInt(0, 7), -42);
    EXPECT_EQ(reader->getAttributeAsInt(5, 7), 7);
    EXPECT_EQ(reader->getAttributeAsInt(u"big", 0), 2147483647);
    EXPECT_FLOAT_EQ(reader->getAttributeAsFloat(u"f", 9.0f), 1.5f);
    EXPECT_FLOAT_EQ(reader->getAttributeAsFloat(2, 9.0f), 1.5f);
    EXPECT_FLOAT_EQ(reader->getAttributeAsFloat(u"missing", 9.0f), 9.0f);
    EXPECT_FLOAT_EQ(reader->getAttributeAsFloat(9, 9.0f), 9.0f);
    EXPECT_FLOAT_EQ(reader->getAttributeAsFloat(u"letters", 9.0f), 0.0f);
    EXPECT_EQ(reader->getAttributeAsInt64(u"missing", -3), -3);
    EXPECT_EQ(reader->getAttributeAsInt64(9, -3), -3);
    EXPECT_EQ(reader->getAttributeAsInt64(0, -3), -42);
}

TEST(XmlReaderTest, SixtyFourBitAttributesSaturate)
{
    struct Case
    {
        const char* text;
        s64 value;
    };
    // An optional sign is read, then digits up to the first non-digit, with the result clamped to
    // the s64 range. "12abc" gives 12, a lone "-" gives 0, and anything past either limit sticks
    // at INT64_MAX or INT64_MIN.
    const Case cases[] = {
        {"0", 0},
        {"+12", 12},
        {"-12", -12},
        {"12abc", 12},
        {"abc", 0},
        {"", 0},
        {"-", 0},
        {"4294967296", 4294967296LL},
        {"9223372036854775807", INT64_MAX},
        {"9223372036854775808", INT64_MAX},
        {"99999999999999999999999", INT64_MAX},
        {"-9223372036854775807", -INT64_MAX},
        {"-9223372036854775808", INT64_MIN},
        {"-9223372036854775809", INT64_MIN},
        {"-99999999999999999999999", INT64_MIN},
    };
    for (const Case& c : cases) {
        RefPtr<XmlReader> reader = readerOver(std::string("<a v=\"") + c.text + "\"/>");
        ASSERT_TRUE(reader->read());
        EXPECT_EQ(reader->getAttributeAsInt64(u"v", 77), c.value) << c.text;
    }
}

// A file whose size and delivered bytes are set by the test.
class ScriptedFile : public IInputFile
{
public:
    // size is what getSize reports, independent of how many bytes read can actually deliver.
    ScriptedFile(s32 size, std::string bytes) : m_size(size), m_bytes(std::move(bytes)) {}

    // Every call is counted, and each call copies from the start of the bytes, at most count of
    // them; the position never advances.
    s32 read(void* buffer, s32 count) override
    {
        ++reads;
        const s32 available = static_cast<s32>(m_bytes.size());
        const s32 n = count < available ? count : available;
        if (n <= 0)
            return 0;
        std::memcpy(buffer, m_bytes.data(), static_cast<std::size_t>(n));
        return n;
    }
    bool seek(s32, bool) override { return false; }
    s32 getSize() const override { return m_size; }
    s32 getPosition() const override { return 0; }
    const stringw& getFileName() const override { return m_name; }

    // Counts the read calls, so tests can check whether the reader tried to read at all.
    int reads = 0;

private:
    s32 m_size;
    std::string m_bytes;
    stringw m_name{u"scripted.xml"};
};

TEST(XmlReaderTest, EmptyAndMissingFiles)
{
    XmlReader empty;
    EXPECT_FALSE(empty.read());
    EXPECT_EQ(empty.getNodeType(), XmlNodeType::None);

    // A null file is accepted and gives an empty document.
    XmlReader none(nullptr);
    EXPECT_FALSE(none.read());

    const s32 sizes[] = {0, -1};
    for (s32 size : sizes) {
        RefPtr<ScriptedFile> file = makeRef<ScriptedFile>(size, "<a/>");
        XmlReader reader(file.get());
        // For a reported size of 0 or -1, the reader does not call read at all.
        EXPECT_EQ(file->reads, 0) << size;
        EXPECT_FALSE(reader.read()) << size;
    }

    RefPtr<ScriptedFile> unreadable = makeRef<ScriptedFile>(4, "");
    XmlReader reader(unreadable.get());
    // A positive size makes the reader call read once during construction; getting no bytes back
    // leaves the document empty.
    EXPECT_EQ(unreadable->reads, 1);
    EXPECT_FALSE(reader.read());
}

TEST(XmlReaderTest, OnlyTheBytesDeliveredAreParsed)
{
    // The reported size is 100, but only the 8 delivered bytes are parsed, and both elements come
    // out.
    RefPtr<ScriptedFile> file = makeRef<ScriptedFile>(100, "<a/><b/>");
    RefPtr<XmlReader> reader = makeRef<XmlReader>(file.get());
    EXPECT_EQ(readAll(*reader), (Nodes{"E/ a", "E/ b"}));
}

TEST(XmlReaderTest, FileOverTheLimitIsRefusedWithOneLogLine)
{
    test::LogCapture log;
    RefPtr<ScriptedFile> file = makeRef<ScriptedFile>(XmlReader::kMaxFileSize + 1, "<a/>");
    XmlReader reader(file.get());
    EXPECT_EQ(file->reads, 0);
    EXPECT_FALSE(reader.read());
    ASSERT_EQ(log.lines().size(), 1u);
    // A file one byte over the limit is refused without any read call, with an error line that
    // names the file.
    EXPECT_EQ(log.lines()[0], "ERR: XML file too large to read: scripted.xml\r\n");

    // The limit itself is allowed.
    RefPtr<ScriptedFile> atLimit = makeRef<ScriptedFile>(XmlReader::kMaxFileSize, "<a/>");
    XmlReader accepted(atLimit.get());
    EXPECT_EQ(atLimit->reads, 1);
    EXPECT_TRUE(accepted.read());
    // A file exactly at the limit is read once, and no further log line is written.
    EXPECT_EQ(log.lines().size(), 1u);
}

TEST(XmlReaderTest, IndentedDocument)
{
    const char* const text = "<?xml version=\"1.0\"?>\r\n"
                             "<root>\r\n"
                             "\t<item id=\"1\"/>\r\n"
                             "\t<!-- c -->\r\n"
                             "\t<item id=\"2\">two</item>\r\n"
                             "</root>\r\n";
    // After "<?xml ...?>" and after "</item>", only "\r\n" follows, which is two characters and so
    // dropped. Before each indented node "\r\n\t" follows, three characters, so it is reported.
    EXPECT_EQ(readAll(text), (Nodes{"P", "E root", "T \r\n\t", "E/ item", "T \r\n\t", "C  c ", "T \r\n\t", "E item",
                                    "T two", "/ item", "/ root"}));
}

} // namespace
} // namespace qe
