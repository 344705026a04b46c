/*
 * Exercises the narrow (string) and wide (stringw) forms of StringBase through tables of cases,
 * checking text, size and exact capacity after construction, assignment, copy, move, conversion,
 * number formatting, editing, comparison, searching, splitting and concatenation. Every check
 * reads the result back through the text helpers, which copy exactly size() units, and most
 * mutations end with expectSound to confirm the shared invariants. Capacity always counts the
 * terminator, so n units need n + 1. Storage stays at kInlineCapacity while that fits, grows to
 * exactly the needed length on construction, assign and append, and only insert doubles it.
 */
#include "engine/core/containers/Map.h"
#include "engine/core/text/String.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

namespace qe {
namespace {

// Copies exactly size() units starting at c_str(), so the comparison checks the used count rather
// than stopping at a zero unit.
std::string text(const string& s)
{
    return std::string(s.c_str(), s.size());
}

std::u16string text(const stringw& s)
{
    return std::u16string(s.c_str(), s.size());
}

// Invariants every string keeps: terminator in place, used within capacity.
template <typename T>
void expectSound(const StringBase<T>& s)
{
    // The terminator takes a slot: size 15 fits the 16-unit narrow inline buffer, size 16 needs
    // capacity 17.
    EXPECT_LE(s.size() + 1, s.capacity());
    EXPECT_EQ(s.c_str()[s.size()], T(0));
    // Capacity never drops below the inline buffer, even after reallocate(0) as shown further
    // down.
    EXPECT_GE(s.capacity(), StringBase<T>::kInlineCapacity);
}

TEST(String, LayoutIsInlineBufferPointerAndTwoCounts)
{
    // Sixteen bytes of inline buffer, a pointer and two 4-byte counts; 16 chars narrow and 8
    // two-byte units wide both take the same 16 bytes.
    EXPECT_EQ(sizeof(string), 16 + sizeof(void*) + 8);
    EXPECT_EQ(sizeof(stringw), 16 + sizeof(void*) + 8);
    EXPECT_EQ(string::kInlineCapacity, 16u);
    EXPECT_EQ(stringw::kInlineCapacity, 8u);
}

TEST(String, ConstructionCapacityIsInlineOrExact)
{
    struct Case
    {
        u32 length;
        u32 narrowCapacity;
        u32 wideCapacity;
    };
    // Length 8 fits the narrow inline buffer (9 <= 16) but not the wide one, which grows to
    // exactly 9; length 16 needs 17 in both kinds.
    const Case cases[] = {
        {0, 16, 8}, {1, 16, 8}, {7, 16, 8}, {8, 16, 9}, {15, 16, 16}, {16, 17, 17}, {40, 41, 41},
    };
    for (const Case& c : cases) {
        const std::string narrow(c.length, 'x');
        const std::u16string wide(c.length, u'x');
        const string s(narrow.c_str());
        const stringw w(wide.c_str());
        EXPECT_EQ(s.size(), c.length);
        EXPECT_EQ(s.capacity(), c.narrowCapacity) << "length " << c.length;
        EXPECT_EQ(w.capacity(), c.wideCapacity) << "length " << c.length;
        EXPECT_EQ(text(s), narrow);
        EXPECT_EQ(text(w), wide);
        EXPECT_EQ(s.empty(), c.length == 0);
        expectSound(s);
        expectSound(w);
    }
    // A null pointer builds an empty string with the inline capacity rather than failing.
    const string fromNull(static_cast<const char*>(nullptr));
    EXPECT_TRUE(fromNull.empty());
    EXPECT_EQ(fromNull.capacity(), 16u);
    const stringw defaulted;
    EXPECT_TRUE(defaulted.empty());
    EXPECT_EQ(defaulted.capacity(), 8u);
}

TEST(String, AssignGrowsExactlyAndNeverShrinks)
{
    struct Step
    {
        const char* text;
        s32 length;
        const char* expected;
        u32 capacity;
    };
    // Traced in order: "abc" stays inline at 16, sixteen chars need 17, "short" keeps 17 since
    // capacity never shrinks, a length of 18 copies only that many of the 20 chars and grows to
    // 19, then a length of 3 cuts, and null or length 0 empty the text; -1 means up to the
    // terminator.
    const Step steps[] = {
        {"abc", -1, "abc", 16},
        {"0123456789abcdef", -1, "0123456789abcdef", 17},
        {"short", -1, "short", 17},
        {"0123456789abcdefghij", 18, "0123456789abcdefgh", 19},
        {"abcdef", 3, "abc", 19},
        {nullptr, -1, "", 19},
        {"x", 0, "", 19},
    };
    string s;
    for (const Step& step : steps) {
        s.assign(step.text, step.length);
        EXPECT_EQ(text(s), step.expected);
        EXPECT_EQ(s.capacity(), step.capacity) << step.expected;
        expectSound(s);
    }
    // Assigning a C text with operator= follows the same rule and keeps the grown capacity of 19.
    s = "plain";
    EXPECT_EQ(text(s), "plain");
    EXPECT_EQ(s.capacity(), 19u);
}

TEST(String, AssignFromOwnBufferKeepsTheRightText)
{
    struct Case
    {
        const char* initial;
        u32 offset;
        s32 length;
        const char* expected;
    };
    // Each source pointer lies inside the string's own buffer, so source and destination overlap;
    // the new text is never longer, so capacity stays put.
    const Case cases[] = {
        {"hello world", 6, -1, "world"},                                     // inline
        {"a text long enough for the heap", 7, -1, "long enough for the heap"}, // heap
        {"a text long enough for the heap", 7, 4, "long"},
        {"abcdef", 0, -1, "abcdef"},                 // its own pointer: unchanged
        {"abcdef", 0, 3, "abc"},                     // its own pointer, shorter: cut
        {"a text long enough for the heap", 0, 6, "a text"},
        {"abcdef", 5, -1, "f"},
    };
    for (const Case& c : cases) {
        string s(c.initial);
        const u32 capacity = s.capacity();
        // Reading from c_str() of the very string being assigned: the result must equal the text
        // the pointer showed before the call.
        s.assign(s.c_str() + c.offset, c.length);
        EXPECT_EQ(text(s), c.expected);
        EXPECT_EQ(s.capacity(), capacity) << c.expected;
        expectSound(s);
    }
    stringw w(u"a wide text on the heap");
    w.assign(w.c_str() + 7, -1);
    EXPECT_EQ(text(w), u"text on the heap");
}

TEST(String, CopiesOwnTheirTextAndKeepCapacity)
{
    const char* longText = "a text that is long enough for a heap block";
    // Forty-three chars plus the terminator give 44.
    string longString(longText);
    ASSERT_EQ(longString.capacity(), 44u);

    // Copy-assigning a short text keeps the long block and its capacity.
    const string shortString("ab");
    longString = shortString;
    EXPECT_EQ(text(longString), "ab");
    EXPECT_EQ(longString.capacity(), 44u);

    // Copies are sized exactly to their text, inline when it fits.
    const string copy(longString);
    EXPECT_EQ(text(copy), "ab");
    EXPECT_EQ(copy.capacity(), 16u);

    string grown("x");
    // Assigning the temporary takes its heap block, so the inline "x" ends up with the temporary's
    // capacity of 44.
    grown = string(longText);
    EXPECT_EQ(grown.capacity(), 44u);
    string copied;
    // Eighteen chars give 19; the copy gets its own block of the same exact size, hence the
    // different pointer.
    copied = string("0123456789abcdefXY");
    const string fromCopy(copied);
    EXPECT_EQ(fromCopy.capacity(), 19u);
    EXPECT_NE(fromCopy.c_str(), copied.c_str());

    string self(longText);
    const string& alias = self;
    // Self-assignment through a reference must leave the text and its block untouched.
    self = alias;
    EXPECT_EQ(text(self), longText);
    EXPECT_EQ(self.capacity(), 44u);

    // Twenty-one units give 22; changing the original through operator[] must not show in the
    // copy.
    stringw wide(u"wide text on the heap");
    stringw wideCopy(wide);
    wide[0] = u'W';
    EXPECT_EQ(text(wideCopy), u"wide text on the heap");
    EXPECT_EQ(wideCopy.capacity(), 22u);
}

TEST(String, MovesStealHeapBlocksAndCopyInlineText)
{
    // Thirty-one chars on the heap; the move hands the very block over and leaves the source empty
    // with the inline capacity of 16.
    string heap("a text long enough for the heap");
    const char* block = heap.c_str();
    string moved(std::move(heap));
    EXPECT_EQ(moved.c_str(), block);
    EXPECT_EQ(text(moved), "a text long enough for the heap");
    EXPECT_TRUE(heap.empty()); // NOLINT(bugprone-use-after-move): left empty on purpose
    EXPECT_EQ(heap.capacity(), 16u);
    expectSound(heap);

    // Target already owns a 37-unit block; move assignment replaces it with the stolen block, so
    // capacity becomes that block's 32.
    string target("old text that also lives on the heap");
    target = std::move(moved);
    EXPECT_EQ(target.c_str(), block);
    EXPECT_EQ(target.capacity(), 32u);

    string small("tiny");
    string smallMoved(std::move(small));
    EXPECT_EQ(text(smallMoved), "tiny");
    EXPECT_EQ(smallMoved.capacity(), 16u);
    // Moving an inline string copies its text into the target's existing block instead, so the
    // capacity stays 32.
    target = std::move(smallMoved);
    EXPECT_EQ(text(target), "tiny");
    EXPECT_EQ(target.capacity(), 32u);
    expectSound(target);
}

TEST(String, NarrowAndWideConvertByteByByte)
{
    // Every nonzero byte value, so each narrow-to-wide mapping is covered once.
    std::string bytes;
    for (int b = 1; b <= 0xFF; ++b)
        bytes.push_back(static_cast<char>(b));
    const string narrow(bytes.c_str());
    const stringw wide(narrow);
    ASSERT_EQ(wide.size(), 255u);
    for (u32 i = 0; i < wide.size(); ++i) {
        const u32 b = i + 1;
        // Bytes below 0x80 widen unchanged; high bytes get 0xFF in the upper half, e.g. 0xE9
        // becomes unit 0xFFE9.
        const u32 expected = b < 0x80 ? b : 0xFF00u | b;
        EXPECT_EQ(static_cast<u32>(wide[i]), expected) << "byte " << b;
    }
    // Narrowing keeps the low byte of each unit, so the round trip restores all 255 bytes.
    const string back(wide);
    EXPECT_EQ(text(back), bytes);
    // Widening straight from a char pointer must give the same units as going through string.
    const stringw fromText(bytes.c_str());
    EXPECT_TRUE(fromText == wide);

    // Units keep their low byte; conversion stops at the first zero.
    const string narrowed(u"\u1234\u00e9A");
    EXPECT_EQ(text(narrowed), "\x34\xe9" "A");
    const char16_t withZero[] = {u'a', u'b', 0, u'c', 0};
    EXPECT_EQ(text(string(withZero)), "ab");
    const stringw fromNull(static_cast<const char*>(nullptr));
    EXPECT_TRUE(fromNull.empty());
}

TEST(String, IntegerTexts)
{
    struct Case
    {
        s32 value;
        const char* expected;
    };
    // Includes both s32 extremes; the minimum has no positive counterpart in s32 yet must print as
    // -2147483648.
    const Case cases[] = {
        {0, "0"}, {7, "7"}, {-7, "-7"}, {10, "10"}, {99, "99"}, {100, "100"}, {-100, "-100"},
        {1234567, "1234567"}, {2147483647, "2147483647"}, {-2147483647 - 1, "-2147483648"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(string(c.value)), c.expected);
        // Routing the value through stringw checks that both kinds format identically.
        EXPECT_EQ(text(string(stringw(c.value))), c.expected);
        string appended("n=");
        // appendNumber writes after the existing text instead of replacing it.
        appended.appendNumber(c.value);
        EXPECT_EQ(text(appended), std::string("n=") + c.expected);
        stringw wideAppended(u"n=");
        wideAppended.appendNumber(c.value);
        EXPECT_EQ(text(string(wideAppended)), std::string("n=") + c.expected);
    }
    const struct
    {
        u32 value;
        const char* expected;
    } unsignedCases[] = {{0u, "0"}, {9u, "9"}, {4294967295u, "4294967295"}, {2147483648u, "2147483648"}};
    for (const auto& c : unsignedCases) {
        EXPECT_EQ(text(string(c.value)), c.expected);
        EXPECT_EQ(text(string(stringw(c.value))), c.expected);
        string appended;
        appended.appendUnsigned(c.value);
        EXPECT_EQ(text(appended), c.expected);
    }
    // Eleven units no longer fit the wide inline buffer.
    EXPECT_EQ(stringw(-2147483647 - 1).capacity(), 12u);
    // Eleven chars plus terminator need 12, which still fits the narrow 16-char inline buffer.
    EXPECT_EQ(string(-2147483647 - 1).capacity(), 16u);
}

TEST(String, FloatTexts)
{
    struct Case
    {
        f32 value;
        const char* expected;
    };
    // The expected texts show at most six fractional digits with trailing zeros and a bare point
    // dropped: 0.1f gives "0.1", 1e-7f rounds to "0", and the sign survives as "-0".
    const Case cases[] = {
        {0.0f, "0"},       {-0.0f, "-0"},   {0.1f, "0.1"},        {1.5f, "1.5"},
        {100.0f, "100"},   {123456.0f, "123456"}, {1e-7f, "0"},   {-1e-7f, "-0"},
        {-2.25f, "-2.25"}, {0.125f, "0.125"}, {1e10f, "10000000000"}, {0.000001f, "0.000001"},
        {std::numeric_limits<f32>::infinity(), "inf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text(string(c.value)), c.expected) << c.value;
        EXPECT_EQ(text(string(stringw(c.value))), c.expected) << c.value;
        string appended("v");
        appended.append(c.value);
        EXPECT_EQ(text(appended), std::string("v") + c.expected);
        stringw wideAppended(u"v");
        wideAppended.append(c.value);
        EXPECT_EQ(text(string(wideAppended)), std::string("v") + c.expected);
    }
    // The largest f32 written out in full has 39 digits, so the capacity is exactly 40.
    const string largest(std::numeric_limits<f32>::max());
    EXPECT_EQ(largest.size(), 39u);
    EXPECT_EQ(largest.capacity(), 40u);
}

TEST(String, AppendGrowsToExactlyTheNewLength)
{
    struct Step
    {
        const char* piece;
        u32 size;
        u32 capacity;
    };
    // Append grows to exactly size + 1: 15 chars still fit 16, one more needs 17, then 18; "" and
    // null change nothing; ten more give 27 and 28.
    const Step steps[] = {
        {"abc", 3, 16}, {"defghijklmno", 15, 16}, {"p", 16, 17}, {"q", 17, 18}, {"", 17, 18},
        {nullptr, 17, 18}, {"0123456789", 27, 28},
    };
    string s;
    std::string expected;
    for (const Step& step : steps) {
        s.append(step.piece);
        if (step.piece)
            expected += step.piece;
        EXPECT_EQ(text(s), expected);
        EXPECT_EQ(s.size(), step.size);
        EXPECT_EQ(s.capacity(), step.capacity) << expected;
        expectSound(s);
    }

    // Wide: 7 units fit the 8-unit inline buffer, the eighth needs 9; the narrow "\xe9!" appends
    // two widened units (0xFFE9 and '!') for 11, then three more for 14.
    stringw w(u"abcd");
    w.append(u"efg");
    EXPECT_EQ(w.capacity(), 8u);
    w.append(u"h");
    EXPECT_EQ(w.capacity(), 9u);
    w.append("\xe9!");
    EXPECT_EQ(text(w), u"abcdefgh\xffe9!");
    EXPECT_EQ(w.capacity(), 11u);
    w.append(stringw(u"xyz"));
    EXPECT_EQ(w.capacity(), 14u);
    w.append(static_cast<const wchar*>(nullptr));
    w.append(static_cast<const char*>(nullptr));
    EXPECT_EQ(text(w), u"abcdefgh\xffe9!xyz");
}

TEST(String, AppendOfItselfWithAndWithoutReallocation)
{
    struct Case
    {
        const char* initial;
        u32 reserve;
        u32 offset; // append the text from this offset of the string itself
        const char* expected;
    };
    // Each case appends text held in the string's own buffer, covering inline with room, inline to
    // heap, heap growth and heap with room; the result must be as if the source had been copied
    // before the append.
    const Case cases[] = {
        {"abc", 0, 0, "abcabc"},                                           // inline, room
        {"abcdefghij", 0, 0, "abcdefghijabcdefghij"},                      // inline to heap
        {"0123456789abcdefghij", 0, 0, "0123456789abcdefghij0123456789abcdefghij"}, // heap grows
        {"0123456789abcdefghij", 0, 15, "0123456789abcdefghijfghij"},
        {"0123456789abcdefghij", 100, 10, "0123456789abcdefghijabcdefghij"},   // heap, room
    };
    for (const Case& c : cases) {
        string s(c.initial);
        // Reserving 100 leaves room, so the append runs without moving the buffer.
        if (c.reserve)
            s.reallocate(c.reserve);
        if (c.offset == 0)
            s.append(s);
        else
            s.append(s.c_str() + c.offset);
        EXPECT_EQ(text(s), c.expected);
        expectSound(s);
    }
    stringw w(u"wide!");
    w.append(w);
    // After the first append the text is "wide!wide!", so offset 5 points at the second "wide!".
    w.append(w.c_str() + 5);
    EXPECT_EQ(text(w), u"wide!wide!wide!");
}

TEST(String, ReallocateSetsExactCapacity)
{
    // Twenty chars need 21; reallocate sets any capacity that still holds the text exactly.
    string s("0123456789abcdefghij");
    s.reallocate(40);
    EXPECT_EQ(s.capacity(), 40u);
    EXPECT_EQ(text(s), "0123456789abcdefghij");
    s.reallocate(21);
    EXPECT_EQ(s.capacity(), 21u);
    EXPECT_EQ(text(s), "0123456789abcdefghij");
    s.reallocate(11); // shorter than the text: cut, terminator at the end
    // Eleven is raised to the inline minimum of 16, and the text is cut to 15 chars so the
    // terminator fits.
    EXPECT_EQ(s.capacity(), 16u);
    EXPECT_EQ(text(s), "0123456789abcde");
    s.reallocate(20);
    EXPECT_EQ(s.capacity(), 20u);
    // Growing again does not bring back the cut chars.
    EXPECT_EQ(text(s), "0123456789abcde");
    s.reallocate(0);
    EXPECT_EQ(s.capacity(), 16u);
    EXPECT_EQ(text(s), "0123456789abcde");
    expectSound(s);
}

TEST(String, InsertDoublesWhenFull)
{
    struct Step
    {
        wchar unit;
        u32 index;
        const char16_t* expected;
        u32 capacity;
    };
    // Starting from "abc", four inserts reach 7 used units plus the terminator, filling the 8-unit
    // inline buffer; an index equal to size adds at the end.
    const Step steps[] = {
        {u'x', 0, u"xabc", 8},
        {u'y', 4, u"xabcy", 8},
        {u'z', 2, u"xazbcy", 8},
        {u'1', 6, u"xazbcy1", 8},            // used 8: full
        {u'2', 3, u"xaz2bcy1", 17},          // 8 * 2 + 1
        {u'3', 8, u"xaz2bcy13", 17},
    };
    stringw w(u"abc");
    for (const Step& step : steps) {
        w.insert(step.unit, step.index);
        EXPECT_EQ(text(w), step.expected);
        EXPECT_EQ(w.capacity(), step.capacity) << "at index " << step.index;
        expectSound(w);
    }
    // Fifteen chars fill the 16-char inline buffer, so one insert doubles it to 16 * 2 + 1 = 33.
    string s("0123456789abcde");
    s.insert('!', 15);
    EXPECT_EQ(text(s), "0123456789abcde!");
    EXPECT_EQ(s.capacity(), 33u);
}

TEST(String, EraseClipsTheCount)
{
    struct Case
    {
        u32 index;
        u32 count;
        const char16_t* expected;
    };
    // The count is clipped to what follows the index, including the largest u32; an index equal to
    // size erases nothing, and capacity stays at 8 in every case.
    const Case cases[] = {
        {2, 100, u"ab"}, {0, 0, u"abcdef"}, {0, 1, u"bcdef"}, {1, 2, u"adef"},
        {6, 3, u"abcdef"}, {5, 1, u"abcde"}, {0, 6, u""}, {0, 0xFFFFFFFFu, u""},
    };
    for (const Case& c : cases) {
        stringw w(u"abcdef");
        w.erase(c.index, c.count);
        EXPECT_EQ(text(w), c.expected) << c.index << "," << c.count;
        EXPECT_EQ(w.capacity(), 8u);
        expectSound(w);
    }
}

TEST(String, SubStrings)
{
    struct Case
    {
        s32 index;
        s32 count;
        const char* expected;
    };
    // A count past the end is clipped, an index at or past size gives empty, and a count of 0 or a
    // negative count gives empty.
    const Case cases[] = {
        {0, 5, "hello"}, {6, 100, "world"}, {6, 5, "world"}, {10, 1, "d"}, {11, 1, ""},
        {20, 2, ""},     {3, 0, ""},        {3, -1, ""},     {0, 11, "hello world"},
    };
    const string s("hello world");
    const stringw w(u"hello world");
    for (const Case& c : cases) {
        EXPECT_EQ(text(s.subString(c.index, c.count)), c.expected) << c.index << "," << c.count;
        EXPECT_EQ(text(string(w.subString(c.index, c.count))), c.expected);
    }
    const struct
    {
        u32 index;
        const char* expected;
    } fromCases[] = {{0, "hello world"}, {6, "world"}, {10, "d"}, {11, ""}, {50, ""}};
    for (const auto& c : fromCases) {
        EXPECT_EQ(text(string(w.subStringFrom(c.index))), c.expected);
        EXPECT_EQ(text(s.subStringFrom(c.index)), c.expected);
    }
    // Exactly count + 1 units, inline when they fit.
    const string longer("0123456789abcdefghijklmnopqrstuvwxyz");
    // Twenty units need 21; fifteen fit inline at 16; the wide "lo world" has 8 units and so needs
    // 9.
    EXPECT_EQ(longer.subString(0, 20).capacity(), 21u);
    EXPECT_EQ(longer.subString(5, 15).capacity(), 16u);
    EXPECT_EQ(w.subStringFrom(3).capacity(), 9u);
}

TEST(String, TrimDropsBlanksAtBothEnds)
{
    struct Case
    {
        const char* input;
        const char* expected;
    };
    // Space, tab, newline and carriage return count as blanks, but a vertical tab does not, so
    // "\va\v" is left whole.
    const Case cases[] = {
        {"  a b \t\n\r", "a b"}, {" \t\r\n", ""}, {"", ""}, {"abc", "abc"},
        {"\tabc", "abc"},        {"abc ", "abc"}, {" x ", "x"}, {"\va\v", "\va\v"},
    };
    for (const Case& c : cases) {
        string s(c.input);
        const u32 capacity = s.capacity();
        EXPECT_EQ(text(s.trim()), c.expected) << "[" << c.input << "]";
        // Trimming works in place and keeps the capacity.
        EXPECT_EQ(s.capacity(), capacity);
        expectSound(s);
        stringw w(c.input);
        EXPECT_EQ(text(string(w.trim())), c.expected);
    }
    // Thirty-seven chars give 38, and the trimmed 31-char text keeps that block.
    string heap("   a text long enough for the heap   ");
    heap.trim();
    EXPECT_EQ(text(heap), "a text long enough for the heap");
    EXPECT_EQ(heap.capacity(), 38u);
}

TEST(String, EqualityWithTextsAndStrings)
{
    struct Case
    {
        const char* left;
        const char* right;
        bool equal;
    };
    const Case cases[] = {
        {"", "", true}, {"abc", "abc", true}, {"abc", "ab", false}, {"ab", "abc", false},
        {"abc", "abd", false}, {"", "a", false}, {"a text long enough for the heap", "a text long enough for the heap", true},
    };
    for (const Case& c : cases) {
        const string left(c.left);
        EXPECT_EQ(left == c.right, c.equal) << c.left << " == " << c.right;
        EXPECT_EQ(left != c.right, !c.equal);
        EXPECT_EQ(left == string(c.right), c.equal);
        EXPECT_EQ(left != string(c.right), !c.equal);
        const stringw wideLeft(c.left);
        const stringw wideRight(c.right);
        EXPECT_EQ(wideLeft == wideRight, c.equal);
        EXPECT_EQ(wideLeft == wideRight.c_str(), c.equal);
    }
    // A null pointer never equals a string, not even an empty one.
    EXPECT_FALSE(string("") == static_cast<const char*>(nullptr));
    EXPECT_FALSE(stringw() == static_cast<const wchar*>(nullptr));
    EXPECT_TRUE(string("") != static_cast<const char*>(nullptr));

    // Same text, different lengths: the used count decides.
    string cut("abcdef");
    cut.erase(3, 3);
    EXPECT_TRUE(cut == string("abc"));
}

TEST(String, OrderUsesSignedBytesAndUnsignedUnits)
{
    struct Case
    {
        const char* left;
        const char* right;
        bool less;
    };
    // Narrow order compares bytes as signed: 0x80 (-128) sorts before 'a' and 0xFF (-1) before
    // 0x01; uppercase 'B' precedes 'a', and a proper prefix sorts first.
    const Case narrowCases[] = {
        {"ab", "abc", true}, {"abc", "ab", false}, {"a", "a", false}, {"", "a", true}, {"a", "", false},
        {"\x80", "a", true}, {"a", "\x80", false}, {"\xff", "\x01", true}, {"abd", "abc", false},
        {"B", "a", true},
    };
    for (const Case& c : narrowCases)
        EXPECT_EQ(string(c.left) < string(c.right), c.less) << c.left << " < " << c.right;

    struct WideCase
    {
        const char16_t* left;
        const char16_t* right;
        bool less;
    };
    // Wide order compares units as unsigned, so 0xFFFF and 0x8000 sort after 'a'.
    const WideCase wideCases[] = {
        {u"z", u"\u00e9", true}, {u"\u00e9", u"z", false}, {u"ab", u"abc", true},
        {u"\uffff", u"a", false}, {u"a", u"\u8000", true}, {u"", u"", false},
    };
    for (const WideCase& c : wideCases)
        EXPECT_EQ(stringw(c.left) < stringw(c.right), c.less);
}

TEST(String, MapKeysFollowTheStringOrder)
{
    map<string, s32> names;
    // The map orders keys with the string's operator<, so the signed high byte puts "\x80z" first.
    const char* keys[] = {"ab", "a", "\x80z", "b", "abc"};
    for (s32 i = 0; i < 5; ++i)
        names.insertUnique(string(keys[i]), i);
    const char* expected[] = {"\x80z", "a", "ab", "abc", "b"};
    u32 position = 0;
    for (auto it = names.getIterator(); !it.atEnd(); ++it, ++position) {
        ASSERT_LT(position, 5u);
        EXPECT_EQ(text(it->getKey()), expected[position]);
    }
    EXPECT_EQ(position, 5u);
    ASSERT_NE(names.findValue(string("abc")), nullptr);
    EXPECT_EQ(*names.findValue(string("abc")), 4);
}

TEST(String, CaseInsensitiveAndPrefixComparison)
{
    struct Case
    {
        const char* left;
        const char* right;
        bool ignoreCase;
    };
    // Only letters fold: '[' and '{', or '@' and '`', differ by the same 0x20 as a case pair yet
    // stay unequal; strings of different lengths are never equal.
    const Case caseCases[] = {
        {"Hello", "hELLO", true}, {"abc", "ABC", true}, {"abc", "abcd", false}, {"abcd", "ABC", false},
        {"", "", true}, {"a[", "A{", false}, {"@", "`", false}, {"Z", "z", true},
    };
    for (const Case& c : caseCases)
        EXPECT_EQ(stringw(c.left).equalsIgnoreCase(stringw(c.right)), c.ignoreCase) << c.left << " ~ " << c.right;

    struct PrefixCase
    {
        const char* left;
        const char* right;
        u32 n;
        bool equal;
    };
    // Only the first n units are compared; if one string ends within n, the lengths must match
    // too, so "ab" against "abcdef" with n = 3 fails.
    const PrefixCase prefixCases[] = {
        {"abcdef", "abcxyz", 3, true}, {"abcdef", "abcxyz", 4, false}, {"abc", "abcdef", 3, true},
        {"ab", "abcdef", 3, false},    {"abc", "abc", 10, true},       {"abc", "abd", 10, false},
        {"abc", "xyz", 0, true},       {"", "", 5, true},
    };
    for (const PrefixCase& c : prefixCases)
        EXPECT_EQ(stringw(c.left).equalsPrefix(stringw(c.right), c.n), c.equal)
            << c.left << " / " << c.right << " / " << c.n;
}

TEST(String, Searches)
{
    const stringw w(u"a.b.c/d");
    struct FirstCase
    {
        wchar unit;
        s32 index;
    };
    // Searching for unit 0 finds the terminator at index 7, which equals size.
    const FirstCase firsts[] = {{u'a', 0}, {u'.', 1}, {u'/', 5}, {u'x', -1}, {0, 7}};
    for (const FirstCase& c : firsts)
        EXPECT_EQ(w.findFirst(c.unit), c.index) << static_cast<char>(c.unit);

    struct LastCase
    {
        wchar unit;
        s32 start;
        s32 index;
    };
    // start is an inclusive upper bound and -1 means the end: from 3 the '.' at 3 is found, from 2
    // the one at 1, from 0 none; 100 is clamped to the end.
    const LastCase lasts[] = {
        {u'.', -1, 3}, {u'.', 2, 1}, {u'.', 3, 3}, {u'.', 0, -1}, {u'a', 0, 0},
        {u'.', 100, 3}, {0, -1, 7}, {u'x', -1, -1}, {u'd', 7, 6},
    };
    for (const LastCase& c : lasts)
        EXPECT_EQ(w.findLast(c.unit, c.start), c.index) << static_cast<char>(c.unit) << " from " << c.start;

    const wchar slashes[] = {u'/', u'\\', u'.'};
    // Only the first count entries of the set are used: '/' and '\\' give 5, '.' alone gives 3,
    // and count 0 gives -1.
    EXPECT_EQ(w.findLastOf(slashes, 2), 5);
    EXPECT_EQ(w.findLastOf(slashes, 3), 5);
    EXPECT_EQ(w.findLastOf(slashes + 2, 1), 3);
    EXPECT_EQ(w.findLastOf(slashes, 0), -1);
    EXPECT_EQ(stringw(u"abc").findLastOf(slashes, 3), -1);

    struct NotInCase
    {
        const char* input;
        const char* set;
        u32 count;
        s32 index;
    };
    // A high byte in the narrow set matches the same byte widened in the string, so "\xe9x" skips
    // index 0; count limits the set, so "cab" with 2 means 'c' and 'a'.
    const NotInCase notIns[] = {
        {"  abc", " ", 1, 2}, {"\t \tx", " \t", 2, 3}, {"   ", " ", 1, -1}, {"abc", " ", 0, 0},
        {"", " ", 1, -1},     {"\xe9x", "\xe9", 1, 1}, {"abc", "cab", 2, 1},
    };
    for (const NotInCase& c : notIns)
        EXPECT_EQ(stringw(c.input).findFirstCharNotInList(c.set, c.count), c.index) << "[" << c.input << "]";

    struct FindCase
    {
        const char* input;
        const char* wanted;
        s32 index;
    };
    // An empty or longer needle gives -1, and "aab" is found at 1 in "aaab" after a partial match
    // at 0.
    const FindCase finds[] = {
        {"hello world", "world", 6}, {"hello world", "o", 4}, {"hello world", "hello world", 0},
        {"hello", "hello world", -1}, {"hello", "", -1},      {"aaab", "aab", 1},
        {"abc", "abd", -1},           {"x\xe9y", "\xe9", 1},   {"", "a", -1},
    };
    for (const FindCase& c : finds) {
        EXPECT_EQ(stringw(c.input).find(c.wanted), c.index) << c.input << " / " << c.wanted;
        EXPECT_EQ(string(c.input).find(c.wanted), c.index);
    }
    EXPECT_EQ(w.find(nullptr), -1);

    // The narrow kind has the same searches.
    const string s("dir/sub/file.txt");
    EXPECT_EQ(s.findLast('/'), 7);
    EXPECT_EQ(s.findFirst('.'), 12);
    EXPECT_EQ(s.findLastOf("/.", 2), 12);
}

TEST(String, SplitKeepsEmptyPieces)
{
    struct Case
    {
        const char* input;
        std::vector<std::string> pieces;
    };
    // Empty pieces are kept: a trailing separator adds an empty last piece and an empty input
    // yields one empty piece.
    const Case cases[] = {
        {"a;;b;", {"a", "", "b", ""}}, {"", {""}}, {"abc", {"abc"}}, {";", {"", ""}},
        {";a", {"", "a"}}, {"one;two;a piece long enough for the heap", {"one", "two", "a piece long enough for the heap"}},
    };
    for (const Case& c : cases) {
        const array<string> pieces = string(c.input).split(';');
        ASSERT_EQ(pieces.size(), c.pieces.size()) << c.input;
        for (u32 i = 0; i < pieces.size(); ++i)
            EXPECT_EQ(text(pieces[i]), c.pieces[i]) << c.input << " piece " << i;
    }
}

TEST(String, Concatenation)
{
    const string left("0123456789");
    const string right("abcdefghij");
    const string both = left + right;
    EXPECT_EQ(text(both), "0123456789abcdefghij");
    // Twenty chars need 21, while eleven fit inline at 16.
    EXPECT_EQ(both.capacity(), 21u);
    EXPECT_EQ((left + "x").capacity(), 16u);
    EXPECT_EQ(text(left + "xyz"), "0123456789xyz");
    // Adding a null pointer leaves the text as it was.
    EXPECT_EQ(text(left + static_cast<const char*>(nullptr)), "0123456789");
    EXPECT_EQ(text("pre-" + left), "pre-0123456789");
    EXPECT_EQ(text(makeString("pre-", left)), "pre-0123456789");
    EXPECT_EQ(text(left + right + "!" + left), "0123456789abcdefghij!0123456789");
    // Concatenation builds new strings and leaves its operands unchanged.
    EXPECT_EQ(text(left), "0123456789");

    const stringw wide(u"abc");
    EXPECT_EQ(text(wide + stringw(u"def")), u"abcdef");
    // A narrow operand widens its high bytes, so 0xE9 becomes 0xFFE9.
    EXPECT_EQ(text(wide + "d\xe9"), u"abcd\xffe9");
    EXPECT_EQ(text(u"<" + wide), u"<abc");
    EXPECT_EQ(text(makeStringw(u"<", wide)), u"<abc");
    const stringw chained = wide + "defgh" + wide;
    EXPECT_EQ(text(chained), u"abcdefghabc");
    // Eleven units give exactly 12, even though the result is built in two steps.
    EXPECT_EQ(chained.capacity(), 12u);
}

TEST(String, SharedEmptyStrings)
{
    // Each call returns the same object.
    EXPECT_EQ(&emptyStringc(), &emptyStringc());
    EXPECT_EQ(&emptyStringw(), &emptyStringw());
    EXPECT_TRUE(emptyStringc().empty());
    EXPECT_TRUE(emptyStringw().empty());
    EXPECT_TRUE(emptyStringc() == "");
}

} // namespace
} // namespace qe
