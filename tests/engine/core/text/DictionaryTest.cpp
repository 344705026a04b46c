/*
 * Checks Dictionary, which maps tag names to phrases: setPhrase and load fill it, lookup and
 * translate read it, and format fills places in a phrase. Texts reach load through XmlReader, from
 * an in-memory buffer built by readerOver, from a MemoryFile written by XmlWriter, or from the
 * data file on disk. Two XML layouts are read: phrase elements inside texts, and s elements inside
 * Dictionary. A later load merges into what is already there, with later tags replacing earlier
 * ones.
 */
#include "engine/core/text/Dictionary.h"

#include "engine/core/io/BufferReadFile.h"
#include "engine/core/io/DiskReadFile.h"
#include "engine/core/io/MemoryFile.h"
#include "engine/core/xml/XmlReader.h"
#include "engine/core/xml/XmlWriter.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace qe {
namespace {

// Copies the text into a fresh block and reads it through a BufferReadFile named Dictionary.xml,
// so each test can load literal XML.
RefPtr<XmlReader> readerOver(const std::string& bytes)
{
    u8* block = new u8[bytes.size() + 1];
    std::memcpy(block, bytes.data(), bytes.size());
    IInputFile* file = new BufferReadFile(block, static_cast<s32>(bytes.size()), stringw(u"Dictionary.xml"), true);
    RefPtr<XmlReader> reader = makeRef<XmlReader>(file);
    // Drops this function's own reference to the file; from here on only the reader uses it.
    file->release();
    return reader;
}

bool loadText(Dictionary& dictionary, const std::string& text)
{
    // The reader is a temporary that lives until load returns.
    return dictionary.load(readerOver(text).get());
}

TEST(DictionaryTest, TranslateReplacesTagsBetweenPercentSigns)
{
    Dictionary dictionary;
    dictionary.setPhrase("Options_On", stringw(u"Yes"));
    dictionary.setPhrase("n", stringw(u"5%"));
    struct Case
    {
        const char16_t* text;
        const char16_t* translated;
    };
    // Rules traced by the cases: %% writes one %, and %Tag% is replaced by its phrase or, if the
    // tag is missing, by lookup's %Tag% form. Tags are case-sensitive, a lone final % stays, and
    // an unclosed tag with text after the % is dropped, so a%b gives a. x%%Options_On% gives x,
    // then %, then plain Options_On, then the lone final %.
    const Case cases[] = {
        {u"[%Options_On%]", u"[Yes]"},
        {u"100%%", u"100%"},
        {u"%%", u"%"},
        {u"%%%%", u"%%"},
        {u"a%b", u"a"},
        {u"a%b%%", u"a%b%%"},
        {u"%Foo%", u"%Foo%"},
        {u"%options_on%", u"%options_on%"},
        {u"%Options_On%%Options_On%", u"YesYes"},
        {u"x%%Options_On%", u"x%Options_On%"},
        // A phrase is not translated again.
        {u"%n%%n%", u"5%5%"},
        {u"ends with %", u"ends with %"},
        {u"%", u"%"},
        {u"a", u"a"},
        {u"", u""},
        {u"no tags", u"no tags"},
    };
    // The failure message shows the input length.
    for (const Case& c : cases)
        EXPECT_EQ(dictionary.translate(stringw(c.text)), stringw(c.translated)) << stringw(c.text).size();
}

TEST(DictionaryTest, LookupOfAMissingTagShowsTheTagAndAddsNothing)
{
    Dictionary dictionary;
    // A missing tag comes back wrapped in percent signs, even the empty tag, and nothing is
    // stored.
    EXPECT_EQ(dictionary.lookup("Foo"), u"%Foo%");
    EXPECT_EQ(dictionary.lookup(""), u"%%");
    EXPECT_EQ(dictionary.getPhraseCount(), 0u);
    dictionary.setPhrase("Foo", stringw(u"Bar"));
    EXPECT_EQ(dictionary.lookup("Foo"), u"Bar");
    EXPECT_EQ(dictionary.lookup("foo"), u"%foo%");
    // Setting an existing tag replaces its phrase without adding an entry.
    dictionary.setPhrase("Foo", stringw(u"Baz"));
    EXPECT_EQ(dictionary.lookup("Foo"), u"Baz");
    EXPECT_EQ(dictionary.getPhraseCount(), 1u);
    dictionary.clear();
    EXPECT_EQ(dictionary.getPhraseCount(), 0u);
    EXPECT_EQ(dictionary.lookup("Foo"), u"%Foo%");
}

TEST(DictionaryTest, FormatFillsPlacesInOrder)
{
    Dictionary dictionary;
    dictionary.setPhrase("Lv", stringw(u"Level #p of #P"));
    dictionary.setPhrase("Five", stringw(u"#p,#p,#p,#p,#p"));
    dictionary.setPhrase("Hash", stringw(u"#"));
    dictionary.setPhrase("Edges", stringw(u"#p mid #p"));
    dictionary.setPhrase("NoPlace", stringw(u"#x #"));
    // Both #p and #P are places, and they take the arguments in order.
    EXPECT_EQ(dictionary.format("Lv", stringw(u"2"), stringw(u"9")), u"Level 2 of 9");
    // After the fourth argument a place stays as written.
    EXPECT_EQ(dictionary.format("Five", stringw(u"a"), stringw(u"b"), stringw(u"c"), stringw(u"d")), u"a,b,c,d,#p");
    // Missing arguments are empty.
    EXPECT_EQ(dictionary.format("Lv", stringw(u"2")), u"Level 2 of ");
    EXPECT_EQ(dictionary.format("Edges", stringw(u"<"), stringw(u">")), u"< mid >");
    // # without a following p, and #x, are plain text.
    EXPECT_EQ(dictionary.format("Hash", stringw(u"x")), u"#");
    EXPECT_EQ(dictionary.format("NoPlace", stringw(u"x")), u"#x #");
    // The missing tag's own text has no places.
    EXPECT_EQ(dictionary.format("Missing", stringw(u"x")), u"%Missing%");
}

TEST(DictionaryTest, LoadsTheCurrentForm)
{
    Dictionary dictionary;
    // Only phrase elements directly inside texts count; the other element, and the phrase after
    // texts closes, are ignored. The second Yes replaces Oui, so two phrases remain. Attribute
    // entities are decoded: &amp; to & and &#xA; to a newline.
    EXPECT_TRUE(loadText(dictionary, "<?xml version=\"1.0\"?>\r\n"
                                     "<root>\r\n"
                                     "\t<texts>\r\n"
                                     "\t\t<phrase tag=\"Yes\" text=\"Oui\"/>\r\n"
                                     "\t\t<phrase tag=\"Amp\" text=\"a &amp; b&#xA;c\"/>\r\n"
                                     "\t\t<other tag=\"Other\" text=\"x\"/>\r\n"
                                     "\t\t<phrase tag=\"Yes\" text=\"Si\"/>\r\n"
                                     "\t</texts>\r\n"
                                     "\t<phrase tag=\"Outside\" text=\"x\"/>\r\n"
                                     "</root>\r\n"));
    EXPECT_EQ(dictionary.getPhraseCount(), 2u);
    EXPECT_EQ(dictionary.lookup("Yes"), u"Si");
    EXPECT_EQ(dictionary.lookup("Amp"), u"a & b\nc");
}

TEST(DictionaryTest, LoadsTheOlderForm)
{
    Dictionary dictionary;
    EXPECT_TRUE(loadText(dictionary, "<Dictionary>\r\n"
                                     "\t<s n=\"Hello\">Hello &lt;you&gt;</s>\r\n"
                                     "\t<s n=\"Empty\"></s>\r\n"
                                     "\t<s n=\"Closed\"/>\r\n"
                                     "\t<s>Nameless</s>\r\n"
                                     "\t<s n=\"\">Unnamed</s>\r\n"
                                     "\t<s n=\"Last\">Final</s>\r\n"
                                     "</Dictionary>\r\n"
                                     "<s n=\"After\">Outside</s>\r\n"));
    // Hello, Empty, Closed and Last: the s without n and the one with an empty n are skipped, and
    // After lies outside Dictionary.
    EXPECT_EQ(dictionary.getPhraseCount(), 4u);
    EXPECT_EQ(dictionary.lookup("Hello"), u"Hello <you>");
    EXPECT_EQ(dictionary.lookup("Empty"), u"");
    EXPECT_EQ(dictionary.lookup("Closed"), u"");
    EXPECT_EQ(dictionary.lookup("Last"), u"Final");
    EXPECT_EQ(dictionary.lookup("After"), u"%After%");
}

TEST(DictionaryTest, EmptyContainersDoNotSwallowTheRest)
{
    Dictionary dictionary;
    // Self-closed texts and Dictionary elements must end at once, so the later Dictionary still
    // loads A.
    EXPECT_TRUE(loadText(dictionary, "<r><texts/><Dictionary/><Dictionary><s n=\"A\">a</s></Dictionary></r>"));
    EXPECT_EQ(dictionary.lookup("A"), u"a");
}

TEST(DictionaryTest, SecondFileMergesIntoTheFirst)
{
    Dictionary dictionary;
    EXPECT_TRUE(loadText(dictionary, "<texts><phrase tag=\"A\" text=\"a1\"/><phrase tag=\"B\" text=\"b1\"/></texts>"));
    EXPECT_TRUE(loadText(dictionary, "<Dictionary><s n=\"B\">b2</s><s n=\"C\">c2</s></Dictionary>"));
    EXPECT_EQ(dictionary.getPhraseCount(), 3u);
    EXPECT_EQ(dictionary.lookup("A"), u"a1");
    // B from the second file replaces b1, and A stays.
    EXPECT_EQ(dictionary.lookup("B"), u"b2");
    EXPECT_EQ(dictionary.lookup("C"), u"c2");
}

TEST(DictionaryTest, LoadWithoutReaderFails)
{
    Dictionary dictionary;
    // A null reader fails, while a reader with no file loads nothing and succeeds.
    EXPECT_FALSE(dictionary.load(nullptr));
    XmlReader empty;
    EXPECT_TRUE(dictionary.load(&empty));
    EXPECT_EQ(dictionary.getPhraseCount(), 0u);
}

TEST(DictionaryTest, LoadsAFileTheWriterMade)
{
    RefPtr<MemoryFile> file = makeRef<MemoryFile>(stringw(u"strings/Dictionary.xml"), 256);
    {
        XmlWriter writer(file.get());
        writer.writeHeader();
        writer.writeElement(u"texts");
        writer.writeLineBreak();
        writer.writeElement(u"phrase", true, u"tag", u"Money", u"text", u"#p \u20AC \"cash\"");
        writer.writeLineBreak();
        writer.writeClosingTag(u"texts");
    }
    // The writer's block has ended; the file is rewound so the reader starts from the header.
    ASSERT_TRUE(file->seek(0));
    XmlReader reader(file.get());
    Dictionary dictionary;
    EXPECT_TRUE(dictionary.load(&reader));
    // The quotes and the euro sign come back as written, and #p takes 12.
    EXPECT_EQ(dictionary.format("Money", stringw(u"12")), u"12 \u20AC \"cash\"");
    // translate inserts the phrase as stored and leaves its place unfilled.
    EXPECT_EQ(dictionary.translate(stringw(u"[%Money%]")), u"[#p \u20AC \"cash\"]");
}

TEST(DictionaryTest, LoadsTheDictionaryFileFromDisk)
{
    // QE_TEST_DATA_DIR comes from the build; kFileName names the file inside it.
    const stringw path = stringw(QE_TEST_DATA_DIR "/") + stringw(Dictionary::kFileName);
    RefPtr<IInputFile> file = RefPtr<IInputFile>::adopt(DiskReadFile::create(path));
    ASSERT_TRUE(file);
    XmlReader reader(file.get());
    Dictionary dictionary;
    ASSERT_TRUE(dictionary.load(&reader));
    EXPECT_EQ(dictionary.lookup("Options_On"), u"On");
    EXPECT_EQ(dictionary.lookup("Greeting"), u"Hello, \u00E9l\u00E8ve");
    EXPECT_EQ(dictionary.format("Level", stringw(u"2"), stringw(u"9")), u"Level 2 of 9");
    // (100%%) shows the doubled sign becoming one after the tag is replaced.
    EXPECT_EQ(dictionary.translate(stringw(u"Sound: %Options_On% (100%%)")), u"Sound: On (100%)");
}

} // namespace
} // namespace qe
