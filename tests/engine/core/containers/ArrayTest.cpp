/*
 * Checks the engine's array container: its fixed growth rule, its sorted flag, inserts and pushes
 * whose value comes from the array itself, copy assignment, reallocate and truncate. Element types
 * with owned resources (std::string, engine strings, RefPtr) show that elements are constructed,
 * moved and destroyed exactly once, with reference counts as the gauge. The last test makes sure
 * out-of-range indices hit an assertion in builds that keep asserts.
 */
#include "engine/core/base/ReferenceCounted.h"
#include "engine/core/containers/Array.h"
#include "engine/core/text/String.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qe {
namespace {

TEST(Array, GrowthFollowsTheFixedRule)
{
    // {inserts so far, capacity expected after the next insert}
    struct Step
    {
        u32 used;
        u32 allocated;
    };
    const Step steps[] = {
        {1, 6},   // empty: room for 6
        {6, 6},   // still fits
        {7, 13},  // full at 6: 6 + 1 + 6
        {14, 27}, // full at 13: 13 + 1 + 13
    };
    array<s32> values;
    u32 next = 0;
    for (const Step& step : steps) {
        while (values.size() < step.used)
            values.push_back(static_cast<s32>(next++));
        EXPECT_EQ(values.allocatedSize(), step.allocated) << "after " << step.used << " inserts";
    }
    for (u32 i = 0; i < values.size(); ++i)
        EXPECT_EQ(values[i], static_cast<s32>(i));
}

TEST(Array, GrowthTableByCapacity)
{
    struct Case
    {
        u32 allocated; // capacity when full
        u32 grown;     // capacity after one more insert
    };
    const Case cases[] = {
        {0, 6}, {1, 7}, {4, 10}, {5, 11}, {10, 21}, {499, 999}, {500, 626}, {1000, 1251},
    };
    for (const Case& c : cases) {
        array<u8> values;
        // Reserving exactly the target capacity first makes the array full at that size, so the
        // next push_back must grow.
        if (c.allocated > 0)
            values.reallocate(c.allocated);
        while (values.size() < c.allocated)
            values.push_back(1);
        ASSERT_EQ(values.allocatedSize(), c.allocated);
        values.push_back(2);
        EXPECT_EQ(values.allocatedSize(), c.grown) << "full at " << c.allocated;
        EXPECT_EQ(values.getLast(), 2);
    }
}

TEST(Array, NewAndClearedArraysAreEmptyAndSorted)
{
    array<s32> values;
    // No storage exists until the first insert, and an empty array counts as sorted.
    EXPECT_EQ(values.pointer(), nullptr);
    EXPECT_TRUE(values.isSorted());
    EXPECT_FALSE(values.ownsStorage());
    values.push_back(3);
    EXPECT_FALSE(values.isSorted());
    EXPECT_TRUE(values.ownsStorage());
    values.erase(0);
    EXPECT_FALSE(values.isSorted()) << "erase leaves the flag alone";
    values.clear();
    EXPECT_TRUE(values.isSorted());
    EXPECT_EQ(values.allocatedSize(), 0u);
    EXPECT_EQ(values.pointer(), nullptr);
}

TEST(Array, InsertAtFrontOfFullArrayKeepsStringsInOrder)
{
    array<std::string> names;
    for (int i = 0; i < 6; ++i)
        names.push_back("a string long enough to live on the heap " + std::to_string(i));
    // Six inserts fill the first block of 6, so the front insert must grow and move every string,
    // each long enough to own heap memory.
    ASSERT_EQ(names.size(), names.allocatedSize());
    names.insert("front", 0);
    ASSERT_EQ(names.size(), 7u);
    EXPECT_EQ(names[0], "front");
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(names[static_cast<u32>(i + 1)], "a string long enough to live on the heap " + std::to_string(i));
    names.insert("middle", 3);
    EXPECT_EQ(names[3], "middle");
    EXPECT_EQ(names[4], "a string long enough to live on the heap 2");
}

TEST(Array, InsertingAnElementOfTheSameArrayWhileFull)
{
    array<std::string> names;
    for (int i = 0; i < 6; ++i)
        names.push_back(std::string(40, static_cast<char>('a' + i)));
    ASSERT_EQ(names.size(), names.allocatedSize());
    // names[5] refers into the block that is about to be reallocated, so insert must copy the
    // value before it grows.
    names.insert(names[5], 0);
    EXPECT_EQ(names[0], std::string(40, 'f'));
    names.push_back(names[0]);
    EXPECT_EQ(names.getLast(), std::string(40, 'f'));

    array<s32> numbers;
    for (s32 i = 0; i < 6; ++i)
        numbers.push_back(i * 10);
    // numbers is full at 6, so the same growth path is checked for a trivially copied type: 40
    // lands at index 1 and the old 10 shifts to index 2.
    numbers.insert(numbers[4], 1);
    EXPECT_EQ(numbers[1], 40);
    EXPECT_EQ(numbers[2], 10);
}

// The engine's own strings move differently from std::string: an inline text
// is copied, a heap block changes hands. Both kinds must survive the shifts.
TEST(Array, EngineStringsSurviveInsertsIntoAFullArray)
{
    std::vector<std::string> expected;
    array<string> names;
    for (int i = 0; i < 6; ++i) {
        // Short and long texts alternate, giving both ways the engine string moves.
        std::string text(i % 2 == 0 ? "s" : "a string long enough for a heap block ");
        text += std::to_string(i);
        names.push_back(string(text.c_str()));
        expected.push_back(text);
    }
    ASSERT_EQ(names.size(), names.allocatedSize());

    names.insert(string("front"), 0);
    expected.insert(expected.begin(), "front");
    // Capacity 6 full, so it grows to 6 + 1 + 6 = 13.
    ASSERT_EQ(names.allocatedSize(), 13u);

    // An element of the array itself, while the array is full again.
    while (names.size() < names.allocatedSize()) {
        names.push_back(string("filler"));
        expected.push_back("filler");
    }
    names.insert(names[2], 0);
    expected.insert(expected.begin(), std::string(expected[2]));
    names.insert(names[5], 3); // with room: still a copy taken before the shift
    expected.insert(expected.begin() + 3, std::string(expected[5]));

    ASSERT_EQ(names.size(), expected.size());
    for (u32 i = 0; i < names.size(); ++i)
        EXPECT_EQ(std::string(names[i].c_str(), names[i].size()), expected[i]) << "index " << i;
}

TEST(Array, EraseAndEraseValue)
{
    array<s32> values{1, 2, 3, 2, 4};
    // Only the first 2 is removed; a value that is not there leaves the array unchanged.
    values.eraseValue(2);
    EXPECT_EQ(values, (array<s32>{1, 3, 2, 4}));
    values.eraseValue(9);
    EXPECT_EQ(values.size(), 4u);
    values.erase(3);
    values.erase(0);
    EXPECT_EQ(values, (array<s32>{3, 2}));
    // linearSearch returns the first matching index, or -1.
    EXPECT_EQ(values.linearSearch(2), 1);
    EXPECT_EQ(values.linearSearch(7), -1);
}

TEST(Array, CopyAssignmentTakesTheSourceCapacityAndFlags)
{
    array<std::string> source;
    for (int i = 0; i < 7; ++i)
        source.push_back(std::to_string(i));
    source.sort();
    array<std::string> copy;
    copy.push_back("old");
    copy = source;
    // Seven pushes grew the source to 13, and the copy takes that capacity and the sorted flag
    // rather than fitting the size.
    EXPECT_EQ(copy.allocatedSize(), source.allocatedSize());
    EXPECT_EQ(copy.size(), 7u);
    EXPECT_TRUE(copy.isSorted());
    EXPECT_EQ(copy, source);
    copy = copy;
    EXPECT_EQ(copy.size(), 7u);

    array<std::string> empty;
    // Assigning an empty array frees the storage and leaves a null pointer.
    copy = empty;
    EXPECT_EQ(copy.size(), 0u);
    EXPECT_EQ(copy.allocatedSize(), 0u);
    EXPECT_EQ(copy.pointer(), nullptr);
}

TEST(Array, ReallocateCutsOrKeeps)
{
    array<s32> values{1, 2, 3, 4};
    // Reallocating below the size destroys the elements beyond the new capacity.
    values.reallocate(2);
    EXPECT_EQ(values.size(), 2u);
    EXPECT_EQ(values.allocatedSize(), 2u);
    values.reallocate(10);
    EXPECT_EQ(values, (array<s32>{1, 2}));
    EXPECT_EQ(values.allocatedSize(), 10u);
    values.push_back(5); // room: no growth
    EXPECT_EQ(values.allocatedSize(), 10u);
}

struct Counted : ReferenceCounted
{
    explicit Counted(int* deaths) : deaths(deaths) {}
    ~Counted() override { ++*deaths; }
    int* deaths;
};

TEST(Array, CountedPointersOwnOneReferencePerElement)
{
    int deaths = 0;
    auto* object = new Counted(&deaths);
    {
        array<RefPtr<Counted>> holders;
        for (int i = 0; i < 20; ++i)
            holders.push_back(RefPtr<Counted>(object));
        EXPECT_EQ(object->getReferenceCount(), 21);
        holders.erase(3);
        EXPECT_EQ(object->getReferenceCount(), 20);
        // A null holder adds no reference.
        holders.insert(RefPtr<Counted>(), 0);
        EXPECT_EQ(object->getReferenceCount(), 20);
        array<RefPtr<Counted>> copy(holders);
        // 19 non-null holders remain, so copying them adds 19: 20 + 19 = 39.
        EXPECT_EQ(object->getReferenceCount(), 39);
        copy.clear();
        EXPECT_EQ(object->getReferenceCount(), 20);
    }
    // Leaving the scope destroyed every holder, leaving only the reference from new.
    EXPECT_EQ(object->getReferenceCount(), 1);
    EXPECT_TRUE(object->release());
    EXPECT_EQ(deaths, 1);
}

TEST(Array, TruncateDestroysTheTailAndKeepsTheStorage)
{
    int deaths = 0;
    auto* object = new Counted(&deaths);
    array<RefPtr<Counted>> holders;
    for (int i = 0; i < 6; ++i)
        holders.push_back(RefPtr<Counted>(object));
    const u32 capacity = holders.allocatedSize();

    // Four holders are destroyed: 1 + 2 = 3.
    holders.truncate(2);
    EXPECT_EQ(holders.size(), 2u);
    EXPECT_EQ(object->getReferenceCount(), 3);
    holders.truncate(5); // not below the size: nothing
    EXPECT_EQ(holders.size(), 2u);
    holders.truncate(0);
    EXPECT_TRUE(holders.empty());
    EXPECT_EQ(object->getReferenceCount(), 1);
    EXPECT_EQ(holders.allocatedSize(), capacity);

    EXPECT_TRUE(object->release());
    EXPECT_EQ(deaths, 1);
}

TEST(Array, SortUsesHeapSortAndMarksSorted)
{
    // Duplicates stay, and the sorted flag is set.
    array<s32> values{5, -1, 3, 3, 9, 0};
    values.sort();
    EXPECT_TRUE(values.isSorted());
    EXPECT_EQ(values, (array<s32>{-1, 0, 3, 3, 5, 9}));
}

TEST(ArrayDeathTest, OutOfRangeIndicesAreCaughtInCheckedBuilds)
{
    if (!kAssertsEnabled)
        GTEST_SKIP() << "index checks are compiled out";
    array<s32> values{1, 2};
    // Index 2 is one past the end of a two-element array, for reads and erases alike; insert is
    // given position 3, past the size of 2.
    EXPECT_DEATH((void)values[2], "Assertion failed");
    EXPECT_DEATH(values.erase(2), "Assertion failed");
    EXPECT_DEATH(values.insert(0, 3), "Assertion failed");
}

} // namespace
} // namespace qe
