/*
 * Tests XmlWriter by writing into a MemoryFile and checking the bytes it produces. The fixture
 * gives each test a fresh file and a writer over it. bytes() snapshots the whole file without
 * moving its position, and text() decodes the output as little-endian UTF-16 into UTF-8 for
 * comparison. The cases cover the header, escaping, indentation by depth, the attribute forms,
 * null inputs, the writer's reference on its file and a round trip through XmlReader.
 */
#include "engine/core/xml/XmlWriter.h"

#include "engine/core/io/MemoryFile.h"
#include "engine/core/text/Utf8.h"
#include "engine/core/xml/XmlReader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qe {
namespace {

class XmlWriterTest : public ::testing::Test
{
protected:
    XmlWriterTest()
        : file(makeRef<MemoryFile>(stringw(u"out.xml"), 64)),
          writer(makeRef<XmlWriter>(file.get()))
    {
    }

    // Saves the position, reads from 0 and restores it, so that later writes continue where they
    // left off.
    std::vector<u8> bytes()
    {
        const s32 position = file->getPosition();
        std::vector<u8> data(static_cast<std::size_t>(file->getSize()));
        file->seek(0);
        if (!data.empty())
            file->read(data.data(), static_cast<s32>(data.size()));
        file->seek(position);
        return data;
    }

    // The output as text, read as little-endian UTF-16 and shown in UTF-8.
    std::string text()
    {
        const std::vector<u8> data = bytes();
        std::u16string wide;
        // Each code unit is built from two bytes, low byte first; an odd trailing byte is ignored.
        for (std::size_t i = 0; i + 1 < data.size(); i += 2)
            wide += static_cast<char16_t>(data[i] | (data[i + 1] << 8));
        const string utf8 = toUtf8(wide.c_str(), static_cast<u32>(wide.size()));
        return std::string(utf8.c_str(), utf8.size());
    }

    RefPtr<MemoryFile> file;
    RefPtr<XmlWriter> writer;
};

TEST_F(XmlWriterTest, HeaderIsMarkDeclarationAndLineBreak)
{
    writer->writeHeader();
    const std::vector<u8> data = bytes();
    // 48 bytes are the 2-byte mark plus 23 characters at two bytes each.
    ASSERT_EQ(data.size(), 48u);
    EXPECT_EQ(data[0], 0xFF);
    EXPECT_EQ(data[1], 0xFE);
    const std::string expected = "<?xml version=\"1.0\"?>\r\n";
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(data[2 + i * 2], static_cast<u8>(expected[i])) << i;
        EXPECT_EQ(data[3 + i * 2], 0) << i;
    }
}

TEST_F(XmlWriterTest, EmptyElementWithoutAttributes)
{
    // An empty element is written with a space before "/>" and leaves the depth unchanged.
    writer->writeElement(u"a", true);
    EXPECT_EQ(text(), "<a />");
    EXPECT_EQ(writer->getDepth(), 0);
}

TEST_F(XmlWriterTest, AttributeValuesAreEscaped)
{
    writer->writeElement(u"a", true, u"v", u"line1\nline2");
    EXPECT_EQ(text(), "<a v=\"line1&#xA;line2\" />");
}

TEST_F(XmlWriterTest, EscapeTable)
{
    struct Case
    {
        const char16_t* text;
        const char* written;
    };
    const Case cases[] = {
        {u"&", "&amp;"},      {u"<", "&lt;"},         {u">", "&gt;"},
        {u"\"", "&quot;"},    {u"'", "&apos;"},       {u"\r", "&#xD;"},
        {u"\n", "&#xA;"},     {u"plain \t text", "plain \t text"},
        {u"\u00E9\u20AC", "\u00E9\u20AC"},            {u"a<b>&c", "a&lt;b&gt;&amp;c"},
        {u"", ""},
    };
    for (const Case& c : cases) {
        // A fresh file and writer for each case keep the outputs from accumulating.
        file = makeRef<MemoryFile>(stringw(u"out.xml"), 64);
        writer = makeRef<XmlWriter>(file.get());
        writer->writeText(c.text);
        EXPECT_EQ(text(), c.written) << c.written;
    }
}

TEST_F(XmlWriterTest, TextInsideAnElementStaysOnOneLine)
{
    // "\t" before <a> comes from depth 1 after a line break. "</a>" follows text directly with no
    // tab, and "</r>" after the line break is at depth 0, so it gets none either.
    writer->writeElement(u"r");
    writer->writeLineBreak();
    writer->writeElement(u"a");
    writer->writeText(u"t");
    writer->writeClosingTag(u"a");
    writer->writeLineBreak();
    writer->writeClosingTag(u"r");
    EXPECT_EQ(text(), "<r>\r\n\t<a>t</a>\r\n</r>");
}

TEST_F(XmlWriterTest, NestedElementsAreIndentedOneTabPerLevel)
{
    writer->writeElement(u"a");
    writer->writeLineBreak();
    writer->writeElement(u"b", false, u"x", u"1");
    writer->writeLineBreak();
    writer->writeElement(u"c", true);
    writer->writeLineBreak();
    writer->writeClosingTag(u"b");
    writer->writeLineBreak();
    writer->writeClosingTag(u"a");
    writer->writeLineBreak();
    EXPECT_EQ(text(), "<a>\r\n"
                      "\t<b x=\"1\">\r\n"
                      "\t\t<c />\r\n"
                      "\t</b>\r\n"
                      "</a>\r\n");
    EXPECT_EQ(writer->getDepth(), 0);
}

TEST_F(XmlWriterTest, CommentIsNotIndentedAndNeitherIsTheTagAfterIt)
{
    writer->writeElement(u"a");
    writer->writeElement(u"b");
    writer->writeComment(u"x < y");
    writer->writeClosingTag(u"b");
    writer->writeClosingTag(u"a");
    // The tab before <b> is written at depth 1 even with no line break before it. The comment text
    // is escaped, and the closing tags after the comment get no tabs.
    EXPECT_EQ(text(), "<a>\t<b><!--x &lt; y--></b></a>");
}

TEST_F(XmlWriterTest, FivePairFormLeavesOutIncompletePairs)
{
    // A pair is left out when either its name or its value is null, which drops both the (n2,
    // null) and (null, v3) pairs.
    writer->writeElement(u"a", true, u"n1", u"v1", u"n2", nullptr, nullptr, u"v3", u"n4", u"v4", u"n5", u"v5");
    EXPECT_EQ(text(), "<a n1=\"v1\" n4=\"v4\" n5=\"v5\" />");
}

TEST_F(XmlWriterTest, ArrayFormWritesAsManyPairsAsTheShorterArray)
{
    const array<stringw> names = {stringw(u"a"), stringw(u"b"), stringw(u"c")};
    const array<stringw> values = {stringw(u"1"), stringw(u"2&")};
    writer->writeElement(u"e", false, names, values);
    writer->writeElement(u"f", true, values, names);
    writer->writeElement(u"g", true, array<stringw>(), names);
    // Values are escaped but names are not, so "2&" is written raw as a name. <f> and <g> get a
    // tab because <e> left the depth at 1, and an empty names array writes no attributes.
    EXPECT_EQ(text(), "<e a=\"1\" b=\"2&amp;\">\t<f 1=\"a\" 2&=\"b\" />\t<g />");
    EXPECT_EQ(writer->getDepth(), 1);
}

TEST_F(XmlWriterTest, ClosingMoreThanWasOpenedWritesNoTabs)
{
    writer->writeClosingTag(u"x");
    writer->writeClosingTag(u"y");
    // Each extra closing tag takes the depth further below zero, and no tabs are written at a
    // negative depth.
    EXPECT_EQ(writer->getDepth(), -2);
    writer->writeElement(u"z", true);
    EXPECT_EQ(text(), "</x></y><z />");
}

TEST_F(XmlWriterTest, NullNamesAndTextsWriteNothing)
{
    writer->writeElement(nullptr, true);
    writer->writeElement(nullptr, false, array<stringw>(), array<stringw>());
    writer->writeClosingTag(nullptr);
    writer->writeText(nullptr);
    writer->writeComment(nullptr);
    // A null name in either form also leaves the depth alone, even for a non-empty element.
    EXPECT_EQ(file->getSize(), 0);
    EXPECT_EQ(writer->getDepth(), 0);
}

TEST(XmlWriterNoFileTest, WriterWithoutFileWritesNothing)
{
    XmlWriter writer(nullptr);
    writer.writeHeader();
    writer.writeElement(u"a", false, u"b", u"c");
    writer.writeText(u"t");
    writer.writeComment(u"c");
    writer.writeClosingTag(u"a");
    writer.writeLineBreak();
    EXPECT_EQ(writer.getDepth(), 0);
}

TEST(XmlWriterFileTest, WriterHoldsItsOwnReference)
{
    MemoryFile* file = new MemoryFile(stringw(u"f"), 16);
    XmlWriter* writer = new XmlWriter(file);
    // The writer takes its own reference, so the file survives the test's release below.
    EXPECT_EQ(file->getReferenceCount(), 2);
    file->release();
    writer->writeElement(u"a", true);
    // "<a />" is 5 characters at two bytes each, and no mark is written without writeHeader.
    EXPECT_EQ(file->getSize(), 10);
    // The extra reference keeps the file alive while the writer releases its own, bringing the
    // count back to 1.
    file->addReference();
    writer->release();
    EXPECT_EQ(file->getReferenceCount(), 1);
    file->release();
}

TEST(XmlRoundTripTest, WrittenDocumentReadsBack)
{
    RefPtr<MemoryFile> file = makeRef<MemoryFile>(stringw(u"round.xml"), 16);
    const stringw awkward(u"a&b <c> \"d\" 'e'\r\nf \u00E9\u20AC");
    {
        RefPtr<XmlWriter> writer = makeRef<XmlWriter>(file.get());
        writer->writeHeader();
        writer->writeElement(u"root", false, u"version", u"3");
        writer->writeLineBreak();
        writer->writeElement(u"item", true, u"name", awkward.c_str(), u"count", u"-12");
        writer->writeLineBreak();
        writer->writeComment(u"note");
        writer->writeLineBreak();
        writer->writeElement(u"text");
        writer->writeText(awkward.c_str());
        writer->writeClosingTag(u"text");
        writer->writeLineBreak();
        writer->writeClosingTag(u"root");
        writer->writeLineBreak();
    }
    // Rewinds the file, which the writer left at its end, before the reader takes its content.
    ASSERT_TRUE(file->seek(0));
    XmlReader reader(file.get());

    ASSERT_TRUE(reader.read());
    EXPECT_EQ(reader.getNodeType(), XmlNodeType::ProcessingInstruction);
    ASSERT_TRUE(reader.read());
    EXPECT_EQ(reader.getNodeType(), XmlNodeType::Element);
    EXPECT_EQ(reader.getNodeName(), u"root");
    EXPECT_EQ(reader.getAttributeAsInt(u"version", 0), 3);
    // "\r\n\t" before the indented item is a text node of its own.
    ASSERT_TRUE(reader.read());
    EXPECT_EQ(reader.getNodeType(), XmlNodeType::Text);
    EXPECT_EQ(reader.getNodeText(), u"\r\n\t");
    ASSERT_TRUE(reader.read());
    EXPECT_EQ(reader.getNodeName(), u"item");
    EXPECT_TRUE(reader.isEmptyElement());
    EXPECT_EQ(reader.getAttributeValue(u"name"), awkward);
    EXPECT_EQ(reader.getAttributeAsInt(u"count", 0), -12);
    // Only "\r\n" lies between the item and the comment, because the comment is not indented; two
    // characters are dropped, so the comment follows the item directly.
    ASSERT_TRUE(reader.read());
    EXPECT_EQ(reader.getNodeType(), XmlNodeType::Comment);
    EXPECT_EQ(reader.getNodeText(), u"note");
    ASSERT_TRUE(reader.read());
    // This is the "\r\n\t" before <text>, which is indented at depth 1 after a line break.
    EXPECT_EQ(reader.getNodeType(), XmlNodeType::Text);
    ASSERT_TRUE(reader.read());
    EXPECT_EQ(reader.getNodeName(), u"text");
    ASSERT_TRUE(reader.read());
    EXPECT_EQ(reader.getNodeType(), XmlNodeType::Text);
    EXPECT_EQ(reader.getNodeText(), awkward);
    ASSERT_TRUE(reader.read());
    EXPECT_EQ(reader.getNodeType(), XmlNodeType::ElementEnd);
    EXPECT_EQ(reader.getNodeName(), u"text");
    // Only "\r\n" separates "</text>" from "</root>" at depth 0, so no text node is reported.
    ASSERT_TRUE(reader.read());
    EXPECT_EQ(reader.getNodeType(), XmlNodeType::ElementEnd);
    EXPECT_EQ(reader.getNodeName(), u"root");
    EXPECT_FALSE(reader.read());
}

} // namespace
} // namespace qe
