/*
 * Checks conversion between UTF-16 text in stringw and UTF-8 bytes in string, both directions and
 * in both the string and pointer-with-length overloads. The tables cover encoded-length
 * boundaries, surrogate pairs, and how unpaired surrogates and malformed bytes become U+FFFD. A
 * round trip over the code points confirms that fromUtf8 undoes toUtf8, and null input with a
 * nonzero length gives empty text.
 */
#include "engine/core/text/Utf8.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace qe {
namespace {

std::u16string units(const stringw& text)
{
    return std::u16string(text.c_str(), text.size());
}

std::string bytes(const string& text)
{
    return std::string(text.c_str(), text.size());
}

TEST(Utf8, EncodesUtf16)
{
    struct Case
    {
        const char16_t* units;
        const char* expected;
    };
    // The cases sit at the edges of the 1-, 2-, 3- and 4-byte encodings; any unpaired surrogate
    // becomes U+FFFD, and in the double-high case only the first high is replaced while the second
    // pairs with the low.
    const Case cases[] = {
        {u"", ""},
        {u"plain ASCII ~\x7F", "plain ASCII ~\x7F"},
        {u"\x80\x7FF", "\xC2\x80\xDF\xBF"},
        {u"\x800\u20AC\xFFFF", "\xE0\xA0\x80\xE2\x82\xAC\xEF\xBF\xBF"},
        {u"\U00010000\U0010FFFF", "\xF0\x90\x80\x80\xF4\x8F\xBF\xBF"},
        // Unpaired surrogates: a lone low, a high at the end, a high before a
        // non-surrogate, two highs in a row, then a proper pair.
        {u"\xDC00", "\xEF\xBF\xBD"},
        {u"a\xD83D", "a\xEF\xBF\xBD"},
        {u"\xD83Dz", "\xEF\xBF\xBDz"},
        {u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"},
        // Units 0xFF80 and up, as 8-bit text widens its high bytes.
        {u"\xFF80", "\xEF\xBE\x80"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bytes(toUtf8(stringw(c.units))), c.expected) << c.expected;
        const u32 length = static_cast<u32>(std::char_traits<char16_t>::length(c.units));
        // The pointer-and-length overload must produce the same bytes.
        EXPECT_EQ(bytes(toUtf8(c.units, length)), c.expected) << c.expected;
    }
}

TEST(Utf8, DecodesToUtf16)
{
    struct Case
    {
        const char* bytes;
        const char16_t* expected;
    };
    const Case cases[] = {
        {"", u""},
        {"plain", u"plain"},
        {"\xC3\xA9t\xC3\xA9", u"\u00e9t\u00e9"},
        {"\xE2\x82\xAC", u"\u20AC"},
        {"\xF0\x9F\x98\x80", u"\U0001F600"},
        {"\xF4\x8F\xBF\xBF", u"\U0010FFFF"},
        {"\xEF\xBF\xBD", u"\xFFFD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(units(fromUtf8(string(c.bytes))), c.expected) << c.bytes;
}

TEST(Utf8, InvalidBytesBecomeReplacementCharacters)
{
    struct Case
    {
        const char* name;
        const char* bytes;
        const char16_t* expected;
    };
    // A lead whose next byte cannot continue it is replaced alone, and the following bytes each
    // become a stray replacement; a valid start cut short by the end, by ASCII or by a new lead is
    // replaced once.
    const Case cases[] = {
        {"stray continuation", "a\x80z", u"a\xFFFDz"},
        {"two stray continuations", "\x80\xBF", u"\xFFFD\xFFFD"},
        {"invalid lead bytes", "\xC0\xC1\xF5\xFF", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
        {"overlong two bytes", "\xC0\xAF", u"\xFFFD\xFFFD"},
        {"overlong three bytes", "\xE0\x80\xAF", u"\xFFFD\xFFFD\xFFFD"},
        {"overlong four bytes", "\xF0\x80\x80\xAF", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
        {"encoded surrogate", "\xED\xA0\x80", u"\xFFFD\xFFFD\xFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\xFFFD\xFFFD\xFFFD\xFFFD"},
        {"cut short at the end", "a\xE2\x82", u"a\xFFFD"},
        {"cut short by ASCII", "\xE2\x82" "A", u"\xFFFD" "A"},
        {"cut short by a new lead", "\xF0\x9F\xC3\xA9", u"\xFFFD\u00e9"},
        {"lead alone at the end", "ok\xC3", u"ok\xFFFD"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(units(fromUtf8(c.bytes, static_cast<u32>(std::strlen(c.bytes)))), c.expected) << c.name;
}

TEST(Utf8, EveryCodePointSurvivesTheRoundTrip)
{
    // Starts at 1 because a zero unit would end the text; steps by one through the 16-bit range,
    // then by 37 above it, and skips the surrogate range.
    for (u32 codePoint = 1; codePoint <= 0x10FFFF; codePoint += (codePoint < 0x10000 ? 1 : 37)) {
        if (codePoint >= 0xD800 && codePoint <= 0xDFFF)
            continue;
        char16_t text[3] = {};
        if (codePoint < 0x10000) {
            text[0] = static_cast<char16_t>(codePoint);
        } else {
            // Builds the pair by hand: U+1F600 minus 0x10000 is 0xF600, giving high 0xD83D and low
            // 0xDE00.
            text[0] = static_cast<char16_t>(0xD800 + ((codePoint - 0x10000) >> 10));
            text[1] = static_cast<char16_t>(0xDC00 + ((codePoint - 0x10000) & 0x3FF));
        }
        const stringw original(text);
        const stringw back = fromUtf8(toUtf8(original));
        ASSERT_EQ(units(back), units(original)) << "U+" << std::hex << codePoint;
    }
}

TEST(Utf8, NullInputGivesEmptyText)
{
    // A null pointer yields empty text even when a length of 5 is passed.
    EXPECT_TRUE(toUtf8(nullptr, 5).empty());
    EXPECT_TRUE(fromUtf8(nullptr, 5).empty());
}

} // namespace
} // namespace qe
