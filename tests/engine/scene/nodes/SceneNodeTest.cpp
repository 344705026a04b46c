/*
 * Tests how SceneNode reports its type, forwards show, close and message-box requests to a
 * recording scene manager, bubbles ChildrenStateFinishedEvent, clones, and loads scenes from
 * files. Shown sets up the manager-and-scene pair that the request tests need. The SceneFiles
 * fixture installs resolveTestLoader in SetUp and restores the previous resolver in TearDown.
 * While it is installed, a scene whose key carries fakeContentManager() loads through TestLoader,
 * and TestLoader records every call.
 */
#include "engine/scene/nodes/SceneNode.h"

#include "engine/core/content/IContentLoader.h"
#include "engine/core/events/Scheduler.h"
#include "engine/scene/nodes/SceneFile.h"
#include "tests/support/FakeState.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/RecordingSceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qe {
namespace {

using test::addFakeState;
using test::EventRecorder;
using test::FakeState;
using Lines = std::vector<std::string>;

// The key defaults to an empty ContentKey. GotoSceneFileNeedsAContentManager shows that such a
// scene never reaches the loader.
RefPtr<SceneNode> makeScene(const char* name, const ContentKey& key = ContentKey())
{
    auto scene = makeRef<SceneNode>(key, nullptr, nullptr);
    scene->setName(NameId(name));
    return scene;
}

// A scene under a recording manager, as the manager keeps it: a child of the
// manager with itself as its scene.
struct Shown
{
    explicit Shown(const ContentKey& key = ContentKey())
    {
        // The manager gets the fixture's own scheduler, so no scheduler outside the test is
        // involved.
        manager.sceneScheduler = &scheduler;
        scene = makeScene("scene", key);
        manager.addChild(scene.get());
        scene->setSceneManager(&manager, scene.get());
    }

    // Members are destroyed in reverse order, so scene is released first, while manager and
    // scheduler still exist.
    Scheduler scheduler;
    test::RecordingSceneManager manager;
    RefPtr<SceneNode> scene;
};

// Loads by path: "scene.qscn" is a scene, "control.qscn" a plain control;
// anything else is missing.
class TestLoader : public IContentLoader
{
public:
    // Each call records its arguments and adds one to loads, even when the path is unknown and
    // null is returned.
    ReferenceCounted* load(u32 contentType, const stringw& path, bool relative) override
    {
        lastType = contentType;
        lastRelative = relative;
        ++loads;
        BaseNode* node = nullptr;
        if (path == stringw(u"scene.qscn"))
            node = new SceneNode(ContentKey(nullptr, path), nullptr, nullptr);
        else if (path == stringw(u"control.qscn"))
            node = new ControlNode(ContentKey(nullptr, path), nullptr, nullptr);
        // watch is only replaced when a node was made, so after a miss it still refers to the
        // previous node, if that node lives.
        if (node)
            watch.reset(node);
        return node;
    }
    stringw resolvePath(const stringw& path) const override { return path; }
    stringw makeRelativePath(const stringw& path) const override { return path; }

    u32 lastType = 0;
    bool lastRelative = false;
    s32 loads = 0;
    // A weak reference, so tests can check whether the loaded node was freed without keeping it
    // alive themselves.
    NodeWeakRef watch; // the last node made, while it lives
};

// The resolver is a plain function with no context, so the loader reaches it through this global.
// It is set only between SetUp and TearDown.
TestLoader* g_loader = nullptr;

// A content manager stand-in: only its address is used, as the key of the
// nodes; the resolver turns it into the test loader.
CContentManager* fakeContentManager()
{
    // A function-local static gives one address for the whole run, so every call returns the same
    // pointer and the equality check in resolveTestLoader matches.
    static char tag;
    return reinterpret_cast<CContentManager*>(&tag);
}

IContentLoader* resolveTestLoader(CContentManager* manager)
{
    // Any other manager, null included, resolves to no loader.
    return manager == fakeContentManager() ? g_loader : nullptr;
}

class SceneFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_loader = &loader;
        // The old resolver is kept so that TearDown can put it back and later tests are
        // unaffected.
        previous = setContentLoaderResolver(&resolveTestLoader);
    }
    void TearDown() override
    {
        // The old resolver is restored before the global is cleared.
        setContentLoaderResolver(previous);
        g_loader = nullptr;
    }

    TestLoader loader;
    ContentLoaderResolver previous = nullptr;
};

TEST(SceneNode, Identity)
{
    RefPtr<SceneNode> scene = makeScene("s");
    EXPECT_EQ(scene->getClassName(), stringw(u"SceneNode"));
    EXPECT_EQ(scene->getTypeName(), stringw(u"SceneNode"));
    EXPECT_EQ(scene->getNodeTypeId(), 7u);
    // isKindOf accepts the scene's own id and the ids of its base classes.
    for (u32 id : {NodeTypeId::Scene, NodeTypeId::Control, NodeTypeId::Base})
        EXPECT_TRUE(scene->isKindOf(id)) << id;
    EXPECT_FALSE(scene->isKindOf(NodeTypeId::MessageBox));
    EXPECT_EQ(scene->getCategoryMask(), ControlNode::kCategoryMask);
    EXPECT_EQ(scene->getOwnSceneScheduler(), nullptr);
    EXPECT_EQ(scene->getPreviousScene(), nullptr);
    EXPECT_EQ(asControlNode(scene.get()), scene.get());
}

TEST(SceneNode, RequestsAreRefusedWithoutAManager)
{
    RefPtr<SceneNode> scene = makeScene("s");
    RefPtr<SceneNode> other = makeScene("o");
    // Without a manager, each request fails at once: false, false and null.
    EXPECT_FALSE(scene->requestScene(other.get(), false));
    EXPECT_FALSE(scene->closeScenes(0));
    EXPECT_EQ(scene->showMessageBox(NameId("MessageBox"), array<stringw>(), stringw(), stringw()), nullptr);
}

TEST(SceneNode, RequestSceneShowsOverTheInputScene)
{
    Shown s;
    RefPtr<SceneNode> next = makeScene("next");
    s.manager.inputScene = s.scene.get();

    // A null target is refused before the manager is asked, so no request is recorded.
    EXPECT_FALSE(s.scene->requestScene(nullptr, false));
    EXPECT_TRUE(s.manager.requests.empty());

    EXPECT_TRUE(s.scene->requestScene(next.get(), true, NameId("Out"), NameId("In")));
    ASSERT_EQ(s.manager.requests.size(), 1u);
    const auto& request = s.manager.requests[0];
    EXPECT_EQ(request.kind, "show");
    EXPECT_EQ(request.from, s.scene.get());
    EXPECT_EQ(request.to, next.get());
    EXPECT_EQ(request.fromState, NameId("Out"));
    EXPECT_EQ(request.toState, NameId("In"));
    // keepPreviousVisible carries the second argument, true here.
    EXPECT_TRUE(request.keepPreviousVisible);

    // Default states stay -1 for the manager to choose; its refusal is passed on.
    s.manager.accept = false;
    // The refused request is still recorded as the second entry; requestScene passes on the
    // manager's false.
    EXPECT_FALSE(s.scene->requestScene(next.get(), false));
    EXPECT_TRUE(s.manager.requests[1].fromState.isEmpty());
    EXPECT_TRUE(s.manager.requests[1].toState.isEmpty());
}

TEST(SceneNode, CloseScenesWalksThePreviousSceneChain)
{
    Shown s;
    RefPtr<SceneNode> a = makeScene("a");
    RefPtr<SceneNode> b = makeScene("b");
    RefPtr<SceneNode> c = makeScene("c");
    // scene was shown over c, c over b, b over a.
    s.scene->setPreviousScene(c.get());
    c->setPreviousScene(b.get());
    b->setPreviousScene(a.get());

    struct Case
    {
        u32 count;
        SceneNode* target;
        bool result;
    };
    // Count 0 targets the previous scene, c, and each further step follows one more previous link.
    // Count 3 walks past a to null, so the call returns false. A close request with a null target
    // is still sent, and 100 behaves the same.
    const Case cases[] = {{0, c.get(), true}, {1, b.get(), true}, {2, a.get(), true}, {3, nullptr, false},
                          {100, nullptr, false}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.count);
        s.manager.requests.clear();
        EXPECT_EQ(s.scene->closeScenes(k.count, NameId("Away")), k.result);
        ASSERT_EQ(s.manager.requests.size(), 1u);
        EXPECT_EQ(s.manager.requests[0].kind, "close");
        EXPECT_EQ(s.manager.requests[0].from, s.scene.get());
        EXPECT_EQ(s.manager.requests[0].to, k.target);
        EXPECT_EQ(s.manager.requests[0].fromState, NameId("Away"));
        EXPECT_TRUE(s.manager.requests[0].toState.isEmpty());
    }

    // A scene that was shown over nothing has no target.
    s.manager.requests.clear();
    s.scene->setPreviousScene(nullptr);
    EXPECT_FALSE(s.scene->closeScenes(0));
    // The request is still made even though it has no target.
    EXPECT_EQ(s.manager.requests[0].to, nullptr);
}

TEST(SceneNode, PreviousSceneIsForgottenWhenItDies)
{
    RefPtr<SceneNode> scene = makeScene("s");
    {
        RefPtr<SceneNode> below = makeScene("below");
        scene->setPreviousScene(below.get());
        EXPECT_EQ(scene->getPreviousScene(), below.get());
    }
    // The previous scene is held weakly: when below dies, the link reads null instead of dangling.
    EXPECT_EQ(scene->getPreviousScene(), nullptr);
}

TEST(SceneNode, ShowMessageBoxAsksTheManagerWithThisSceneAsOwner)
{
    Shown s;
    array<stringw> buttons;
    buttons.push_back(stringw(u"Yes"));
    buttons.push_back(stringw(u"No"));
    // The recording manager makes no box, so the result is null. The box type name travels in
    // fromState.
    EXPECT_EQ(s.scene->showMessageBox(NameId("MessageBox2Buttons"), buttons, stringw(u"Title"), stringw(u"Body")),
              nullptr);
    ASSERT_EQ(s.manager.requests.size(), 1u);
    EXPECT_EQ(s.manager.requests[0].kind, "messageBox");
    EXPECT_EQ(s.manager.requests[0].from, s.scene.get());
    EXPECT_EQ(s.manager.requests[0].fromState, NameId("MessageBox2Buttons"));
    ASSERT_EQ(s.manager.messageBoxTexts.size(), 2u);
    EXPECT_EQ(s.manager.messageBoxTexts[1], stringw(u"No"));
    EXPECT_EQ(s.manager.messageBoxTitle, stringw(u"Title"));
    EXPECT_EQ(s.manager.messageBoxBody, stringw(u"Body"));
}

TEST(SceneNode, UnhandledChildrenStateFinishedBubblesToTheManager)
{
    Shown s;
    EventRecorder managerSeen(true);
    managerSeen.handledId = ChildrenStateFinishedEvent::kTypeId;
    s.manager.addPreListener(&managerSeen);

    // A navigation state on a scene without children ends at once.
    s.scene->setStateOnChildren(NameId("NavTo"), nullptr, 1);
    // Each recorded line names the scene and the state that finished.
    EXPECT_EQ(managerSeen.lines, (Lines{"84 scene NavTo"}));

    // With children, when the last one has finished.
    managerSeen.lines.clear();
    FakeState* nav = addFakeState(*test::makeChild(s.scene.get(), "child"), "NavFrom");
    // The node has a running child state, so nothing bubbles yet.
    s.scene->setStateOnChildren(NameId("NavFrom"), nullptr, 1);
    EXPECT_TRUE(managerSeen.lines.empty());
    // Finishing the last running child sends the event to the manager.
    nav->finish();
    EXPECT_EQ(managerSeen.lines, (Lines{"84 scene NavFrom"}));

    // A plain control does not pass ChildrenStateFinishedEvent on.
    managerSeen.lines.clear();
    auto* control = new ControlNode(ContentKey(), &s.manager, nullptr);
    control->release();
    control->setStateOnChildren(NameId("NavTo"), nullptr, 1);
    EXPECT_TRUE(managerSeen.lines.empty());
}

TEST(SceneNode, ChildrenStateFinishedOfAClickStaysWithTheScene)
{
    Shown s;
    EventRecorder managerSeen;
    s.manager.addPreListener(&managerSeen);
    // The click is handled and completes at once, so no click stays pending.
    EXPECT_TRUE(s.scene->click());
    EXPECT_FALSE(s.scene->isClickPending());
    // No line for the Press state may reach the manager, so the click's event stayed inside the
    // scene.
    for (const std::string& line : managerSeen.lines)
        EXPECT_NE(line, "84 scene Press");
}

TEST(SceneNode, StopStateOnChildrenStopsTheNamedStateAtOnce)
{
    Shown s;
    FakeState* first = addFakeState(*test::makeChild(s.scene.get(), "first"), "NavTo");
    FakeState* second = addFakeState(*test::makeChild(s.scene.get(), "second"), "NavTo");
    FakeState* other = addFakeState(*test::makeChild(s.scene.get(), "other"), "Idle");
    s.scene->setStateOnChildren(NameId("NavTo"), nullptr, 1);
    ASSERT_TRUE(first->running);

    // Both children running NavTo are stopped with a jump to the end; the child in Idle is left
    // alone.
    s.scene->stopStateOnChildren(NameId("NavTo"));
    EXPECT_EQ(first->stopCount, 1);
    EXPECT_TRUE(first->lastJumpToEnd);
    EXPECT_EQ(second->stopCount, 1);
    EXPECT_EQ(other->stopCount, 0);
    EXPECT_FALSE(first->running);
}

TEST(SceneNode, CloneHasNoSchedulerAndNoPreviousScene)
{
    Shown s;
    RefPtr<SceneNode> below = makeScene("below");
    s.scene->setPreviousScene(below.get());
    s.scene->setSceneScheduler(&s.scheduler);
    s.scene->setPressMode(PressMode::ClickOnPress);
    test::makeChild(s.scene.get(), "a");
    test::makeChild(s.scene.get(), "b");
    addFakeState(*s.scene, "NavTo");

    // adopt takes over the reference returned by clone without adding another, so cloned frees the
    // copy at the end of the test.
    RefPtr<BaseNode> cloned = RefPtr<BaseNode>::adopt(s.scene->clone(nullptr, nullptr));
    ASSERT_TRUE(cloned->isKindOf(SceneNode::kNodeTypeId));
    auto* copy = static_cast<SceneNode*>(cloned.get());
    EXPECT_EQ(copy->getClassName(), stringw(u"SceneNode"));
    EXPECT_EQ(copy->getName(), NameId("scene"));
    EXPECT_EQ(test::childNames(*copy), "a b");
    EXPECT_NE(copy->findState(NameId("NavTo")), nullptr);
    EXPECT_EQ(copy->getPressMode(), PressMode::ClickOnPress);
    // The copy keeps the manager, children, states and press mode, but not the scheduler or the
    // previous-scene link.
    EXPECT_EQ(copy->getOwnSceneScheduler(), nullptr);
    EXPECT_EQ(copy->getPreviousScene(), nullptr);
    EXPECT_EQ(copy->getSceneManager(), &s.manager);
}

TEST_F(SceneFiles, GotoSceneFileShowsALoadedScene)
{
    // The key carries the fake content manager, so gotoSceneFile can resolve TestLoader through
    // it.
    Shown s(ContentKey(fakeContentManager(), stringw(u"scene")));
    SceneNode* shown = s.scene->gotoSceneFile(stringw(u"scene.qscn"), true, NameId("Out"));
    ASSERT_NE(shown, nullptr);
    // The file is requested as a scene-node content type with a relative path.
    EXPECT_EQ(loader.lastType, makeContentType('s', 'n', 'o', 'd'));
    EXPECT_TRUE(loader.lastRelative);
    ASSERT_EQ(s.manager.requests.size(), 1u);
    EXPECT_EQ(s.manager.requests[0].to, shown);
    EXPECT_TRUE(s.manager.requests[0].keepPreviousVisible);
    EXPECT_EQ(s.manager.requests[0].fromState, NameId("Out"));
    // The manager holds the only reference now.
    EXPECT_EQ(shown->getReferenceCount(), 1);
}

TEST_F(SceneFiles, GotoSceneFileRefusals)
{
    Shown s(ContentKey(fakeContentManager(), stringw(u"scene")));

    // A plain control at a file's root is let go; no request is made.
    EXPECT_EQ(s.scene->gotoSceneFile(stringw(u"control.qscn"), false), nullptr);
    EXPECT_EQ(loader.loads, 1);
    EXPECT_FALSE(loader.watch);
    EXPECT_TRUE(s.manager.requests.empty());

    // Nothing loads; an empty path is not even asked for.
    EXPECT_EQ(s.scene->gotoSceneFile(stringw(u"missing.qscn"), false), nullptr);
    EXPECT_EQ(s.scene->gotoSceneFile(stringw(), false), nullptr);
    // Only the missing path reached the loader; the empty path was refused before any load.
    EXPECT_EQ(loader.loads, 2);
    EXPECT_TRUE(s.manager.requests.empty());

    // A refused request drops the loaded scene.
    s.manager.accept = false;
    // The scene loads and the request is sent, but the manager refuses it, so the loaded scene is
    // freed and null is returned.
    EXPECT_EQ(s.scene->gotoSceneFile(stringw(u"scene.qscn"), false), nullptr);
    EXPECT_EQ(s.manager.requests.size(), 1u);
    EXPECT_FALSE(loader.watch);
}

TEST_F(SceneFiles, GotoSceneFileNeedsAContentManager)
{
    Shown s;
    // The default key has no content manager, so loading is never attempted.
    EXPECT_EQ(s.scene->gotoSceneFile(stringw(u"scene.qscn"), false), nullptr);
    EXPECT_EQ(loader.loads, 0);
}

} // namespace
} // namespace qe
