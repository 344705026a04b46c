/*
 * Exercises BaseNode through its public interface with GoogleTest, covering defaults,
 * local-to-absolute transforms, changed flags, hit testing, the parent/child tree with its
 * reference counts, weak pointers, cloning, render collection and clip rectangles. makeRoot builds
 * a detached node and mapped pushes a point through the cached absolute transform. Setters only
 * raise changed flags, so each test calls updateTransform (or collectRenderItems, which updates
 * visible nodes) before it reads absolute values. Reference counts are asserted directly: a node
 * made alone holds one reference and each parent link holds one more, so tests release their
 * creation references and leave the parent's. Child factories, hit-testing nodes, fake states, a
 * recording scene manager and XML capture come from the test support headers.
 */
#include "engine/scene/nodes/BaseNode.h"

#include "engine/core/math/MathUtil.h"
#include "engine/scene/nodes/NodeWeakRef.h"
#include "tests/support/FakeState.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/RecordingSceneManager.h"
#include "tests/support/XmlText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace qe {
namespace {

using test::childNames;
using test::makeChild;

// makeRef hands back the node's only reference, with no parent and no scene manager, which is the
// baseline count of 1 that later tests compare against.
RefPtr<BaseNode> makeRoot(const char* name = "root")
{
    auto root = makeRef<BaseNode>(ContentKey(), nullptr, nullptr);
    root->setName(NameId(name));
    return root;
}

// The absolute transform is cached, so the result is stale unless updateTransform ran after the
// last setter.
vector2d mapped(const BaseNode& node, vector2d point)
{
    return node.getAbsoluteTransform().transformPoint2d(point);
}

TEST(BaseNode, StartsWithItsDefaults)
{
    RefPtr<BaseNode> node = makeRoot("");
    EXPECT_TRUE(node->getName().isEmpty());
    EXPECT_EQ(node->getCategoryMask(), 0x10A3u);
    EXPECT_EQ(node->getContentType(), makeContentType('s', 'n', 'o', 'd'));
    // The packed four-character code must equal this exact integer, so a change in packing order
    // fails here as well as on the line above.
    EXPECT_EQ(node->getContentType(), 1685024371u);
    EXPECT_EQ(node->getShareMode(), ContentShareMode::Clone);
    EXPECT_TRUE(node->getTypeName() == "BaseNode");
    EXPECT_TRUE(node->getClassName() == "BaseNode");
    // Comparing addresses shows getTypeName returns the static class-name object itself rather
    // than an equal copy.
    EXPECT_EQ(&node->getTypeName(), &BaseNode::getStaticClassName());
    EXPECT_EQ(node->getNodeTypeId(), 0u);
    EXPECT_TRUE(node->isKindOf(NodeTypeId::Base));
    EXPECT_FALSE(node->isKindOf(NodeTypeId::Control));
    EXPECT_TRUE(node->getAbsoluteTransform().isIdentity());
    EXPECT_TRUE(node->getPosition() == vector3d(0, 0, 0));
    EXPECT_TRUE(node->getScale() == vector3d(1, 1, 1));
    EXPECT_TRUE(node->getBounds() == vector3d(100, 100, 0));
    EXPECT_EQ(node->getTintColor().value, 0xFFFFFFFFu);
    EXPECT_EQ(node->getAbsoluteTint().value, 0xFFFFFFFFu);
    // A new node starts with all three changed flags set, so its first update computes transform,
    // skew and colour.
    EXPECT_TRUE(node->isTransformChanged());
    EXPECT_TRUE(node->isSkewChanged());
    EXPECT_TRUE(node->isColorChanged());
    EXPECT_TRUE(node->isVisible());
    EXPECT_TRUE(node->getCanBeHit());
    EXPECT_FALSE(node->isChildrenClipped());
    EXPECT_FALSE(node->isDebugDataVisible());
    EXPECT_FALSE(node->getBubbleAnimStateEvents());
    EXPECT_FALSE(node->isNotInChildList());
    EXPECT_TRUE(node->getDefaultState().isEmpty());
    EXPECT_EQ(node->getNodeLayout(), 0);
    EXPECT_EQ(node->getParent(), nullptr);
    // The single reference is the one held by the RefPtr from makeRoot.
    EXPECT_EQ(node->getReferenceCount(), 1);
}

TEST(BaseNode, ParentGivenToTheConstructorHoldsASecondReference)
{
    RefPtr<BaseNode> root = makeRoot();
    test::RecordingSceneManager manager;
    // One reference comes from construction and one from the parent link, giving the count of 2
    // checked below.
    auto* child = new BaseNode(ContentKey(), root.get(), &manager);
    EXPECT_EQ(child->getParent(), root.get());
    EXPECT_EQ(child->getReferenceCount(), 2);
    ASSERT_EQ(root->getChildren().size(), 1u);
    EXPECT_EQ(root->getChildren()[0], child);
    // addChild handed down the parent's scene manager (none).
    EXPECT_EQ(child->getSceneManager(), nullptr);
    // Dropping the creation reference leaves the root's link as the only owner, so the root's
    // destruction ends the child.
    child->release();

    // Without a parent the constructor keeps the scene manager it was given instead of inheriting
    // one.
    auto* loose = new BaseNode(ContentKey(), nullptr, &manager);
    EXPECT_EQ(loose->getSceneManager(), &manager);
    loose->release();
}

// ---- Transform ----

struct TransformCase
{
    // Label passed to SCOPED_TRACE so a failing row names itself.
    const char* what;
    vector3d position;
    // Angles are in degrees: a z rotation of 90 maps (1,0) onto (0,1) in the table below.
    vector3d rotation;
    vector3d scale;
    vector2d pivot;
    vector2d skew;
    vector2d local;
    vector2d expected;
};

TEST(BaseNode, RelativeTransformMapsLocalPoints)
{
    // Worked row "rotated around pivot": local (20,0) minus pivot (10,0) is (10,0), rotated 90
    // degrees gives (0,10), plus position (100,100) gives (100,110). In "scaled pivot" the local
    // point equals the pivot, so it lands on the position whatever the scale. "tiny rotation
    // skipped" would move (1000000,0) by about 0.0087 in y if applied, well over the 1e-3
    // tolerance, so the row shows the rotation is dropped. "skew x 45" adds y times tan 45 to x:
    // (0,10) becomes (10,10).
    const TransformCase cases[] = {
        {"identity", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0}, {0, 0}, {3, 4}, {3, 4}},
        {"pivot at position", {200, 100, 5}, {0, 0, 0}, {1, 1, 1}, {50, 50}, {0, 0}, {50, 50}, {200, 100}},
        {"rotation z 90", {0, 0, 0}, {0, 0, 90}, {1, 1, 1}, {0, 0}, {0, 0}, {1, 0}, {0, 1}},
        {"rotation x and y ignored", {0, 0, 0}, {45, 30, 0}, {1, 1, 1}, {0, 0}, {0, 0}, {1, 2}, {1, 2}},
        {"tiny rotation skipped", {0, 0, 0}, {0, 0, 0.0000005f}, {1, 1, 1}, {0, 0}, {0, 0}, {1000000, 0}, {1000000, 0}},
        {"scale doubles x", {0, 0, 0}, {0, 0, 0}, {2, 1, 1}, {0, 0}, {0, 0}, {10, 10}, {20, 10}},
        {"near-one scale skipped", {0, 0, 0}, {0, 0, 0}, {1.0000005f, 1, 1}, {0, 0}, {0, 0}, {1000000, 0}, {1000000, 0}},
        {"scale y", {0, 0, 0}, {0, 0, 0}, {1, 3, 1}, {0, 0}, {0, 0}, {10, 10}, {10, 30}},
        {"skew x 45", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0}, {45, 0}, {0, 10}, {10, 10}},
        {"skew y 45", {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, {0, 0}, {0, 45}, {10, 0}, {10, 10}},
        {"scaled pivot", {100, 0, 0}, {0, 0, 0}, {2, 2, 1}, {10, 0}, {0, 0}, {10, 0}, {100, 0}},
        {"rotated around pivot", {100, 100, 0}, {0, 0, 90}, {1, 1, 1}, {10, 0}, {0, 0}, {20, 0}, {100, 110}},
    };
    for (const TransformCase& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<BaseNode> node = makeRoot();
        node->setPosition(c.position);
        node->setRotation(c.rotation);
        node->setScale(c.scale);
        node->setPivotPoint(c.pivot);
        node->setSkew(c.skew);
        node->updateTransform();
        const vector2d result = mapped(*node, c.local);
        EXPECT_NEAR(result.x, c.expected.x, 1e-3f);
        EXPECT_NEAR(result.y, c.expected.y, 1e-3f);
        // Depth is taken from position z and kept apart from the 2D mapping; for a root it equals
        // position z.
        EXPECT_FLOAT_EQ(node->getAbsoluteDepth(), c.position.z);
    }
}

// The threshold lies somewhere between 5e-7 and 1e-5 away from one: the first scale leaves m[0]
// exactly 1, the second is kept exactly.
TEST(BaseNode, NearOneScaleLeavesTheMatrixUnscaled)
{
    RefPtr<BaseNode> node = makeRoot();
    node->setScale(vector3d(1.0000005f, 1.0f, 1.0f));
    node->updateTransform();
    EXPECT_EQ(node->getAbsoluteTransform().m[0], 1.0f);
    node->setScale(vector3d(1.00001f, 1.0f, 1.0f));
    node->updateTransform();
    EXPECT_EQ(node->getAbsoluteTransform().m[0], 1.00001f);
}

// The root's scale 2 multiplies the child's offset: x = 10 + 2*200 = 410. The child's pivot
// (50,50) lands on its own position, and depths add unscaled: 3 + 5 = 8.
TEST(BaseNode, ChildTransformAndDepthComposeWithTheParent)
{
    RefPtr<BaseNode> root = makeRoot();
    root->setPosition(vector3d(10, 20, 3));
    root->setScale(vector3d(2, 2, 1));
    BaseNode* child = makeChild(root.get(), "child");
    child->setPosition(vector3d(200, 100, 5));
    child->setPivotPoint(vector2d(50, 50));
    root->updateTransform();
    EXPECT_FALSE(root->isTransformChanged());
    // updateAbsoluteTransform walks the whole subtree and clears the flags.
    EXPECT_FALSE(child->isTransformChanged());
    const vector2d p = mapped(*child, vector2d(50, 50));
    EXPECT_NEAR(p.x, 10 + 2 * 200, 1e-3f);
    EXPECT_NEAR(p.y, 20 + 2 * 100, 1e-3f);
    EXPECT_FLOAT_EQ(child->getAbsoluteDepth(), 8.0f);
}

TEST(BaseNode, SettersOnlyMarkWhatMustBeRecomputed)
{
    RefPtr<BaseNode> node = makeRoot();
    node->updateTransform();
    EXPECT_FALSE(node->isTransformChanged());
    EXPECT_FALSE(node->isSkewChanged());
    EXPECT_FALSE(node->isColorChanged());

    node->setPosition(vector3d(5, 0, 0));
    EXPECT_TRUE(node->isTransformChanged());
    // m[12] holds the x translation, so it stays 0 until the next update computes the matrix.
    EXPECT_EQ(node->getAbsoluteTransform().m[12], 0.0f); // nothing recomputed yet
    node->updateTransform();
    EXPECT_EQ(node->getAbsoluteTransform().m[12], 5.0f);

    // Skew raises only its own flag, leaving the transform flag clear; the update then stores tan
    // 45 = 1 as the x factor.
    node->setSkew(vector2d(45, 0));
    EXPECT_TRUE(node->isSkewChanged());
    EXPECT_FALSE(node->isTransformChanged());
    node->updateTransform();
    EXPECT_NEAR(node->getSkewFactors().x, 1.0f, 1e-5f);
    EXPECT_FALSE(node->isSkewChanged());

    // The unary plus turns each captureless lambda into a plain function pointer so the braced
    // list has one element type. Each pass first clears the flags with updateTransform, so every
    // setter is checked on its own.
    for (const auto& set : {+[](BaseNode& n) { n.setRotation(vector3d(0, 0, 1)); },
                            +[](BaseNode& n) { n.setScale(vector3d(2, 1, 1)); },
                            +[](BaseNode& n) { n.setBounds(vector3d(1, 1, 0)); },
                            +[](BaseNode& n) { n.setPivotPoint(vector2d(1, 0)); }}) {
        node->updateTransform();
        set(*node);
        EXPECT_TRUE(node->isTransformChanged());
    }

    // A tint change marks only colour; the absolute tint keeps its old white value until the next
    // update.
    node->setTintColor(color(0x80FF0000u));
    EXPECT_TRUE(node->isColorChanged());
    EXPECT_EQ(node->getAbsoluteTint().value, 0xFFFFFFFFu);
    node->updateTransform();
    EXPECT_EQ(node->getAbsoluteTint().value, 0x80FF0000u);
}

TEST(BaseNode, AbsoluteTintModulatesEveryAncestor)
{
    RefPtr<BaseNode> root = makeRoot();
    root->setTintColor(color(0x80FFFFFFu));
    BaseNode* child = makeChild(root.get(), "child");
    child->setTintColor(color(0xFF808080u));
    root->updateTransform();
    // The expected value comes from color::modulate itself: the child's absolute tint is the
    // parent's absolute tint modulated with the child's own.
    EXPECT_EQ(child->getAbsoluteTint().value, color(0x80FFFFFFu).modulate(color(0xFF808080u)).value);
    EXPECT_FALSE(child->isColorChanged());
}

// Collection skips an invisible node entirely, including its update, so its flags stay set; once
// visible, collection performs the pending update itself.
TEST(BaseNode, InvisibleNodesKeepStaleValuesThroughCollection)
{
    RefPtr<BaseNode> root = makeRoot();
    root->setVisible(false);
    root->setPosition(vector3d(7, 0, 0));
    RenderQueue queue;
    root->collectRenderItems(queue);
    EXPECT_TRUE(queue.empty());
    EXPECT_TRUE(root->isTransformChanged());
    root->setVisible(true);
    root->collectRenderItems(queue);
    EXPECT_FALSE(root->isTransformChanged());
    EXPECT_EQ(root->getAbsoluteTransform().m[12], 7.0f);
}

// ---- Point inside ----

TEST(BaseNode, PointInsideIsStrict)
{
    // Position (10,20) and bounds (50,30) give the rectangle (10,20)-(60,50); every edge is
    // excluded, both low and high.
    RefPtr<BaseNode> node = makeRoot();
    node->setPosition(vector3d(10, 20, 0));
    node->setBounds(vector3d(50, 30, 0));
    node->updateTransform();
    struct Case
    {
        vector2d point;
        bool inside;
    };
    const Case cases[] = {
        {{11, 21}, true},   {{35, 35}, true},   {{59.9f, 49.9f}, true},
        {{10, 30}, false},  // left edge
        {{30, 20}, false},  // top edge
        {{60, 30}, false},  // x = Bounds.x
        {{30, 50}, false},  // y = Bounds.y
        {{10, 20}, false},  // corner
        {{5, 25}, false},   {{30, 60}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y);
        EXPECT_EQ(node->isPointInside(c.point), c.inside);
    }
}

// A 90-degree turn maps local (x,y) to (-y,x), so the 100 by 10 rectangle covers x in (-10,0) and
// y in (0,100), which holds (-5,50) but not (50,5).
TEST(BaseNode, PointInsideFollowsRotationAndFailsForSingularTransforms)
{
    RefPtr<BaseNode> node = makeRoot();
    node->setRotation(vector3d(0, 0, 90));
    node->setBounds(vector3d(100, 10, 0));
    node->updateTransform();
    // The rectangle now stands along +y, to the left of the y axis.
    EXPECT_TRUE(node->isPointInside(vector2d(-5, 50)));
    EXPECT_FALSE(node->isPointInside(vector2d(50, 5)));

    // A zero x scale makes the matrix singular, so mapping back into local space fails and every
    // point, even one inside before, is reported outside.
    node->setScale(vector3d(0, 1, 1));
    node->updateTransform();
    EXPECT_FALSE(node->isPointInside(vector2d(0, 0)));
    EXPECT_FALSE(node->isPointInside(vector2d(-5, 50)));
}

// ---- Tree ----

TEST(BaseNode, AddChildMovesAndKeepsOneReferencePerParent)
{
    // Each parent link holds exactly one reference; moving a node between parents transfers that
    // reference instead of adding another.
    RefPtr<BaseNode> a = makeRoot("a");
    RefPtr<BaseNode> b = makeRoot("b");
    RefPtr<BaseNode> node = makeRoot("n");
    makeChild(a.get(), "x");

    a->addChild(node.get());
    EXPECT_EQ(node->getReferenceCount(), 2);
    EXPECT_EQ(childNames(*a), "x n");

    b->addChild(node.get());
    EXPECT_EQ(node->getParent(), b.get());
    EXPECT_EQ(node->getReferenceCount(), 2);
    EXPECT_EQ(childNames(*a), "x");
    EXPECT_EQ(childNames(*b), "n");

    // Adding again moves to the end.
    makeChild(b.get(), "y");
    // Re-adding a node already under this parent moves it to the end while the count stays 2.
    b->addChild(node.get());
    EXPECT_EQ(childNames(*b), "y n");
    EXPECT_EQ(node->getReferenceCount(), 2);

    // Null and the node itself are ignored.
    b->addChild(nullptr);
    // A node cannot become its own child; the call changes neither the list nor the parent.
    b->addChild(b.get());
    EXPECT_EQ(childNames(*b), "y n");
    EXPECT_EQ(b->getParent(), nullptr);
}

TEST(BaseNode, AddingAnAncestorIsRefused)
{
    RefPtr<BaseNode> root = makeRoot("root");
    BaseNode* child = makeChild(root.get(), "child");
    BaseNode* grandchild = makeChild(child, "grandchild");
    // Both addChild and insertChild refuse a node that is an ancestor of the receiver; the count
    // staying at 1 shows no reference was taken.
    grandchild->addChild(root.get());
    child->insertChild(root.get(), nullptr);
    EXPECT_EQ(root->getParent(), nullptr);
    EXPECT_EQ(root->getReferenceCount(), 1);
    EXPECT_TRUE(grandchild->getChildren().empty());
    EXPECT_TRUE(root->isAncestorOf(grandchild));
    EXPECT_FALSE(grandchild->isAncestorOf(root.get()));
    // isAncestorOf is strict: a node is not its own ancestor.
    EXPECT_FALSE(root->isAncestorOf(root.get()));
}

TEST(BaseNode, MovingANodeUnderItselfLeavesItWhereItIs)
{
    // Only the parent holds the moved node now.
    RefPtr<BaseNode> root = makeRoot("root");
    // makeChild's node holds only the parent's reference, which is why the count below is 1.
    BaseNode* child = makeChild(root.get(), "child");
    BaseNode* grandchild = makeChild(child, "grandchild");
    // Moving a node under its own descendant or under itself is refused and leaves it where it
    // was.
    child->setParent(grandchild);
    child->setParent(child);
    ASSERT_EQ(root->getChildren().size(), 1u);
    EXPECT_EQ(root->getChildren()[0], child);
    EXPECT_EQ(child->getParent(), root.get());
    EXPECT_EQ(child->getReferenceCount(), 1);
    EXPECT_EQ(childNames(*child), "grandchild");
    EXPECT_TRUE(grandchild->getChildren().empty());
}

// A null sibling inserts at the front, a listed sibling inserts right after it, and a sibling that
// is not a child of this node appends at the end.
TEST(BaseNode, InsertChildPlacesAfterTheSibling)
{
    RefPtr<BaseNode> root = makeRoot();
    BaseNode* a = makeChild(root.get(), "a");
    makeChild(root.get(), "b");
    RefPtr<BaseNode> stranger = makeRoot("stranger");

    RefPtr<BaseNode> first = makeRoot("first");
    // first gains the parent's reference on top of its RefPtr's.
    root->insertChild(first.get(), nullptr);
    EXPECT_EQ(childNames(*root), "first a b");

    RefPtr<BaseNode> middle = makeRoot("middle");
    root->insertChild(middle.get(), a);
    EXPECT_EQ(childNames(*root), "first a middle b");

    RefPtr<BaseNode> last = makeRoot("last");
    root->insertChild(last.get(), stranger.get());
    EXPECT_EQ(childNames(*root), "first a middle b last");
    EXPECT_EQ(last->getParent(), root.get());
    EXPECT_EQ(last->getReferenceCount(), 2);

    // Moving an existing child in front.
    root->insertChild(last.get(), nullptr);
    EXPECT_EQ(childNames(*root), "last first a middle b");
    EXPECT_EQ(last->getReferenceCount(), 2);
}

TEST(BaseNode, RemoveChildDetachesAndReleases)
{
    RefPtr<BaseNode> root = makeRoot();
    test::RecordingSceneManager manager;
    // Setting the manager on the root lets later additions hand it down to their subtrees.
    root->setSceneManager(&manager, nullptr);
    RefPtr<BaseNode> node = makeRoot("n");
    root->addChild(node.get());
    // The grandchild picks up the root's manager through node, which already sits under the root.
    BaseNode* grandchild = makeChild(node.get(), "g");
    EXPECT_EQ(grandchild->getSceneManager(), &manager);

    RefPtr<BaseNode> stranger = makeRoot("s");
    // Null or a node that is not a child gives false and changes nothing.
    EXPECT_FALSE(root->removeChild(stranger.get()));
    EXPECT_FALSE(root->removeChild(nullptr));

    // Removal clears the parent and the scene manager across the whole detached subtree and drops
    // the link's reference, leaving node with only its RefPtr.
    EXPECT_TRUE(root->removeChild(node.get()));
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getSceneManager(), nullptr);
    EXPECT_EQ(grandchild->getSceneManager(), nullptr);
    EXPECT_EQ(node->getReferenceCount(), 1);
    EXPECT_TRUE(root->getChildren().empty());
}

// Every child loses its parent and manager; dropped's only reference was the parent link, so
// releasing it leaves nothing holding that node.
TEST(BaseNode, RemoveAllChildrenClearsOnlyParentAndManager)
{
    RefPtr<BaseNode> root = makeRoot();
    test::RecordingSceneManager manager;
    root->setSceneManager(&manager, nullptr);
    RefPtr<BaseNode> kept = makeRoot("kept");
    root->addChild(kept.get());
    makeChild(root.get(), "dropped");
    root->removeAllChildren();
    EXPECT_TRUE(root->getChildren().empty());
    EXPECT_EQ(kept->getParent(), nullptr);
    EXPECT_EQ(kept->getSceneManager(), nullptr);
    EXPECT_EQ(kept->getReferenceCount(), 1);
}

TEST(BaseNode, SetParentMovesAndDetaches)
{
    RefPtr<BaseNode> a = makeRoot("a");
    RefPtr<BaseNode> b = makeRoot("b");
    BaseNode* node = makeChild(a.get(), "n");
    // The extra reference keeps the node alive through setParent(nullptr), which releases the
    // link's reference; without it that release would drop the last one.
    node->addReference();
    node->setParent(b.get());
    EXPECT_EQ(childNames(*a), "");
    EXPECT_EQ(childNames(*b), "n");
    EXPECT_EQ(node->getReferenceCount(), 2);
    node->setParent(nullptr);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getReferenceCount(), 1);
    // Drops the reference taken above; the node then has none left.
    node->release();

    // The static helper accepts null and then returns null.
    EXPECT_EQ(BaseNode::getParentNode(nullptr), nullptr);
    BaseNode* child = makeChild(a.get(), "c");
    EXPECT_EQ(BaseNode::getParentNode(child), a.get());
}

TEST(BaseNode, NotInChildListNodesHaveAParentButNoEntry)
{
    RefPtr<BaseNode> control = makeRoot("control");
    test::RecordingSceneManager manager;
    control->setSceneManager(&manager, nullptr);
    auto* hidden = new BaseNode(ContentKey(), nullptr, nullptr);
    hidden->setNotInChildList(true);
    // setParent records the parent and inherits its manager but adds no child-list entry, while
    // still taking a reference.
    hidden->setParent(control.get());
    EXPECT_EQ(hidden->getParent(), control.get());
    EXPECT_EQ(hidden->getSceneManager(), &manager);
    EXPECT_TRUE(control->getChildren().empty());
    // The creation reference and the parent link's.
    EXPECT_EQ(hidden->getReferenceCount(), 2);
    hidden->release();
    // The owner of such a node (a control) drops the link's reference itself.
    hidden->release();
}

// Tree: root has a and b; a holds deep, deep holds deeper and shared; b holds shared, which holds
// b2.
TEST(BaseNode, FindChildHonoursDepth)
{
    RefPtr<BaseNode> root = makeRoot();
    BaseNode* a = makeChild(root.get(), "a");
    BaseNode* b = makeChild(root.get(), "b");
    BaseNode* a1 = makeChild(a, "deep");
    BaseNode* a2 = makeChild(a1, "deeper");
    BaseNode* b1 = makeChild(b, "shared");
    BaseNode* a3 = makeChild(a1, "shared");
    makeChild(b1, "b2");
    (void)a2;
    (void)a3;

    struct Case
    {
        const char* name;
        s32 depth;
        const char* found; // name of the parent of the hit, "" for none
    };
    // A positive depth limits the search to that many levels below the root: deep sits at level 2,
    // deeper at level 3. Depths 0 and -1 search the whole subtree, while -2 and -7 find nothing.
    // At depth 2 only b's shared is in reach, since a's shared is at level 3.
    const Case cases[] = {
        {"a", 1, "root"},     {"deep", 1, ""},       {"deep", 2, "a"},       {"deeper", 2, ""},
        {"deeper", 3, "deep"}, {"deeper", 0, "deep"}, {"deeper", -1, "deep"}, {"deep", -2, ""},
        {"deep", -7, ""},     {"missing", -1, ""},
        // a's subtree is searched before b's children list: depth first per child.
        {"shared", -1, "deep"}, {"shared", 2, "b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " depth " << c.depth);
        BaseNode* found = root->findChild(NameId(c.name), c.depth);
        // An empty expected name means the search must fail.
        if (c.found[0] == 0) {
            EXPECT_EQ(found, nullptr);
        } else {
            ASSERT_NE(found, nullptr);
            EXPECT_EQ(found->getName(), NameId(c.name));
            EXPECT_EQ(found->getParent()->getName(), NameId(c.found));
        }
    }
    EXPECT_EQ(root->findChild(NameId("b2"), -1)->getParent(), b1);
}

TEST(BaseNode, FindNodeAtAsksTheParentBeforeItsChildren)
{
    RefPtr<BaseNode> root = makeRoot();
    // The helper node joins the root's list and keeps the parent's reference once the creation
    // reference is released.
    auto* parent = new test::HitNode(root.get(), "parent");
    parent->release();
    auto* child = new test::HitNode(parent, "child");
    child->release();
    auto* sibling = new test::HitNode(root.get(), "sibling");
    sibling->release();
    parent->setBounds(vector3d(100, 100, 0));
    child->setBounds(vector3d(50, 50, 0));
    sibling->setBounds(vector3d(100, 100, 0));
    root->updateTransform();

    // Parent takes the point although its child covers it too, and the first
    // child in order wins over the later sibling.
    EXPECT_EQ(root->findNodeAt(vector2d(10, 10)), parent);

    parent->setCanBeHit(false);
    EXPECT_EQ(root->findNodeAt(vector2d(10, 10)), sibling);

    // Hiding a node keeps the search out of its children too.
    parent->setCanBeHit(true);
    parent->setVisible(false);
    EXPECT_EQ(root->findNodeAt(vector2d(10, 10)), sibling);

    // A plain BaseNode's own hit test is false, so only children are found.
    parent->setVisible(true);
    sibling->setVisible(false);
    // At (150,150) only the now hidden sibling would cover the point, and the plain root never
    // accepts, so nothing is found.
    EXPECT_EQ(root->findNodeAt(vector2d(150, 150)), nullptr);

    root->setVisible(false);
    EXPECT_EQ(root->findNodeAt(vector2d(10, 10)), nullptr);
}

// The parent's 10 by 10 rectangle does not contain (55,55), yet its child is still searched and
// found, so a parent's bounds do not limit the search of its children.
TEST(BaseNode, FindNodeAtFindsAChildWhereOnlyTheChildAccepts)
{
    RefPtr<BaseNode> root = makeRoot();
    auto* parent = new test::HitNode(root.get(), "parent");
    parent->release();
    parent->setBounds(vector3d(10, 10, 0));
    auto* child = new test::HitNode(parent, "child");
    child->release();
    child->setPosition(vector3d(50, 50, 0));
    child->setBounds(vector3d(10, 10, 0));
    root->updateTransform();
    EXPECT_EQ(root->findNodeAt(vector2d(55, 55)), child);
    EXPECT_EQ(root->findNodeAt(vector2d(5, 5)), parent);
}

// ---- Weak pointers ----

TEST(BaseNode, WeakPointersAreClearedWhenTheNodeDies)
{
    // Registering writes the node into the slot at once; a null slot is ignored.
    BaseNode* slotA = nullptr;
    BaseNode* slotB = nullptr;
    BaseNode* unregistered = nullptr;
    NodeWeakRef ref;
    {
        RefPtr<BaseNode> node = makeRoot();
        node->registerWeakPointer(&slotA);
        node->registerWeakPointer(&slotB);
        node->registerWeakPointer(&unregistered);
        node->registerWeakPointer(nullptr);
        ref.reset(node.get());
        EXPECT_EQ(slotA, node.get());
        EXPECT_EQ(ref.get(), node.get());

        // Unregistering clears the slot and stops the node from writing to it later.
        node->unregisterWeakPointer(&unregistered);
        EXPECT_EQ(unregistered, nullptr);
        // Not registered: the slot keeps its value.
        BaseNode* other = node.get();
        node->unregisterWeakPointer(&other);
        EXPECT_EQ(other, node.get());
    }
    EXPECT_EQ(slotA, nullptr);
    EXPECT_EQ(slotB, nullptr);
    // Destruction nulls every slot still registered and empties NodeWeakRef as well.
    EXPECT_EQ(ref.get(), nullptr);
    EXPECT_FALSE(ref);
}

// Reports kind 6 on top of the base kinds, so a weak reference typed on kind 6 accepts it.
class KindSixNode : public BaseNode
{
public:
    KindSixNode() : BaseNode(ContentKey(), nullptr, nullptr) {}
    bool isKindOf(u32 typeId) const override { return typeId == 6 || BaseNode::isKindOf(typeId); }
};

TEST(BaseNode, NodeWeakRefVariantsKeepOnlyTheirKind)
{
    RefPtr<BaseNode> plain = makeRoot();
    auto six = makeRef<KindSixNode>();
    // The typed reference keeps only nodes whose isKindOf(6) is true; a plain BaseNode is turned
    // away.
    TypedNodeWeakRef<KindSixNode, 6> controlRef;
    controlRef.reset(plain.get());
    EXPECT_EQ(controlRef.get(), nullptr);
    controlRef.reset(six.get());
    EXPECT_EQ(controlRef.get(), six.get());
    // Offering a node of another kind drops the old one.
    controlRef = plain.get();
    EXPECT_EQ(controlRef.get(), nullptr);

    // Copies register their own slot, so a copy moved to another node leaves the original pointing
    // where it was.
    NodeWeakRef a(plain.get());
    {
        NodeWeakRef copy(a);
        EXPECT_EQ(copy.get(), plain.get());
        copy.reset(six.get());
        EXPECT_EQ(a.get(), plain.get());
    }
    // The copy unregistered itself: six dies without touching a freed slot.
    six.reset();
    a.reset(nullptr);
    EXPECT_EQ(a.get(), nullptr);
}

// ---- Cloning ----

TEST(BaseNode, CloneCopiesValuesChildrenAndStates)
{
    RefPtr<BaseNode> source = makeRoot("source");
    source->setVisible(false);
    source->setPosition(vector3d(1, 2, 3));
    source->setRotation(vector3d(0, 0, 30));
    source->setScale(vector3d(2, 3, 1));
    source->setBounds(vector3d(5, 6, 0));
    source->setPivotPoint(vector2d(1, 1));
    source->setSkew(vector2d(10, 0));
    source->setTintColor(color(0x11223344u));
    source->setNodeLayout(4);
    source->setCanBeHit(false);
    source->setChildrenClipped(true);
    source->setDebugDataVisible(true);
    source->setBubbleAnimStateEvents(true);
    source->updateTransform();
    makeChild(source.get(), "first");
    makeChild(source.get(), "second");
    test::FakeState* state = test::addFakeState(*source, "Idle", "Next");

    // A parentless clone comes back holding one reference, which adopt takes over without adding
    // another.
    auto copy = RefPtr<BaseNode>::adopt(source->clone(nullptr, nullptr));
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->getReferenceCount(), 1);
    EXPECT_EQ(copy->getName(), NameId("source"));
    EXPECT_FALSE(copy->isVisible());
    EXPECT_TRUE(copy->getPosition() == vector3d(1, 2, 3));
    EXPECT_TRUE(copy->getRotation() == vector3d(0, 0, 30));
    EXPECT_TRUE(copy->getScale() == vector3d(2, 3, 1));
    EXPECT_TRUE(copy->getBounds() == vector3d(5, 6, 0));
    EXPECT_TRUE(copy->getPivotPoint() == vector2d(1, 1));
    EXPECT_TRUE(copy->getSkew() == vector2d(10, 0));
    EXPECT_TRUE(copy->getSkewFactors() == source->getSkewFactors());
    EXPECT_EQ(copy->getTintColor().value, 0x11223344u);
    EXPECT_EQ(copy->getNodeLayout(), 4);
    EXPECT_FALSE(copy->getCanBeHit());
    EXPECT_TRUE(copy->isChildrenClipped());
    EXPECT_TRUE(copy->isDebugDataVisible());
    EXPECT_TRUE(copy->getBubbleAnimStateEvents());
    // The cached absolute matrix is copied element by element even though the copy's flags are
    // those of a new node.
    for (u32 i = 0; i < 16; ++i)
        EXPECT_EQ(copy->getAbsoluteTransform().m[i], source->getAbsoluteTransform().m[i]);
    // The changed flags are those of a new node.
    EXPECT_TRUE(copy->isTransformChanged());
    EXPECT_TRUE(copy->isColorChanged());

    EXPECT_EQ(childNames(*copy), "first second");
    // Children are cloned deeply; each copied child belongs to the copy and holds only that link's
    // reference.
    EXPECT_NE(copy->getChildren()[0], source->getChildren()[0]);
    EXPECT_EQ(copy->getChildren()[0]->getParent(), copy.get());
    EXPECT_EQ(copy->getChildren()[0]->getReferenceCount(), 1);

    // States are cloned too and bound to the copy; the source's state stays bound to the source.
    State* cloned = copy->findState(NameId("Idle"));
    ASSERT_NE(cloned, nullptr);
    EXPECT_NE(cloned, state);
    EXPECT_EQ(cloned->getNode(), copy.get());
    EXPECT_EQ(cloned->getNextState(), NameId("Next"));
    EXPECT_EQ(cloned->getReferenceCount(), 1);
    EXPECT_EQ(copy->getCurrentState(), nullptr); // no DefaultState
    EXPECT_EQ(state->getNode(), source.get());
}

TEST(BaseNode, CloneUnderAParentBelongsToTheParentAndRunsTheDefaultState)
{
    RefPtr<BaseNode> source = makeRoot("source");
    test::FakeState* state = test::addFakeState(*source, "Show");
    source->setDefaultState(NameId("Show"));
    RefPtr<BaseNode> parent = makeRoot("parent");
    test::RecordingSceneManager manager;

    // The returned clone's only reference is the parent link's, so the test does not release it.
    BaseNode* copy = source->clone(parent.get(), &manager);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getParent(), parent.get());
    EXPECT_EQ(copy->getReferenceCount(), 1);
    EXPECT_EQ(childNames(*parent), "source");
    auto* running = static_cast<test::FakeState*>(copy->getCurrentState());
    ASSERT_NE(running, nullptr);
    EXPECT_NE(running, state);
    // The default state is started once on the clone's own state object and never on the source's.
    EXPECT_EQ(running->startCount, 1);
    EXPECT_EQ(running->startedName, NameId("Show"));
    EXPECT_EQ(state->startCount, 0);
}

TEST(BaseNode, CloneAsContentIsAnOwnedClone)
{
    RefPtr<BaseNode> source = makeRoot("source");
    makeChild(source.get(), "child");
    // The content interface hands back an unowned clone with one reference that the caller must
    // release.
    IContent* content = source->cloneAsContent();
    ASSERT_NE(content, nullptr);
    auto* copy = static_cast<BaseNode*>(content);
    EXPECT_EQ(copy->getParent(), nullptr);
    EXPECT_EQ(copy->getReferenceCount(), 1);
    EXPECT_EQ(childNames(*copy), "child");
    EXPECT_EQ(copy->getContentType(), BaseNode::kContentType);
    content->release();
}

TEST(BaseNode, CloneSkipsChildrenThatAreNotInTheList)
{
    RefPtr<BaseNode> source = makeRoot("source");
    auto* hidden = new BaseNode(ContentKey(), nullptr, nullptr);
    hidden->setNotInChildList(true);
    hidden->setParent(source.get());
    makeChild(source.get(), "listed");
    // Children marked not in the list are skipped by cloning; only listed ones are copied.
    auto copy = RefPtr<BaseNode>::adopt(source->clone(nullptr, nullptr));
    EXPECT_EQ(childNames(*copy), "listed");
    // The test plays the owner of the hidden node: drop the parent link's reference.
    hidden->release();
    hidden->release();
}

TEST(BaseNode, NodesMarkedNotSavedStayOutOfCopiesAndFiles)
{
    RefPtr<BaseNode> source = makeRoot("source");
    // A child marked not saved stays in the source's list but is skipped by clone and by
    // saveToXml.
    makeChild(source.get(), "helper")->setNotSaved(true);
    makeChild(source.get(), "listed");
    EXPECT_EQ(childNames(*source), "helper listed");
    auto copy = RefPtr<BaseNode>::adopt(source->clone(nullptr, nullptr));
    EXPECT_EQ(childNames(*copy), "listed");

    test::XmlOutput out;
    source->saveToXml(&out.writer());
    // The node's name must be absent from the written text.
    EXPECT_EQ(out.text().find("helper"), std::string::npos);
    EXPECT_NE(out.text().find("listed"), std::string::npos);
}

// ---- Render items ----

TEST(BaseNode, CollectRenderItemsSkipsInvisibleSubtreesAndClipsGroups)
{
    RefPtr<BaseNode> root = makeRoot();
    BaseNode* group = makeChild(root.get(), "group");
    group->setChildrenClipped(true);
    group->setPosition(vector3d(0, 0, 4));
    RenderQueue queue;
    // A clipped group with no children emits no render item.
    root->collectRenderItems(queue);
    // Clipped without children: nothing.
    EXPECT_TRUE(queue.empty());

    BaseNode* inner = makeChild(group, "inner");
    inner->setChildrenClipped(true);
    makeChild(inner, "leaf");
    root->collectRenderItems(queue);
    // With a clipped group nested inside, only the outer group emits an item, carrying key 0 and
    // its depth 4.
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].node, group);
    EXPECT_EQ(queue[0].key, 0u);
    EXPECT_EQ(queue[0].depth, 4.0f);

    // Cleared so the check after hiding sees only that collection's items.
    queue.clear();
    group->setVisible(false);
    root->collectRenderItems(queue);
    EXPECT_TRUE(queue.empty());
}

TEST(BaseNode, RenderItemsOrderByDepthThenKey)
{
    RenderQueue queue;
    BaseNode* const none = nullptr;
    queue.push_back(RenderItem{none, 7, 2.0f});
    queue.push_back(RenderItem{none, 0, 2.0f});
    queue.push_back(RenderItem{none, 3, -1.0f});
    queue.push_back(RenderItem{none, 0xFFFFFFFFu, 2.0f});
    queue.push_back(RenderItem{none, 1, 0.5f});
    // Items are pushed out of order, so isSorted must report false before sort.
    EXPECT_FALSE(queue.isSorted());
    queue.sort();
    // Ascending depth first (-1, 0.5, 2.0), then ascending unsigned key among equal depths, so
    // 0xFFFFFFFF comes last.
    const u32 keys[] = {3, 1, 0, 7, 0xFFFFFFFFu};
    for (u32 i = 0; i < 5; ++i)
        EXPECT_EQ(queue[i].key, keys[i]) << i;
}

TEST(BaseNode, ClipRectCoversTheTransformedRectangle)
{
    RefPtr<BaseNode> node = makeRoot();
    node->setPosition(vector3d(100.7f, 50.2f, 0));
    node->setBounds(vector3d(40, 20, 0));
    node->updateTransform();
    // Fractional corners are truncated: (100.7,50.2) to (140.7,70.2) gives {100,50,140,70}.
    EXPECT_TRUE(node->getClipRect() == (ClipRect{100, 50, 140, 70}));

    node->setRotation(vector3d(0, 0, 90));
    node->updateTransform();
    // Rotated: x spans 100.7 - 20 .. 100.7, y spans 50.2 .. 90.2.
    EXPECT_TRUE(node->getClipRect() == (ClipRect{80, 50, 100, 90}));

    matrix4x4 negative;
    negative.m[12] = -10.5f;
    // Conversion truncates toward zero: -10.5 gives -10 and -10.5 + 5 = -5.5 gives -5, where
    // flooring would give -11 and -6.
    EXPECT_TRUE(makeClipRect(negative, vector2d(5, 5)) == (ClipRect{-10, 0, -5, 5}));

    // Corners beyond the pixel range saturate; NaN gives 0.
    matrix4x4 far;
    far.m[12] = 1e20f;
    far.m[13] = -1e20f;
    constexpr s32 kMax = 2147483647;
    constexpr s32 kMin = -2147483647 - 1;
    // Corners beyond the s32 range clamp to its limits.
    EXPECT_TRUE(makeClipRect(far, vector2d(5, 5)) == (ClipRect{kMax, kMin, kMax, kMin}));
    matrix4x4 undefined;
    undefined.m[12] = std::numeric_limits<f32>::quiet_NaN();
    // A NaN x yields 0 on both x edges, while y still uses m[13] = 0 and spans 0 to 5.
    EXPECT_TRUE(makeClipRect(undefined, vector2d(5, 5)) == (ClipRect{0, 0, 0, 5}));
}

TEST(BaseNode, ClipRectIntersectsWithTheOneInForce)
{
    struct Case
    {
        ClipRect clip;
        ClipRect outer;
        ClipRect expected;
    };
    // Each edge takes the inner of the two: left and top by max, right and bottom by min. In the
    // no-overlap row left would be max(10,30) = 30 and right min(20,40) = 20, so left is pulled
    // back to 20 and the rectangle collapses.
    const Case cases[] = {
        {{10, 10, 50, 50}, {0, 0, 30, 40}, {10, 10, 30, 40}},
        {{10, 10, 50, 50}, {20, 5, 100, 100}, {20, 10, 50, 50}},
        // No overlap: the rectangle collapses instead of turning inside out.
        {{10, 10, 20, 20}, {30, 30, 40, 40}, {20, 20, 20, 20}},
        // An invalid outer rectangle leaves the clip as it is.
        {{10, 10, 20, 20}, {5, 5, 0, 0}, {10, 10, 20, 20}},
    };
    for (const Case& c : cases)
        EXPECT_TRUE(intersectClipRect(c.clip, c.outer) == c.expected);
}

} // namespace
} // namespace qe
