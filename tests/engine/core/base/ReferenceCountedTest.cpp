/*
 * Checks the intrusive reference count and RefPtr. release returns true only on the call that
 * destroys the object, and the Tracked and Both destructors bump a counter so each test can see
 * exactly when destruction happens. The RefPtr tests cover adopting, copying, self-assignment,
 * assignment from null holders, and an assign whose new object is owned only by the old one. The
 * last test shows two interfaces that derive virtually from ReferenceCounted sharing one count.
 */
#include "engine/core/base/ReferenceCounted.h"

#include <gtest/gtest.h>

namespace qe {
namespace {

struct Tracked : ReferenceCounted
{
    explicit Tracked(int* deaths) : deaths(deaths) {}
    ~Tracked() override { ++*deaths; }
    int* deaths;
};

TEST(ReferenceCounted, ReleaseReportsDestruction)
{
    int deaths = 0;
    auto* object = new Tracked(&deaths);
    // A new object starts with a count of 1, owned by whoever called new.
    EXPECT_EQ(object->getReferenceCount(), 1);
    object->addReference();
    EXPECT_FALSE(object->release());
    EXPECT_EQ(deaths, 0);
    EXPECT_TRUE(object->release());
    EXPECT_EQ(deaths, 1);
}

TEST(RefPtr, AdoptCopyAssignAndNull)
{
    int deaths = 0;
    // makeRef hands over the creating reference without adding one, so the count is 1.
    RefPtr<Tracked> a = makeRef<Tracked>(&deaths);
    EXPECT_EQ(a->getReferenceCount(), 1);
    RefPtr<Tracked> b(a);
    EXPECT_EQ(a->getReferenceCount(), 2);
    b = a; // same object: unchanged
    EXPECT_EQ(a->getReferenceCount(), 2);
    // Self-assignment must not release the object before taking it again.
    b = b;
    EXPECT_EQ(a->getReferenceCount(), 2);
    b = RefPtr<Tracked>(); // from a null holder: old released, null left
    EXPECT_FALSE(b);
    EXPECT_EQ(a->getReferenceCount(), 1);
    // Dropping the last holder destroys the object.
    a = nullptr;
    EXPECT_EQ(deaths, 1);
}

TEST(RefPtr, CopyAssignFromANullHolderReleasesTheOldObject)
{
    int deaths = 0;
    RefPtr<Tracked> held = makeRef<Tracked>(&deaths);
    RefPtr<Tracked> other(held);
    ASSERT_EQ(held->getReferenceCount(), 2);
    const RefPtr<Tracked> empty;
    other = empty; // an lvalue: the copying assignment, not the moving one
    EXPECT_FALSE(other);
    EXPECT_FALSE(empty);
    EXPECT_EQ(held->getReferenceCount(), 1);
    // assign(nullptr) releases the only reference, so the object dies here.
    held.assign(nullptr);
    EXPECT_FALSE(held);
    EXPECT_EQ(deaths, 1);
    held = empty; // null over null: nothing to release
    EXPECT_FALSE(held);
    EXPECT_EQ(deaths, 1);
}

// An object whose only owner is the object being replaced must survive the swap.
struct Owner : ReferenceCounted
{
    RefPtr<ReferenceCounted> child;
};

TEST(RefPtr, AssignKeepsAnObjectOwnedOnlyByTheOldOne)
{
    int deaths = 0;
    // adopt takes over new's reference without adding one.
    RefPtr<ReferenceCounted> holder = RefPtr<ReferenceCounted>::adopt(new Owner);
    auto* child = new Tracked(&deaths);
    static_cast<Owner*>(holder.get())->child = RefPtr<ReferenceCounted>::adopt(child);
    // child's only owner is the Owner being replaced. assign has to add child's reference before
    // releasing the Owner, or the Owner's destruction would take child's count to zero.
    holder.assign(child);
    EXPECT_EQ(deaths, 0);
    // The Owner is gone, and holder now holds child's only reference.
    EXPECT_EQ(child->getReferenceCount(), 1);
    holder.reset();
    EXPECT_EQ(deaths, 1);
}

// Two reference-counted interfaces share one count through the virtual base.
struct IFirst : virtual ReferenceCounted
{
    virtual int first() const = 0;
};
struct ISecond : virtual ReferenceCounted
{
    virtual int second() const = 0;
};
struct Both : IFirst, ISecond
{
    explicit Both(int* deaths) : deaths(deaths) {}
    ~Both() override { ++*deaths; }
    int first() const override { return 1; }
    int second() const override { return 2; }
    int* deaths;
};

TEST(ReferenceCounted, TwoInterfacesShareOneCount)
{
    int deaths = 0;
    // The virtual base gives one shared count, so a reference taken through either interface
    // counts for the same object.
    auto* both = new Both(&deaths);
    IFirst* first = both;
    ISecond* second = both;
    second->addReference();
    EXPECT_EQ(first->getReferenceCount(), 2);
    EXPECT_FALSE(first->release());
    EXPECT_EQ(second->second(), 2);
    EXPECT_TRUE(second->release());
    EXPECT_EQ(deaths, 1);
}

} // namespace
} // namespace qe
