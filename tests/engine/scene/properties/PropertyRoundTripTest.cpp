// Every property type through its text and through a written and re-read
// property set.

#include "engine/scene/properties/Properties.h"

#include "engine/scene/properties/PropertyDataProperties.h"
#include "engine/scene/properties/PropertyDataResource.h"
#include "engine/scene/properties/PropertyDataText.h"
#include "engine/scene/properties/PropertyTypeRegistry.h"
#include "tests/support/FakeContentLoader.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TextHelpers.h"
#include "tests/support/XmlText.h"

#include <gtest/gtest.h>

#include <string>

namespace qe {
namespace {

using test::narrowUtf8;

// One row per registered type: the name given to the registry, the id it must report, the text
// read in and the text expected back.
struct RoundTripCase
{
    const char16_t* type;
    s32 id;
    const char* text;     // read with fromStringw
    const char* expected; // toStringw afterwards
    // Values read twice compare equal: false where each read makes a new
    // object (file paths, sounds) or where equality is set identity.
    bool equalAfterReading;
};

// Rows run through ids 1 to 16 in order. The Xml test pairs kCases[i] with the set's i-th entry,
// so this order must match the order of insertion. The array and property-set rows ignore their
// text, and makeValue fills them with contents.
const RoundTripCase kCases[] = {
    {u"int", 1, "-42", "-42", true},
    {u"bool", 2, "true", "true", true},
    {u"float", 3, "-2.5e-1", "-0.25", true},
    {u"color", 4, "FF80FF00", "ff80ff00", true},
    {u"colorf", 5, "0.5;0.25;1;0", "0.5;0.25;1;0", true},
    {u"vector2d", 6, "3;-4.5", "3;-4.5", true},
    {u"vector3d", 7, "1;2;3", "1;2;3", true},
    {u"rect", 8, "0;0;640;480", "0;0;640;480", true},
    {u"string", 9, "Hello <world> & \"you\"", "Hello <world> & \"you\"", true},
    {u"stringw", 10, "caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC", true},
    {u"stringwArray", 11, "ignored", "", true},
    {u"properties", 12, "ignored", "", false},
    {u"atlasTexture", 13, "ui/button.png", "ui/button.png", true},
    {u"filePath", 14, "videos/intro.ogv", "videos/intro.ogv", false},
    {u"font", 15, "fonts/Caption.qfnt", "fonts/Caption.qfnt", true},
    {u"sound", 16, "sounds/click.ogg", "sounds/click.ogg", false},
};

class PropertyRoundTrip : public ::testing::Test
{
protected:
    // The loader is rooted at "scenes/", so the cases' relative paths resolve to the entries
    // registered here. The font is registered as shared and the sound as cloned, matching their
    // equalAfterReading flags of true and false.
    PropertyRoundTrip() : loader(u"scenes/")
    {
        loader.addImage(stringw(u"scenes/ui/button.png"));
        loader.addShared(makeContentType('f', 'o', 'n', 't'), stringw(u"scenes/fonts/Caption.qfnt"));
        loader.addCloned(makeContentType('i', 's', 'n', 'd'), stringw(u"scenes/sounds/click.ogg"));
    }

    // A value of the case's type read from its text; list and set types get contents of their own.
    PropertyDataRef makeValue(const RoundTripCase& c)
    {
        PropertyDataRef value = registry.create(stringw(c.type), &loader);
        EXPECT_TRUE(value);
        value->fromStringw(test::widenUtf8(c.text));
        if (c.id == 11) {
            array<stringw> lines;
            lines.push_back(stringw(u"first"));
            lines.push_back(stringw());
            // The third line mixes a non-ASCII unit with characters that XML must escape, and the
            // empty second line checks that empty entries survive the round trip.
            lines.push_back(test::widenUtf8("\xE2\x82\xAC & <"));
            static_cast<CPropertyDataStringWArray&>(*value).setValue(lines);
        } else if (c.id == 12) {
            RefPtr<Properties> nested = makeRef<Properties>();
            nested->setInt(string("Inner"), 3);
            nested->setStringW(string("Label"), stringw(u"x"));
            static_cast<CPropertyDataProperties&>(*value).setProperties(nested.get());
        }
        return value;
    }

    PropertyTypeRegistry registry;
    test::FakeContentLoader loader;
};

TEST_F(PropertyRoundTrip, EveryTypeHasItsNameAndId)
{
    for (const RoundTripCase& c : kCases) {
        PropertyDataRef value = registry.create(stringw(c.type), &loader);
        ASSERT_TRUE(value) << narrowUtf8(stringw(c.type));
        EXPECT_EQ(value->getTypeId(), c.id);
        EXPECT_EQ(value->getTypeName(), stringw(c.type));
    }
}

TEST_F(PropertyRoundTrip, Text)
{
    for (const RoundTripCase& c : kCases) {
        const std::string label = narrowUtf8(stringw(c.type));
        PropertyDataRef value = makeValue(c);
        stringw text;
        value->toStringw(text);
        EXPECT_EQ(narrowUtf8(text), c.expected) << label;

        // The text read again gives the same text, through either width
        // (the 8-bit forms carry the low bytes of each unit).
        PropertyDataRef again = registry.create(stringw(c.type), &loader);
        again->fromStringw(text);
        stringw againText;
        again->toStringw(againText);
        EXPECT_EQ(againText, text) << label;
        // The array is excluded because its text is empty: again holds nothing while value still
        // holds its three lines.
        if (c.equalAfterReading && c.id != 11) {
            EXPECT_TRUE(again->equals(*value)) << label;
        }

        string narrow;
        value->toStringc(narrow);
        PropertyDataRef fromNarrow = registry.create(stringw(c.type), &loader);
        fromNarrow->fromStringc(narrow);
        string narrowAgain;
        fromNarrow->toStringc(narrowAgain);
        // Only the text is compared here; the narrow form of a wide value keeps just the low byte
        // of each unit.
        EXPECT_TRUE(narrowAgain == narrow) << label;
    }
}

// One value of every type goes into a single set, named P_ plus the type name. The set is written
// to XML, read back into a fresh set with the same loader, and the two are compared entry by
// entry.
TEST_F(PropertyRoundTrip, Xml)
{
    RefPtr<Properties> set = makeRef<Properties>(&loader);
    for (const RoundTripCase& c : kCases)
        set->add(string(("P_" + narrowUtf8(stringw(c.type))).c_str()), makeValue(c));

    test::XmlOutput first;
    ASSERT_TRUE(set->writeToXml(&first.writer(), stringw(), true));
    const std::string xml = first.text();

    RefPtr<Properties> back = makeRef<Properties>(&loader);
    RefPtr<XmlReader> reader = test::readerOnFirstElement(xml);
    ASSERT_TRUE(reader);
    ASSERT_TRUE(back->readFromXml(reader.get(), true, stringw(u"Properties")));
    ASSERT_EQ(back->getCount(), set->getCount());

    for (u32 i = 0; i < set->getCount(); ++i) {
        const RoundTripCase& c = kCases[i];
        const std::string label = narrowUtf8(stringw(c.type));
        EXPECT_TRUE(back->getNameAt(i) == set->getNameAt(i)) << label;
        PropertyDataRef original = set->getAt(i);
        PropertyDataRef read = back->getAt(i);
        ASSERT_TRUE(read) << label;
        EXPECT_EQ(read->getTypeId(), c.id) << label;
        // Even the types that are not equal after reading must give back the same text.
        EXPECT_EQ(propertyValueToStringw(read), propertyValueToStringw(original)) << label;
        if (c.equalAfterReading) {
            EXPECT_TRUE(read->equals(*original)) << label;
        }
    }

    // Written again, the re-read set gives the same document.
    test::XmlOutput second;
    ASSERT_TRUE(back->writeToXml(&second.writer(), stringw(), true));
    // Byte-for-byte equality with the first document shows that reading keeps everything that
    // writing emits.
    EXPECT_EQ(second.text(), xml);

    // The nested set came back with its contents.
    RefPtr<Properties> nested = back->getProperties(string("P_properties"));
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->getInt(string("Inner")), 3);
    EXPECT_EQ(nested->getStringW(string("Label")), stringw(u"x"));
}

} // namespace
} // namespace qe
