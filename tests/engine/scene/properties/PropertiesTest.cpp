/*
 * Tests Properties, an ordered list of named, typed values held by reference. It covers typed
 * access with defaults, duplicate names, positional access, reference counting, merging and deep
 * cloning. It also covers XML writing and the reading rules: bad input is tolerated, the element
 * name is checked, nested sets are limited in depth, and resource values load through the set's
 * content loader. Helpers build sets, write them as text, and read them back from a document.
 */
#include "engine/scene/properties/Properties.h"

#include "engine/scene/properties/PropertyDataProperties.h"
#include "engine/scene/properties/PropertyDataResource.h"
#include "engine/scene/properties/PropertyDataText.h"
#include "tests/support/FakeContentLoader.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TextHelpers.h"
#include "tests/support/XmlText.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace qe {
namespace {

using test::narrowUtf8;

// The loader is passed to the set, and resource values read into it load through that loader.
RefPtr<Properties> makeSet(IContentLoader* loader = nullptr)
{
    return makeRef<Properties>(loader);
}

// An empty element name writes as "Properties". With wrap false, only the item lines are written,
// with no enclosing element.
std::string written(const Properties& set, const char16_t* element = u"Properties", bool wrap = true)
{
    test::XmlOutput output;
    EXPECT_TRUE(set.writeToXml(&output.writer(), stringw(element), wrap));
    return output.text();
}

// Reads a set from a document whose first element is the set's element.
RefPtr<Properties> readSet(const std::string& xml, IContentLoader* loader = nullptr)
{
    // The returned set is empty but valid when the reader could not be made, and the failed
    // expectation reports that.
    RefPtr<Properties> set = makeSet(loader);
    RefPtr<XmlReader> reader = test::readerOnFirstElement(xml);
    EXPECT_TRUE(reader);
    if (reader) {
        EXPECT_TRUE(set->readFromXml(reader.get(), true, stringw()));
    }
    return set;
}

TEST(Properties, AbsentNamesGiveDefaults)
{
    RefPtr<Properties> set = makeSet();
    set->setFloat(string("F"), 2.5f);
    EXPECT_FALSE(set->get(string("missing")));
    EXPECT_EQ(set->indexOf(string("missing")), -1);
    EXPECT_FALSE(set->getBool(string("missing")));
    EXPECT_EQ(set->getInt(string("missing")), 0);
    // A value of another type counts as absent.
    EXPECT_EQ(set->getInt(string("F")), 0);
    EXPECT_EQ(set->getInt(string("F"), 9), 9);
    EXPECT_FALSE(set->getBool(string("F")));
    EXPECT_EQ(set->getFloat(string("F")), 2.5f);
    EXPECT_TRUE(set->getString(string("F"), string("d")) == "d");
    EXPECT_FALSE(set->getProperties(string("F")));
    EXPECT_FALSE(set->getAtlasTexture(string("F")));
    EXPECT_TRUE(set->getStringWArray(string("F")).empty());
}

TEST(Properties, TypedSettersAndGetters)
{
    RefPtr<Properties> set = makeSet();
    set->setBool(string("b"), true);
    set->setInt(string("i"), -4);
    set->setFloat(string("f"), 0.25f);
    set->setColor(string("c"), color(0xff102030u));
    set->setVector2d(string("v2"), vector2d(1, 2));
    set->setVector3d(string("v3"), vector3d(1, 2, 3));
    set->setString(string("s"), string("narrow"));
    set->setStringW(string("w"), stringw(u"wide"));
    array<stringw> lines;
    lines.push_back(stringw(u"x"));
    set->setStringWArray(string("a"), lines);
    set->set(string("cf"), PropertyDataRef(makeRef<CPropertyDataColorf>(colorf(0.5f, 0, 0, 1))));
    set->set(string("r"), PropertyDataRef(makeRef<CPropertyDataRect>(rect(1, 2, 3, 4))));

    // Eleven distinct names give eleven entries.
    EXPECT_EQ(set->getCount(), 11u);
    EXPECT_TRUE(set->getBool(string("b")));
    EXPECT_EQ(set->getInt(string("i")), -4);
    EXPECT_EQ(set->getFloat(string("f")), 0.25f);
    EXPECT_EQ(set->getColor(string("c")), color(0xff102030u));
    EXPECT_EQ(set->getVector2d(string("v2")), vector2d(1, 2));
    EXPECT_EQ(set->getVector3d(string("v3")), vector3d(1, 2, 3));
    EXPECT_TRUE(set->getString(string("s")) == "narrow");
    EXPECT_EQ(set->getStringW(string("w")), stringw(u"wide"));
    EXPECT_EQ(set->getStringWArray(string("a")), lines);
    EXPECT_EQ(set->getColorf(string("cf")), colorf(0.5f, 0, 0, 1));
    EXPECT_EQ(set->getRect(string("r")), rect(1, 2, 3, 4));

    // Typed setters overwrite whatever type was there, in the same entry.
    set->setInt(string("f"), 3);
    EXPECT_EQ(set->getCount(), 11u);
    EXPECT_EQ(set->indexOf(string("f")), 2);
    EXPECT_EQ(set->getInt(string("f")), 3);
    EXPECT_EQ(set->getFloat(string("f"), -1.0f), -1.0f);
}

TEST(Properties, AtlasTextureSetterAndGetter)
{
    test::FakeContentLoader loader;
    IAtlasImageResource* image = loader.addImage(stringw(u"a.png"));
    RefPtr<Properties> set = makeSet();
    set->setAtlasTexture(string("Image"), image);
    EXPECT_EQ(set->getAtlasTexture(string("Image")).get(), image);
    // Setting null clears the value, so the getter reads nothing.
    set->setAtlasTexture(string("Image"), nullptr);
    EXPECT_FALSE(set->getAtlasTexture(string("Image")));
}

TEST(Properties, NamesAreCaseSensitive)
{
    RefPtr<Properties> set = makeSet();
    set->setInt(string("Alpha"), 1);
    set->setInt(string("alpha"), 2);
    EXPECT_EQ(set->getCount(), 2u);
    EXPECT_EQ(set->getInt(string("Alpha")), 1);
    EXPECT_EQ(set->getInt(string("alpha")), 2);
}

TEST(Properties, DuplicateNamesFromAdd)
{
    RefPtr<Properties> set = makeSet();
    // add always appends, even under a name already present.
    set->add(string("X"), makeIntProperty(1));
    set->add(string("Y"), makeIntProperty(5));
    set->add(string("X"), makeIntProperty(2));
    EXPECT_EQ(set->getCount(), 3u);
    // Lookups by name find the last entry with that name, index 2.
    EXPECT_EQ(set->indexOf(string("X")), 2);
    EXPECT_EQ(set->getInt(string("X")), 2);

    // set replaces the newer entry; the older stays and is still written.
    set->setInt(string("X"), 3);
    // setInt replaced the entry that lookups find, index 2, and left index 0 untouched.
    EXPECT_EQ(static_cast<CPropertyDataInt&>(*set->getAt(0)).getValue(), 1);
    EXPECT_EQ(static_cast<CPropertyDataInt&>(*set->getAt(2)).getValue(), 3);
    EXPECT_EQ(written(*set), "<Properties>\r\n"
                             "\t<int Name=\"X\" Value=\"1\" />\r\n"
                             "\t<int Name=\"Y\" Value=\"5\" />\r\n"
                             "\t<int Name=\"X\" Value=\"3\" />\r\n"
                             "</Properties>\r\n");
}

TEST(Properties, PositionalAccess)
{
    RefPtr<Properties> set = makeSet();
    set->setInt(string("a"), 1);
    // An entry may hold no value: indexOf finds it, but get returns null.
    set->add(string("none"), PropertyDataRef());
    EXPECT_EQ(set->getCount(), 2u);
    EXPECT_FALSE(set->get(string("none")));
    EXPECT_EQ(set->indexOf(string("none")), 1);
    // Out-of-range indexes read as null or an empty name.
    EXPECT_FALSE(set->getAt(2));
    EXPECT_TRUE(set->getNameAt(1) == "none");
    EXPECT_TRUE(set->getNameAt(7).empty());
    set->setAt(1, makeIntProperty(8));
    // setAt past the end is ignored and does not grow the set.
    set->setAt(5, makeIntProperty(9));
    EXPECT_EQ(set->getCount(), 2u);
    EXPECT_EQ(set->getInt(string("none")), 8);
}

TEST(Properties, SetKeepsTheHeldObjectAndCountsReferences)
{
    RefPtr<Properties> set = makeSet();
    PropertyDataRef value = makeIntProperty(1);
    set->set(string("a"), value);
    // The set holds one reference. Setting the same object again adds none, and replacing or
    // clearing releases it.
    EXPECT_EQ(value->getReferenceCount(), 2);
    set->set(string("a"), value);
    EXPECT_EQ(value->getReferenceCount(), 2);
    set->set(string("a"), makeIntProperty(2));
    EXPECT_EQ(value->getReferenceCount(), 1);
    set->set(string("a"), value);
    set->clear();
    EXPECT_EQ(value->getReferenceCount(), 1);
    EXPECT_EQ(set->getCount(), 0u);
    EXPECT_EQ(set->indexOf(string("a")), -1);
}

TEST(Properties, MergeAddsOnlyAbsentNamesAndSharesValues)
{
    RefPtr<Properties> set = makeSet();
    set->setInt(string("a"), 1);
    RefPtr<Properties> other = makeSet();
    other->setInt(string("a"), 100);
    other->setInt(string("b"), 2);
    other->setInt(string("c"), 3);
    // a keeps its own value; b and c are appended in the other set's order.
    set->merge(*other);
    ASSERT_EQ(set->getCount(), 3u);
    EXPECT_EQ(set->getInt(string("a")), 1);
    EXPECT_TRUE(set->getNameAt(1) == "b");
    EXPECT_TRUE(set->getNameAt(2) == "c");
    // Merged values are shared objects, not copies.
    EXPECT_EQ(set->get(string("b")).get(), other->get(string("b")).get());

    // Nothing new in the other set: no change.
    const std::string before = written(*set);
    set->merge(*other);
    // Merging a set into itself adds nothing, since every name is already present.
    set->merge(*set);
    EXPECT_EQ(written(*set), before);
}

TEST(Properties, CloneIsDeep)
{
    test::FakeContentLoader loader;
    IContentResource* font = loader.addShared(makeContentType('f', 'o', 'n', 't'), stringw(u"f.qfnt"));
    RefPtr<Properties> nested = makeSet();
    nested->setInt(string("inner"), 5);
    RefPtr<Properties> set = makeSet(&loader);
    set->setInt(string("n"), 1);
    set->add(string("n"), makeIntProperty(2));
    set->add(string("none"), PropertyDataRef());
    set->set(string("Nested"), PropertyDataRef(makeRef<CPropertyDataProperties>(nested.get())));
    set->set(string("Font"), PropertyDataRef(makeRef<CPropertyDataFont>(font)));

    // The clone starts with one reference and keeps the source's loader.
    RefPtr<Properties> copy = set->clone();
    EXPECT_EQ(copy->getReferenceCount(), 1);
    EXPECT_EQ(copy->getContentLoader(), &loader);
    EXPECT_EQ(copy->getCount(), set->getCount());
    // Both entries named n are copied; lookups find the later one, which holds 2.
    EXPECT_EQ(copy->getInt(string("n")), 2);
    EXPECT_FALSE(copy->get(string("none")));
    EXPECT_EQ(written(*copy), written(*set));
    // Values are copies ...
    EXPECT_NE(copy->get(string("n")).get(), set->get(string("n")).get());
    // ... the nested set is copied, not shared ...
    RefPtr<Properties> nestedCopy = copy->getProperties(string("Nested"));
    ASSERT_TRUE(nestedCopy);
    EXPECT_NE(nestedCopy.get(), nested.get());
    EXPECT_EQ(nestedCopy->getInt(string("inner")), 5);
    nestedCopy->setInt(string("inner"), 6);
    EXPECT_EQ(nested->getInt(string("inner")), 5);
    // ... and the font is shared.
    EXPECT_EQ(static_cast<CPropertyDataFont&>(*copy->get(string("Font"))).getFont(), font);
}

TEST(Properties, WritesNamedOrDefaultElement)
{
    RefPtr<Properties> set = makeSet();
    // An empty element name falls back to "Properties". Unwrapped output of an empty set is the
    // empty string.
    EXPECT_EQ(written(*set, u""), "<Properties>\r\n</Properties>\r\n");
    EXPECT_EQ(written(*set, u"Custom"), "<Custom>\r\n</Custom>\r\n");
    EXPECT_EQ(written(*set, u"Custom", false), "");
    // With no writer, writing fails.
    EXPECT_FALSE(set->writeToXml(nullptr, stringw(), true));

    set->setBool(string("On"), true);
    set->add(string("Skipped"), PropertyDataRef());
    // An entry without a value is skipped when writing.
    EXPECT_EQ(written(*set, u"", false), "<bool Name=\"On\" Value=\"true\" />\r\n");
}

TEST(Properties, ReadsTheExampleDocument)
{
    // The unknown foo element adds B with no value; the float without a Name is dropped.
    RefPtr<Properties> set = readSet("<Properties>"
                                     "<int Name=\"A\" Value=\"1\"/>"
                                     "<foo Name=\"B\"/>"
                                     "<float Value=\"2\"/>"
                                     "</Properties>");
    ASSERT_EQ(set->getCount(), 2u);
    EXPECT_EQ(set->getInt(string("A")), 1);
    EXPECT_EQ(set->indexOf(string("B")), 1);
    EXPECT_FALSE(set->get(string("B")));
    // B holds no value, so it is not written.
    EXPECT_EQ(written(*set), "<Properties>\r\n\t<int Name=\"A\" Value=\"1\" />\r\n</Properties>\r\n");
}

TEST(Properties, ReadingOutsideInputNeverFails)
{
    struct Case
    {
        const char* xml;
        const char* expected; // written back without wrap
    };
    const Case cases[] = {
        // Wrong text for the type.
        {"<Properties><int Name=\"I\" Value=\"abc\"/><bool Name=\"B\" Value=\"1\"/></Properties>",
         "<int Name=\"I\" Value=\"0\" />\r\n<bool Name=\"B\" Value=\"false\" />\r\n"},
        // Missing attributes: no Value reads the empty text, no Name drops the value.
        {"<Properties><color Name=\"C\"/><color Value=\"ff\"/></Properties>",
         "<color Name=\"C\" Value=\"00000000\" />\r\n"},
        // Unknown elements add an entry holding none; their children are read as items.
        {"<Properties><group Name=\"G\"><int Name=\"Inner\" Value=\"3\"/></group></Properties>",
         "<int Name=\"Inner\" Value=\"3\" />\r\n"},
        // Text, comments and stray end elements are skipped.
        {"<Properties>text<!-- c --></int><int Name=\"A\" Value=\"4\"></int></Properties>",
         "<int Name=\"A\" Value=\"4\" />\r\n"},
        // Reading stops at the set's end element ...
        {"<Properties><int Name=\"A\" Value=\"1\"/></Properties><int Name=\"Z\" Value=\"9\"/>",
         "<int Name=\"A\" Value=\"1\" />\r\n"},
        // ... or at the end of the document.
        {"<Properties><int Name=\"A\" Value=\"1\"/><float Name=\"F\" Value=\"2\"/>",
         "<int Name=\"A\" Value=\"1\" />\r\n<float Name=\"F\" Value=\"2\" />\r\n"},
        // A duplicate name adds a second entry.
        {"<Properties><int Name=\"A\" Value=\"1\"/><float Name=\"A\" Value=\"2\"/></Properties>",
         "<int Name=\"A\" Value=\"1\" />\r\n<float Name=\"A\" Value=\"2\" />\r\n"},
    };
    // Each document is read with the element-name check on and written back unwrapped. readSet
    // expects true, so every case must read without failing.
    for (const Case& c : cases) {
        RefPtr<Properties> set = readSet(c.xml);
        EXPECT_EQ(written(*set, u"", false), c.expected) << c.xml;
    }
}

TEST(Properties, ReadNamesAreNarrowed)
{
    RefPtr<Properties> set = readSet("<Properties><int Name=\"\xC5\x81x\" Value=\"1\"/></Properties>");
    // U+0141 keeps its low byte 0x41.
    EXPECT_EQ(set->getInt(string("Ax")), 1);
}

TEST(Properties, TextsReadFromXmlEndAtAZeroUnit)
{
    // Without a byte-order mark every byte is one character, a zero byte too.
    const char bytes[] = "<Properties><int Name=\"\0X\" Value=\"1\"/><stringw Name=\"W\" Value=\"ab\0cd\"/>"
                         "<stringwArray Name=\"L\"><stringw Value=\"x\0y\"/></stringwArray></Properties>";
    // sizeof minus one leaves out the literal's trailing zero, so the reader sees only the
    // document's bytes.
    u8* block = new u8[sizeof(bytes) - 1];
    std::memcpy(block, bytes, sizeof(bytes) - 1);
    RefPtr<BufferReadFile> file = makeRef<BufferReadFile>(block, static_cast<s32>(sizeof(bytes) - 1), stringw(u"zero.xml"), true);
    RefPtr<XmlReader> reader = makeRef<XmlReader>(file.get());
    // read moves the reader onto the first element, where readFromXml expects to stand.
    ASSERT_TRUE(reader->read());
    RefPtr<Properties> set = makeSet();
    ASSERT_TRUE(set->readFromXml(reader.get(), true, stringw()));
    // A name that narrows to nothing is dropped like an empty one.
    ASSERT_EQ(set->getCount(), 2u);
    EXPECT_EQ(set->getStringW(string("W")), stringw(u"ab"));
    const array<stringw> lines = set->getStringWArray(string("L"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], stringw(u"x"));
}

TEST(Properties, ReadingChecksTheElementName)
{
    RefPtr<Properties> set = makeSet();
    set->setInt(string("old"), 1);
    RefPtr<XmlReader> reader = test::readerOnFirstElement("<Other><int Name=\"A\" Value=\"1\"/></Other>");
    // A wrong element name fails the read, and the set has already been emptied.
    EXPECT_FALSE(set->readFromXml(reader.get(), true, stringw()));
    EXPECT_EQ(set->getCount(), 0u);

    // Without the check the caller's element is taken as it is.
    reader = test::readerOnFirstElement("<Other><int Name=\"A\" Value=\"1\"/></Other>");
    // With the check off, the element is read whatever its name.
    EXPECT_TRUE(set->readFromXml(reader.get(), false, stringw(u"Other")));
    EXPECT_EQ(set->getInt(string("A")), 1);

    // No reader: false, the set unchanged.
    EXPECT_FALSE(set->readFromXml(nullptr, true, stringw()));
    EXPECT_EQ(set->getCount(), 1u);
}

TEST(Properties, EmptyElementReadsAsEmptySet)
{
    RefPtr<Properties> set = makeSet();
    set->setInt(string("old"), 1);
    // A self-closing element ends the set at once; the following int is not read into it.
    RefPtr<XmlReader> reader = test::readerOnFirstElement("<Properties/><int Name=\"A\" Value=\"1\"/>");
    EXPECT_TRUE(set->readFromXml(reader.get(), true, stringw()));
    EXPECT_EQ(set->getCount(), 0u);
}

TEST(Properties, ResourceValuesLoadThroughTheSetsLoader)
{
    // The loader resolves relative names under "levels/", so "a.png" loads as "levels/a.png".
    test::FakeContentLoader loader(u"levels/");
    loader.addImage(stringw(u"levels/a.png"));
    RefPtr<Properties> set = readSet("<Properties>"
                                     "<atlasTexture Name=\"Image\" Value=\"a.png\"/>"
                                     "<properties Name=\"Nested\"><atlasTexture Name=\"Image\" Value=\"a.png\"/></properties>"
                                     "</Properties>",
                                     &loader);
    ASSERT_TRUE(set->getAtlasTexture(string("Image")));
    EXPECT_EQ(narrowUtf8(set->getAtlasTexture(string("Image"))->getResourceName()), "levels/a.png");
    // Values of a nested set have no loader and stay empty.
    RefPtr<Properties> nested = set->getProperties(string("Nested"));
    ASSERT_TRUE(nested);
    EXPECT_EQ(nested->getContentLoader(), nullptr);
    EXPECT_EQ(nested->getCount(), 1u);
    EXPECT_FALSE(nested->getAtlasTexture(string("Image")));
    // Exactly one load: only the outer value reached the loader.
    EXPECT_EQ(loader.calls().size(), 1u);
}

TEST(Properties, NestedSetsReadAndWrite)
{
    // The exact layout the writer produces, so writing the read set must give the same text back.
    const std::string xml = "<Properties>\r\n"
                            "\t<properties Name=\"Outer\">\r\n"
                            "\t\t<int Name=\"A\" Value=\"1\" />\r\n"
                            "\t\t<properties Name=\"Inner\">\r\n"
                            "\t\t\t<string Name=\"S\" Value=\"x\" />\r\n"
                            "\t\t</properties>\r\n"
                            "\t</properties>\r\n"
                            "\t<properties Name=\"Empty\">\r\n"
                            "\t</properties>\r\n"
                            "\t<int Name=\"After\" Value=\"2\" />\r\n"
                            "</Properties>\r\n";
    RefPtr<Properties> set = readSet(xml);
    EXPECT_EQ(set->getInt(string("After")), 2);
    RefPtr<Properties> outer = set->getProperties(string("Outer"));
    ASSERT_TRUE(outer);
    EXPECT_EQ(outer->getInt(string("A")), 1);
    RefPtr<Properties> inner = outer->getProperties(string("Inner"));
    ASSERT_TRUE(inner);
    EXPECT_TRUE(inner->getString(string("S")) == "x");
    RefPtr<Properties> empty = set->getProperties(string("Empty"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->getCount(), 0u);
    EXPECT_EQ(written(*set), xml);

    // An empty nested element reads as an empty set.
    RefPtr<Properties> shortForm = readSet("<Properties><properties Name=\"E\"/><int Name=\"I\" Value=\"1\"/></Properties>");
    ASSERT_TRUE(shortForm->getProperties(string("E")));
    EXPECT_EQ(shortForm->getProperties(string("E"))->getCount(), 0u);
    EXPECT_EQ(shortForm->getInt(string("I")), 1);
}

TEST(Properties, PropertiesValueWithoutSetWritesNoElement)
{
    RefPtr<Properties> set = makeSet();
    // A properties value holding no set writes no element; only the line break remains.
    set->set(string("P"), PropertyDataRef(makeRef<CPropertyDataProperties>()));
    EXPECT_EQ(written(*set, u"", false), "\r\n");

    CPropertyDataProperties value;
    stringw text;
    value.toStringw(text);
    EXPECT_TRUE(text.empty());
    PropertyDataRef out = PropertyDataRef(makeRef<CPropertyDataProperties>());
    // With no set to work on, lerp and interpolate report failure.
    EXPECT_FALSE(value.lerp(*out, *out, 1.0f));
    EXPECT_FALSE(value.interpolate(*out, *out, 1.0f, 0));
    // Two values without sets compare equal, and a copy of one differs from a value holding a set.
    EXPECT_TRUE(value.equals(CPropertyDataProperties()));
    EXPECT_FALSE(value.clone()->equals(CPropertyDataProperties(set.get())));
}

// "L1", "L2" ...: the names of the nesting levels.
string levelName(s32 level)
{
    string name("L");
    name.appendNumber(level);
    return name;
}

// depth nested "properties" elements, the innermost holding an int.
std::string nestedDocument(s32 depth)
{
    std::string xml = "<Properties>";
    // Levels are named L1 to Ldepth from the outside in, and each is closed after the innermost
    // int.
    for (s32 i = 0; i < depth; ++i)
        xml.append("<properties Name=\"").append(levelName(i + 1).c_str()).append("\">");
    xml += "<int Name=\"Deep\" Value=\"7\"/>";
    for (s32 i = 0; i < depth; ++i)
        xml += "</properties>";
    xml += "<int Name=\"After\" Value=\"1\"/></Properties>";
    return xml;
}

// The set depth levels down, following the L1, L2 ... names; null when a level is missing.
RefPtr<Properties> descend(RefPtr<Properties> set, s32 depth)
{
    // The loop stops at the first missing level and returns null.
    for (s32 i = 0; i < depth && set; ++i)
        set = set->getProperties(levelName(i + 1));
    return set;
}

TEST(Properties, NestingIsReadSixtyFourLevelsDeep)
{
    test::LogCapture log;
    // Exactly the maximum depth reads completely, and nothing is logged.
    RefPtr<Properties> set = readSet(nestedDocument(CPropertyDataProperties::kMaxReadDepth));
    EXPECT_EQ(set->getInt(string("After")), 1);
    RefPtr<Properties> deepest = descend(set, CPropertyDataProperties::kMaxReadDepth);
    ASSERT_TRUE(deepest);
    EXPECT_EQ(deepest->getInt(string("Deep")), 7);
    EXPECT_EQ(log.text(), "");
}

TEST(Properties, DeeperNestingIsLoggedAndSkipped)
{
    test::LogCapture log;
    const s32 limit = CPropertyDataProperties::kMaxReadDepth;
    // Ten levels past the limit. Reading skips them and carries on to After.
    RefPtr<Properties> set = readSet(nestedDocument(limit + 10));
    // Reading went on after the skipped levels.
    EXPECT_EQ(set->getInt(string("After")), 1);
    RefPtr<Properties> last = descend(set, limit);
    ASSERT_TRUE(last);
    // The level past the limit is there, but holds no set and reads nothing.
    EXPECT_EQ(last->getCount(), 1u);
    EXPECT_FALSE(last->getProperties(levelName(limit + 1)));
    EXPECT_FALSE(last->get(string("Deep")));
    // One warning names the first skipped level.
    EXPECT_EQ(log.text(), "WRN: Properties nested too deeply, skipped: L65\r\n");

    // The depth count is back to zero: a second read goes as deep again.
    RefPtr<Properties> again = readSet(nestedDocument(limit));
    ASSERT_TRUE(descend(again, limit));
}

TEST(Properties, SkippedLevelsWithoutEndsStopAtTheDocumentEnd)
{
    test::LogCapture log;
    std::string xml = "<Properties>";
    // A hundred open levels that never close, so reading ends at the document's end.
    for (s32 i = 0; i < 100; ++i)
        xml += "<properties Name=\"L\"><properties Name=\"E\"/>";
    RefPtr<Properties> set = readSet(xml);
    // Only the first outer level is an entry of the top set, and the depth warning is logged.
    EXPECT_EQ(set->getCount(), 1u);
    EXPECT_NE(log.text().find("WRN: Properties nested too deeply"), std::string::npos);
}

} // namespace
} // namespace qe
