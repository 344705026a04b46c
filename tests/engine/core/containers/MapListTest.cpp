/*
 * Tests the engine's ordered map, its linked list and its heapsort. The map tests compare the map
 * with a std::map keyed by u32, because signed keys come out of the map in unsigned order.
 * checkSubtree walks the tree after inserts and erases to check the red-black rules and the parent
 * links. The heapsort tests fix the exact order that equal elements come out in.
 */
#include "engine/core/containers/Array.h"
#include "engine/core/containers/HeapSort.h"
#include "engine/core/containers/List.h"
#include "engine/core/containers/Map.h"

#include <gtest/gtest.h>

#include <map>
#include <random>
#include <vector>

namespace qe {
namespace {

// Walks the map's iterator from the start until atEnd, so the vector holds the keys in the map's
// own iteration order.
template <typename K, typename V>
std::vector<K> keysInOrder(const map<K, V>& m)
{
    std::vector<K> keys;
    for (auto it = m.getIterator(); !it.atEnd(); ++it)
        keys.push_back(it->key);
    return keys;
}

// Checks the red-black invariants and parent links; returns the black height.
template <typename Node>
int checkSubtree(const Node* node, const Node* parent)
{
    // A null child counts as one black leaf, so an empty tree has black height 1.
    if (!node)
        return 1;
    EXPECT_EQ(node->parent, parent);
    if (node->isRed) {
        EXPECT_TRUE(!node->left || !node->left->isRed) << "red node with red child";
        EXPECT_TRUE(!node->right || !node->right->isRed) << "red node with red child";
    }
    // Both subtrees are always visited, even after a failed check, so one run reports every broken
    // node.
    const int left = checkSubtree(node->left, node);
    const int right = checkSubtree(node->right, node);
    EXPECT_EQ(left, right) << "unequal black heights";
    // A black node adds one to its children's height and a red one adds nothing. For example, a
    // lone black root with two null children returns 1 + 1 = 2.
    return left + (node->isRed ? 0 : 1);
}

TEST(Map, IntegerKeysOrderAsUnsigned)
{
    map<s32, s32> m;
    m.insertUnique(1, 10);
    m.insertUnique(-1, 20);
    m.insertUnique(7, 30);
    // As an unsigned value -1 is 0xFFFFFFFF, so it sorts after 7, and the order is 1, 7, -1.
    EXPECT_EQ(keysInOrder(m), (std::vector<s32>{1, 7, -1}));
    EXPECT_EQ(m.size(), 3u);
}

TEST(Map, InsertUniqueKeepsTheOldValue)
{
    map<u32, s32> m;
    auto first = m.insertUnique(5, 1);
    EXPECT_TRUE(first.inserted);
    auto again = m.insertUnique(5, 2);
    EXPECT_FALSE(again.inserted);
    // A refused insert gives back an iterator to the node that already holds the key.
    EXPECT_EQ(again.iterator.getNode(), first.iterator.getNode());
    EXPECT_EQ(m.find(5)->value, 1);
    EXPECT_TRUE(m.find(6).atEnd());
    // operator[] inserts a missing key, and the later 8 holds only if that new value starts at
    // zero.
    m[6] += 4;
    m[6] += 4;
    EXPECT_EQ(m[6], 8);
    EXPECT_EQ(m.size(), 2u);
}

TEST(Map, StaysBalancedAndMatchesStdMapUnderRandomInserts)
{
    std::mt19937 random(1234);
    map<s32, s32> m;
    // The reference is keyed by u32 so that its order matches the map's unsigned order.
    std::map<u32, s32> reference;
    for (int i = 0; i < 5000; ++i) {
        // Keys fall in [-1500, 1499], so 5000 draws over 3000 keys repeat many keys and exercise
        // refused inserts.
        const s32 key = static_cast<s32>(random() % 3000) - 1500;
        const bool inserted = m.insertUnique(key, i).inserted;
        EXPECT_EQ(inserted, reference.emplace(static_cast<u32>(key), i).second);
    }
    ASSERT_EQ(m.size(), reference.size());
    EXPECT_FALSE(m.getRoot()->isRed);
    // The cast gives nullptr the node pointer type, so Node can be deduced and the root is checked
    // against a null parent.
    checkSubtree(m.getRoot(), static_cast<decltype(m.getRoot())>(nullptr));
    auto it = m.getIterator();
    for (const auto& [key, value] : reference) {
        ASSERT_FALSE(it.atEnd());
        EXPECT_EQ(static_cast<u32>(it->key), key);
        EXPECT_EQ(it->value, value);
        ++it;
    }
    EXPECT_TRUE(it.atEnd());
}

TEST(Map, AscendingAndDescendingInsertsStayBalanced)
{
    map<u32, u32> up;
    map<u32, u32> down;
    for (u32 i = 0; i < 1024; ++i) {
        up.insertUnique(i, i);
        down.insertUnique(1023 - i, i);
    }
    const int upHeight = checkSubtree(up.getRoot(), static_cast<decltype(up.getRoot())>(nullptr));
    const int downHeight = checkSubtree(down.getRoot(), static_cast<decltype(down.getRoot())>(nullptr));
    // With 1024 nodes a red-black tree has at most log2(1025), about 10, black levels, plus the
    // leaf counted here, so the bound is 11. Sorted inserts would break it if rebalancing failed.
    EXPECT_LE(upHeight, 11);
    EXPECT_LE(downHeight, 11);
}

TEST(Map, EraseKeepsOrderAndBalanceAgainstStdMap)
{
    std::mt19937 random(99);
    map<s32, s32> m;
    std::map<u32, s32> reference;
    for (int round = 0; round < 6000; ++round) {
        // Draws 600 distinct keys, and one round in three erases, so erases hit both present and
        // absent keys.
        const s32 key = static_cast<s32>(random() % 600) - 300;
        if (random() % 3 == 0) {
            EXPECT_EQ(m.erase(key), reference.erase(static_cast<u32>(key)) == 1);
        } else {
            m.insertUnique(key, round);
            reference.emplace(static_cast<u32>(key), round);
        }
        // Checks only while the map is non-empty, because getRoot() is dereferenced.
        if (round % 500 == 0 && m.getRoot()) {
            EXPECT_FALSE(m.getRoot()->isRed);
            checkSubtree(m.getRoot(), static_cast<decltype(m.getRoot())>(nullptr));
        }
    }
    ASSERT_EQ(m.size(), reference.size());
    checkSubtree(m.getRoot(), static_cast<decltype(m.getRoot())>(nullptr));
    std::vector<s32> expected;
    for (const auto& entry : reference)
        expected.push_back(static_cast<s32>(entry.first));
    EXPECT_EQ(keysInOrder(m), expected);
    for (const auto& entry : reference)
        EXPECT_TRUE(m.erase(static_cast<s32>(entry.first)));
    EXPECT_TRUE(m.empty());
    EXPECT_EQ(m.getRoot(), nullptr);
    // Erase on an empty map reports false.
    EXPECT_FALSE(m.erase(1));
}

TEST(Map, CopiesAndClearsValuesThatOwnMemory)
{
    map<u32, array<s32>> m;
    for (u32 i = 0; i < 50; ++i)
        for (s32 j = 0; j < 10; ++j)
            m[i].push_back(j);
    map<u32, array<s32>> copy(m);
    map<u32, array<s32>> assigned;
    assigned[99].push_back(1);
    // Assignment replaces rather than merges, so key 99 must be gone afterwards.
    assigned = m;
    EXPECT_EQ(copy.size(), 50u);
    EXPECT_EQ(assigned.size(), 50u);
    EXPECT_FALSE(assigned.contains(99));
    EXPECT_EQ(copy[49], m[49]);
    checkSubtree(copy.getRoot(), static_cast<decltype(copy.getRoot())>(nullptr));
    // Self-assignment must keep all 50 entries and their arrays.
    assigned = assigned;
    EXPECT_EQ(assigned.size(), 50u);
    m.clear(); // ASan reports any value array that is not freed
    EXPECT_EQ(m.size(), 0u);
    EXPECT_TRUE(m.getIterator().atEnd());
}

TEST(Map, CopyFromMergesWithoutOverwriting)
{
    map<u32, s32> a;
    a[1] = 1;
    a[2] = 2;
    map<u32, s32> b;
    b[2] = 20;
    b[3] = 30;
    // copyFrom adds only keys that are missing, so key 3 arrives and key 2 keeps a's value 2.
    a.copyFrom(b);
    EXPECT_EQ(keysInOrder(a), (std::vector<u32>{1, 2, 3}));
    EXPECT_EQ(a[2], 2);
    EXPECT_EQ(a[3], 30);
}

TEST(Map, PairKeysOrderByFirstThenSecond)
{
    // u32pair keys order by first and then by second: {1,3} < {1,9} < {2,1}, which gives the
    // values 3, 2, 1.
    map<u32pair, s32> kerning;
    kerning[{2, 1}] = 1;
    kerning[{1, 9}] = 2;
    kerning[{1, 3}] = 3;
    std::vector<s32> values;
    for (auto it = kerning.getIterator(); !it.atEnd(); ++it)
        values.push_back(it->value);
    EXPECT_EQ(values, (std::vector<s32>{3, 2, 1}));
}

TEST(List, PushClearAndCopy)
{
    list<s32> l;
    l.push_back(2);
    l.push_front(1);
    l.push_back(3);
    EXPECT_EQ(l.size(), 3u);
    std::vector<s32> seen;
    for (s32 v : l)
        seen.push_back(v);
    EXPECT_EQ(seen, (std::vector<s32>{1, 2, 3}));
    // Self-assignment must leave the list unchanged.
    l = l;
    EXPECT_EQ(l.size(), 3u);
    EXPECT_EQ(l.front(), 1);
    EXPECT_EQ(l.back(), 3);

    list<s32> copy;
    copy.push_back(9);
    // Assigning over a non-empty list drops its old element 9.
    copy = l;
    EXPECT_EQ(copy.size(), 3u);
    EXPECT_EQ(copy.front(), 1);

    // erase returns an iterator to the element after the one removed.
    auto it = copy.erase(copy.begin());
    EXPECT_EQ(*it, 2);
    // getLast refers to the final element, so this leaves only 2.
    copy.erase(copy.getLast());
    EXPECT_EQ(copy.size(), 1u);
    EXPECT_EQ(copy.front(), 2);
    EXPECT_EQ(copy.back(), 2);
    l.clear();
    EXPECT_TRUE(l.empty());
    EXPECT_TRUE(l.begin().atEnd());
}

// Its less-than is reversed on the second value, so sorting puts the larger
// seconds first.
struct ScorePair
{
    s32 first;
    s32 second;
    bool operator<(const ScorePair& other) const { return second > other.second; }
};

TEST(HeapSort, PairsBySecondDescending)
{
    ScorePair pairs[] = {{1, 3}, {2, 5}, {3, 3}};
    // The sort is ascending by operator<, so {2,5}, which has the largest second, comes first.
    heapsort(pairs, 3);
    EXPECT_EQ(pairs[0].first, 2);
    EXPECT_EQ(pairs[1].second, 3);
    EXPECT_EQ(pairs[2].second, 3);
    // The tie comes out in the one order the sift rules allow.
    EXPECT_EQ(pairs[1].first, 3);
    EXPECT_EQ(pairs[2].first, 1);
}

TEST(HeapSort, SortsAndIsDeterministicForTies)
{
    std::mt19937 random(99);
    // The sizes include the empty and one-element edge cases, and values in 0..49 make ties
    // frequent at the larger sizes.
    for (u32 n : {0u, 1u, 2u, 3u, 7u, 64u, 1000u}) {
        std::vector<s32> values(n);
        for (s32& v : values)
            v = static_cast<s32>(random() % 50);
        std::vector<s32> expected = values;
        std::sort(expected.begin(), expected.end());
        heapsort(values.data(), n);
        EXPECT_EQ(values, expected) << "n = " << n;
    }
    // Equal keys in a fixed order for a fixed input.
    ScorePair a[] = {{1, 3}, {2, 3}, {3, 3}, {4, 3}};
    // Two runs on identical input must agree on where the equal elements go.
    heapsort(a, 4);
    ScorePair b[] = {{1, 3}, {2, 3}, {3, 3}, {4, 3}};
    heapsort(b, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(a[i].first, b[i].first);
    // Equal elements are never swapped by a sift; only moving the root to the
    // end reorders them.
    const s32 tieOrder[] = {2, 3, 4, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(a[i].first, tieOrder[i]) << "position " << i;
}

} // namespace
} // namespace qe
