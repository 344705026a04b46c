/*
 * Checks NameRegistryBase, which gives each distinct name a positive id in first-seen order and
 * returns the same id for repeats, and NameId, which holds such an id for a name. Empty names get
 * -1, and unknown ids map to a shared empty string. splitNameIds turns a ;-separated list into
 * NameIds, and ContentKey interns its path as a group name.
 */
#include "engine/core/content/ContentKey.h"
#include "engine/core/text/NameId.h"

#include <gtest/gtest.h>

#include <vector>

namespace qe {
namespace {

TEST(NameRegistry, HandsOutIdsInFirstSeenOrder)
{
    // A private registry: the process-wide one is shared with every other test.
    NameRegistryBase<string> registry;
    // The empty name maps to -1 and registers nothing, so the first real name gets 1.
    EXPECT_EQ(registry.intern(string()), -1);
    EXPECT_EQ(registry.getLastId(), 0) << "the empty name creates nothing";
    EXPECT_EQ(registry.intern(string("first")), 1);
    EXPECT_EQ(registry.intern(string("second")), 2);
    EXPECT_EQ(registry.intern(string("first")), 1);
    EXPECT_EQ(registry.intern(string("First")), 3) << "names are case-sensitive";
    EXPECT_EQ(registry.getName(2), "second");
    EXPECT_TRUE(registry.getName(-1).empty());
    // Id 0 and ids past the last return the same shared empty string object, compared here by
    // address.
    EXPECT_EQ(&registry.getName(0), &emptyStringc());
    EXPECT_EQ(&registry.getName(77), &emptyStringc());
}

TEST(NameRegistry, ManyNamesRoundTrip)
{
    NameRegistryBase<string> registry;
    for (s32 i = 0; i < 2000; ++i)
        ASSERT_EQ(registry.intern(string("name") + string(i)), i + 1);
    for (s32 i = 0; i < 2000; ++i)
        ASSERT_EQ(registry.getName(i + 1), string("name") + string(i));
}

TEST(NameId, ComparesByIdAndOrdersEmptyLast)
{
    const NameId a("NameIdTest.a");
    const NameId b("NameIdTest.b");
    EXPECT_EQ(a, NameId(string("NameIdTest.a")));
    EXPECT_NE(a, b);
    EXPECT_EQ(NameId().getId(), -1);
    EXPECT_EQ(NameId("").getId(), -1);
    // An empty NameId sorts after any named one, so in the map a comes first even though it was
    // inserted second.
    EXPECT_TRUE(a < NameId());
    EXPECT_EQ(b.getName(), "NameIdTest.b");

    map<NameId, s32> byName;
    byName[NameId()] = 0;
    byName[a] = 1;
    EXPECT_EQ(byName.getIterator()->value, 1);
}

TEST(SplitNameIds, PiecesAreTrimmedAndEmptyOnesKeptOrSkipped)
{
    const NameId a("a");
    const NameId b("b");
    struct Case
    {
        const char* text;
        bool skipEmpty;
        std::vector<s32> ids;
    };
    // Pieces are trimmed of spaces and tabs, an empty piece gives -1 unless skipped, and a
    // trailing ; makes one more piece. An empty text gives no pieces either way, while ;; gives
    // three.
    const Case cases[] = {
        {" a ;\tb ;", true, {a.getId(), b.getId()}},
        {" a ;\tb ;", false, {a.getId(), b.getId(), -1}},
        {"", true, {}},
        {"", false, {}},
        {";;", false, {-1, -1, -1}},
        {";;", true, {}},
        {"a", false, {a.getId()}},
    };
    for (const Case& c : cases) {
        const array<NameId> ids = splitNameIds(string(c.text), c.skipEmpty);
        std::vector<s32> got;
        for (const NameId& id : ids)
            got.push_back(id.getId());
        EXPECT_EQ(got, c.ids) << "\"" << c.text << "\" skipEmpty=" << c.skipEmpty;
    }
}

TEST(ContentKey, InternsItsGroupName)
{
    const stringw path(u"images/ContentKeyTest.png");
    const ContentKey key(nullptr, path);
    // The group id is the registry's id for the same path, and equal paths give equal keys.
    EXPECT_EQ(key.getGroup(), ResourceGroupRegistry::instance().intern(path));
    EXPECT_EQ(key.getGroupName(), path);
    EXPECT_EQ(key, ContentKey(nullptr, stringw(u"images/ContentKeyTest.png")));
    EXPECT_TRUE(ContentKey().getGroupName().empty());
    // A numeric group with no registered name gives the shared empty wide string.
    EXPECT_EQ(&ContentKey(nullptr, 123456).getGroupName(), &emptyStringw());
    // Characters are packed from the low byte up: s 0x73, n 0x6e, o 0x6f, d 0x64 read as
    // 0x646f6e73.
    EXPECT_EQ(makeContentType('s', 'n', 'o', 'd'), 0x646f6e73u);
}

} // namespace
} // namespace qe
