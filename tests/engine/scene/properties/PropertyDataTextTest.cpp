/*
 * Tests the three text property types, string, stringw and the stringw array, for their ids and
 * names, width conversion, equality, step interpolation, cloning and XML form. wideText and
 * narrowText read a value's text through toStringw and toStringc, and strings builds an
 * array<stringw> from literals. The array type has no text form, so it moves only through
 * setValue, readStringWArrayProperty and XML, where it appears as a parent element holding one
 * stringw child per entry. Its reading tests check both the parsed entries and where the reader is
 * left afterwards.
 */
#include "engine/scene/properties/PropertyDataText.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TextHelpers.h"
#include "tests/support/XmlText.h"


#include <gtest/gtest.h>

#include <string>

namespace qe {
namespace {

using test::narrowUtf8;

std::string wideText(const CPropertyData& value)
{
    stringw text;
    value.toStringw(text);
    return narrowUtf8(text);
}

// Copies by size rather than up to the first zero byte, so every byte of the stored text takes
// part in the comparison.
std::string narrowText(const CPropertyData& value)
{
    string text;
    value.toStringc(text);
    return std::string(text.c_str(), text.size());
}

array<stringw> strings(std::initializer_list<const char16_t*> items)
{
    array<stringw> result;
    for (const char16_t* item : items)
        result.push_back(stringw(item));
    return result;
}

// Ids 9, 10 and 11 belong to the text types. The negative isType check uses the id of the other
// string class, 10 for string and 9 for the rest.
TEST(PropertyDataText, NamesAndIds)
{
    struct Case
    {
        PropertyDataRef value;
        s32 id;
        const char* type;
        const char* className;
    };
    const Case cases[] = {
        {makeStringProperty(string("a")), 9, "string", "CPropertyDataString"},
        {makeStringWProperty(stringw(u"a")), 10, "stringw", "CPropertyDataStringW"},
        {makeStringWArrayProperty(array<stringw>()), 11, "stringwArray", "CPropertyDataStringWArray"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.value->getTypeId(), c.id);
        EXPECT_EQ(narrowUtf8(c.value->getTypeName()), c.type);
        EXPECT_EQ(narrowUtf8(c.value->getClassName()), c.className);
        EXPECT_TRUE(c.value->isType(0));
        EXPECT_TRUE(c.value->isType(c.id));
        EXPECT_FALSE(c.value->isType(c.id == 9 ? 10 : 9));
    }
}

TEST(PropertyDataText, StringConversionsWidenAndNarrowByUnit)
{
    // Byte 0xE9 widens by sign extension to U+FFE9; U+0141 narrows to 0x41.
    PropertyDataRef narrow = makeStringProperty(string("caf\xE9"));
    stringw wide;
    narrow->toStringw(wide);
    ASSERT_EQ(wide.size(), 4u);
    EXPECT_EQ(wide[3], 0xFFE9);
    // The narrow text itself is kept byte for byte; only its wide form is affected by the
    // widening.
    EXPECT_EQ(narrowText(*narrow), "caf\xE9");

    const wchar units[] = {u'x', 0x0141, 0};
    narrow->fromStringw(stringw(units));
    EXPECT_EQ(narrowText(*narrow), "xA");

    PropertyDataRef wideValue = makeStringWProperty(stringw(units));
    EXPECT_EQ(narrowText(*wideValue), "xA");
    // stringw widens 8-bit input the same way string does, so one high byte becomes the single
    // unit U+FFE9.
    wideValue->fromStringc(string("\xE9"));
    stringw back;
    wideValue->toStringw(back);
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0], 0xFFE9);
}

// A string value can be built from a NameId, and propertyToNameId turns its text back into an
// equal NameId. An empty NameId gives empty text.
TEST(PropertyDataText, StringFromNameId)
{
    PropertyDataRef value = makeStringProperty(NameId("Walk"));
    EXPECT_EQ(narrowText(*value), "Walk");
    EXPECT_EQ(propertyToNameId(value), NameId("Walk"));
    EXPECT_EQ(narrowText(*makeStringProperty(NameId())), "");
}

// Values of different classes are unequal even when their text matches. Comparison is
// case-sensitive. Arrays must match in length and in every element.
TEST(PropertyDataText, Equality)
{
    EXPECT_TRUE(makeStringProperty(string("ab"))->equals(*makeStringProperty(string("ab"))));
    EXPECT_FALSE(makeStringProperty(string("ab"))->equals(*makeStringProperty(string("abc"))));
    EXPECT_FALSE(makeStringProperty(string("ab"))->equals(*makeStringWProperty(stringw(u"ab"))));
    EXPECT_TRUE(makeStringWProperty(stringw(u"ab"))->equals(*makeStringWProperty(stringw(u"ab"))));
    EXPECT_FALSE(makeStringWProperty(stringw(u"ab"))->equals(*makeStringWProperty(stringw(u"aB"))));
    EXPECT_TRUE(makeStringWArrayProperty(strings({u"a", u"b"}))->equals(*makeStringWArrayProperty(strings({u"a", u"b"}))));
    EXPECT_FALSE(makeStringWArrayProperty(strings({u"a", u"b"}))->equals(*makeStringWArrayProperty(strings({u"a"}))));
    EXPECT_FALSE(makeStringWArrayProperty(strings({u"a", u"b"}))->equals(*makeStringWArrayProperty(strings({u"a", u"c"}))));
}

// Text types switch in a single step. Before t reaches 1 nothing is written and the call returns
// false, whatever the curve number. From 1 on, out becomes a copy of the end value and the call
// reports true. before is a clone, so the writes to out cannot change what out is compared with.
TEST(PropertyDataText, TextsInterpolateAsAStepAtOne)
{
    struct Case
    {
        PropertyDataRef from;
        PropertyDataRef to;
        PropertyDataRef out;
    };
    const Case cases[] = {
        {makeStringProperty(string("a")), makeStringProperty(string("b")), makeStringProperty(string("o"))},
        {makeStringWProperty(stringw(u"a")), makeStringWProperty(stringw(u"b")), makeStringWProperty(stringw(u"o"))},
        {makeStringWArrayProperty(strings({u"a"})), makeStringWArrayProperty(strings({u"b", u"c"})),
         makeStringWArrayProperty(strings({u"o"}))},
    };
    for (const Case& c : cases) {
        const PropertyDataRef before = c.out->clone();
        EXPECT_FALSE(c.from->lerp(*c.to, *c.out, 0.5f));
        EXPECT_FALSE(c.from->interpolate(*c.to, *c.out, 0.999f, 3));
        EXPECT_TRUE(c.out->equals(*before));
        EXPECT_TRUE(c.from->lerp(*c.to, *c.out, 1.0f));
        EXPECT_TRUE(c.out->equals(*c.to));
        // Past 1 as well.
        PropertyDataRef other = before->clone();
        EXPECT_TRUE(c.from->interpolate(*c.to, *other, 2.0f, 0));
        EXPECT_TRUE(other->equals(*c.to));
    }
}

// Both text getters give empty text, and both setters leave the contents alone, so the array still
// equals its original entries.
TEST(PropertyDataText, StringWArrayHasNoTextForm)
{
    PropertyDataRef value = makeStringWArrayProperty(strings({u"a", u"b"}));
    EXPECT_EQ(wideText(*value), "");
    EXPECT_EQ(narrowText(*value), "");
    value->fromStringc(string("x;y"));
    value->fromStringw(stringw(u"x;y"));
    EXPECT_TRUE(value->equals(*makeStringWArrayProperty(strings({u"a", u"b"}))));
}

// Each entry becomes a child stringw element carrying only a Value attribute, indented by a tab
// and ended with CRLF; '<' is escaped as &lt;. An empty array still writes its opening and closing
// tags on separate lines.
TEST(PropertyDataText, StringWArrayWritesOneElementPerString)
{
    test::XmlOutput output;
    makeStringWArrayProperty(strings({u"one", u"t<o"}))->writeToXml(output.writer(), string("Lines"));
    EXPECT_EQ(output.text(), "<stringwArray Name=\"Lines\">\r\n"
                             "\t<stringw Value=\"one\" />\r\n"
                             "\t<stringw Value=\"t&lt;o\" />\r\n"
                             "</stringwArray>");

    test::XmlOutput empty;
    makeStringWArrayProperty(array<stringw>())->writeToXml(empty.writer(), string("None"));
    EXPECT_EQ(empty.text(), "<stringwArray Name=\"None\">\r\n</stringwArray>");
}

// Reading replaces the old contents. Each stringw child contributes its first attribute whatever
// that attribute's name, so "Text" wins over "Value", and a child with no attributes adds an empty
// entry. Other elements are skipped. Reading stops at the array's own end element, so the stringw
// after it is never read.
TEST(PropertyDataText, StringWArrayReadsFirstAttributeOfEachStringW)
{
    RefPtr<XmlReader> reader = test::readerOnFirstElement("<stringwArray Name=\"L\">"
                                                          "<stringw Value=\"a\"/>"
                                                          "<stringw Text=\"b\" Value=\"ignored\"/>"
                                                          "<stringw/>"
                                                          "<other Value=\"x\"/>"
                                                          "<stringw Value=\"c\"></stringw>"
                                                          "</stringwArray>"
                                                          "<stringw Value=\"after\"/>");
    ASSERT_TRUE(reader);
    PropertyDataRef value = makeStringWArrayProperty(strings({u"old"}));
    value->readFromXml(*reader);
    EXPECT_TRUE(value->equals(*makeStringWArrayProperty(strings({u"a", u"b", u"", u"c"}))));
    // The reader stands on the end element.
    EXPECT_EQ(reader->getNodeType(), XmlNodeType::ElementEnd);
    EXPECT_EQ(narrowUtf8(reader->getNodeName()), "stringwArray");
}

// A self-closing array element gives an empty array, and the sibling stringw that follows is left
// unread.
TEST(PropertyDataText, EmptyStringWArrayElementReadsEmpty)
{
    RefPtr<XmlReader> reader = test::readerOnFirstElement("<stringwArray Name=\"L\"/><stringw Value=\"x\"/>");
    PropertyDataRef value = makeStringWArrayProperty(strings({u"old"}));
    value->readFromXml(*reader);
    EXPECT_TRUE(readStringWArrayProperty(value).empty());

    // An unclosed element ends with the document.
    reader = test::readerOnFirstElement("<stringwArray Name=\"L\"><stringw Value=\"x\"/>");
    // The same value is reused, so the result also shows that the empty array left by the first
    // read is replaced.
    value->readFromXml(*reader);
    EXPECT_TRUE(value->equals(*makeStringWArrayProperty(strings({u"x"}))));
}

// The helper returns an empty array for a null reference or a value of another type. Otherwise it
// returns the entries as a separate array.
TEST(PropertyDataText, ReadStringWArrayProperty)
{
    EXPECT_TRUE(readStringWArrayProperty(PropertyDataRef()).empty());
    EXPECT_TRUE(readStringWArrayProperty(makeStringWProperty(stringw(u"a"))).empty());
    const array<stringw> copy = readStringWArrayProperty(makeStringWArrayProperty(strings({u"p", u"q"})));
    ASSERT_EQ(copy.size(), 2u);
    EXPECT_EQ(copy[1], stringw(u"q"));
}

TEST(PropertyDataText, CloneCopiesText)
{
    PropertyDataRef original = makeStringWArrayProperty(strings({u"a"}));
    PropertyDataRef copy = original->clone();
    EXPECT_NE(copy.get(), original.get());
    EXPECT_TRUE(copy->equals(*original));
    // Changing the clone's entries leaves the original's contents as they were.
    static_cast<CPropertyDataStringWArray&>(*copy).setValue(strings({u"b"}));
    EXPECT_FALSE(copy->equals(*original));
}

} // namespace
} // namespace qe
