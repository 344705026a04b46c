/*
 * Tests how a BaseNode routes events: which node events its static event table maps, the order in
 * which children, parents and nested nodes are offered an event, and how category masks filter
 * receivers. LoggingNode records each node that is offered an event in a shared list, so each test
 * checks routing by comparing that list with the expected order. The posting tests attach a
 * RecordingSceneManager, which queues posted events with their receiver and route until deliver()
 * runs them, so tests can check what was queued, the reference counts it holds, and what arrives.
 */
#include "engine/scene/nodes/BaseNode.h"

#include "engine/core/events/DeviceEvents.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/RecordingSceneManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qe {
namespace {

using test::EventRecorder;
using test::makeChild;
using Lines = std::vector<std::string>;

// Appends its name to a shared log whenever it is offered an event.
class LoggingNode : public BaseNode
{
public:
    // Events it does not claim still go through the base handling, so a logging node routes like a
    // plain node.
    LoggingNode(BaseNode* parent, const char* name, Lines& log, bool handles = false)
        : BaseNode(ContentKey(), parent, nullptr), m_log(log), m_handles(handles)
    {
        setName(NameId(name));
    }

    bool onEvent(Event* event) override
    {
        // Logs before deciding, so a node that is offered the event but does not handle it still
        // appears in the list.
        m_log.push_back(getName().getName().c_str());
        // A node built with handles set claims every event, which ends any walk that stops at the
        // first handler.
        return m_handles || BaseNode::onEvent(event);
    }

private:
    // A reference to the test's own list, so every node in one tree appends to the same list.
    Lines& m_log;
    bool m_handles;
};

// Returns a raw pointer, not an owner.
LoggingNode* addLogging(BaseNode* parent, const char* name, Lines& log, bool handles = false)
{
    auto* node = new LoggingNode(parent, name, log, handles);
    // Drops the reference that new gave, so the node lives only as long as something else holds
    // it.
    node->release();
    return node;
}

RefPtr<BaseNode> makeRoot()
{
    return makeRef<BaseNode>(ContentKey(), nullptr, nullptr);
}

// Each case pairs an event with the type id it must report.
TEST(NodeEvents, NodeEventsAreOfKindNode)
{
    const struct
    {
        RefPtr<Event> event;
        u32 id;
    } cases[] = {
        {RefPtr<Event>(makeRef<SceneAttachedEvent>()), 42},
        {RefPtr<Event>(makeRef<ObjectTemplateEvent>()), 43},
        {RefPtr<Event>(makeRef<DictionaryChangedEvent>()), 44},
        {RefPtr<Event>(makeRef<AnimatorFinishedEvent>()), 75},
        {RefPtr<Event>(makeRef<StateStartedEvent>()), 76},
        {RefPtr<Event>(makeRef<StateAnimatorsDoneEvent>()), 77},
        {RefPtr<Event>(makeRef<StateNotFoundEvent>()), 78},
        {RefPtr<Event>(makeRef<NodeStateFinishedEvent>()), 80},
        {RefPtr<Event>(makeRef<ChildrenStateStartedEvent>()), 82},
        {RefPtr<Event>(makeRef<ChildrenStateFinishedEvent>()), 84},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.event->getTypeId(), c.id);
        EXPECT_EQ(c.event->getCategoryMask(), EventCategory::Node);
        EXPECT_TRUE(c.event->isKindOf(c.id));
        EXPECT_TRUE(c.event->isKindOf(EventKind::Node));
        EXPECT_TRUE(c.event->isKindOf(EventKind::Any));
        EXPECT_FALSE(c.event->isKindOf(EventKind::Input));
        // Checks a neighbouring id the event is not: for id 80 this asks about 82, and for every
        // other id it asks about 80.
        EXPECT_FALSE(c.event->isKindOf(80 + (c.id == 80 ? 2 : 0)));
        EXPECT_TRUE(c.event->getClassName() == "#thisClassName");
    }
    // The node-state notifications share one layout.
    static_assert(sizeof(StateNotFoundEvent) == sizeof(NodeStateEvent));
    // The static_asserts fail the build, not the test, if these types ever grow their own fields.
    static_assert(sizeof(ChildrenStateFinishedEvent) == sizeof(NodeStateEvent));
    static_assert(sizeof(StateStartedEvent) == sizeof(StateEvent));
}

TEST(NodeRouting, EventTableMapsTheNineNodeEvents)
{
    const MessageMap& table = BaseNode::getEventTable();
    // 74 is mapped though no case above builds it, while 78 and 82 have event types but no entry.
    const u32 ids[] = {42, 43, 44, 74, 75, 76, 77, 80, 84};
    EXPECT_EQ(table.size(), 9u);
    for (u32 id : ids)
        EXPECT_TRUE(table.contains(id)) << id;
    // Id 78 (StateNotFoundEvent) and 82 (ChildrenStateStartedEvent) fall back to default handling.
    EXPECT_FALSE(table.contains(78));
    EXPECT_FALSE(table.contains(82));
    // Built once.
    EXPECT_EQ(&BaseNode::getEventTable(), &table);
}

TEST(NodeRouting, UnmappedEventsReachOnlyTheListeners)
{
    RefPtr<BaseNode> node = makeRoot();
    EventRecorder pre;
    EventRecorder post;
    node->addPreListener(&pre);
    node->addPostListener(&post);
    // Id 78 has no table entry, so no handler claims it, yet each listener still sees it exactly
    // once.
    StateNotFoundEvent unmapped(node.get(), NameId("X"));
    EXPECT_FALSE(node->onEvent(&unmapped));
    EXPECT_EQ(pre.lines.size(), 1u);
    EXPECT_EQ(post.lines.size(), 1u);
    // Removing the stack listeners before the node goes away keeps it from holding pointers to
    // dead objects.
    node->removePreListener(&pre);
    node->removePostListener(&post);
}

// Reacts its own way to StateAnimatorsDoneEvent by overriding the handler,
// with no event table of its own.
class CountingFinishNode : public BaseNode
{
public:
    CountingFinishNode() : BaseNode(ContentKey(), nullptr, nullptr) {}
    bool onStateFinished(StateAnimatorsDoneEvent*) override
    {
        ++finished;
        return true;
    }
    s32 finished = 0;
};

TEST(NodeRouting, OverridingAHandlerChangesTheReactionWithoutAMap)
{
    auto node = makeRef<CountingFinishNode>();
    StateAnimatorsDoneEvent done(nullptr, NameId("S"), false);
    // Direct dispatch of id 77 reaches the overridden handler, whose true return becomes the
    // dispatch result.
    EXPECT_TRUE(node->dispatch(EventRoute::Direct, &done));
    EXPECT_EQ(node->finished, 1);
}

TEST(NodeRouting, DefaultHandlersDoNotHandle)
{
    RefPtr<BaseNode> node = makeRoot();
    SceneAttachedEvent attached;
    ObjectTemplateEvent templates;
    DictionaryChangedEvent dictionary;
    AnimatorFinishedEvent animator;
    StateStartedEvent started;
    ChildrenStateFinishedEvent childrenDone(node.get(), NameId("S"));
    Event* events[] = {&attached, &templates, &dictionary, &animator, &started, &childrenDone};
    for (Event* event : events)
        EXPECT_FALSE(node->onEvent(event)) << event->getTypeId();
}

TEST(NodeRouting, ChildrenAreOfferedEventsLastFirst)
{
    Lines log;
    RefPtr<BaseNode> root = makeRoot();
    addLogging(root.get(), "first", log);
    LoggingNode* skipped = addLogging(root.get(), "skipped", log);
    addLogging(root.get(), "last", log);
    // With only the Mouse bit, the node event never reaches it, so it is absent from the log
    // below.
    skipped->setCategoryMask(EventCategory::Mouse);

    SceneAttachedEvent event;
    // No child handles, so the result is false after every matching child has been asked.
    EXPECT_FALSE(root->routeToChildren(EventRoute::Direct, &event));
    EXPECT_EQ(log, (Lines{"last", "first"}));

    // The first that handles ends the walk.
    log.clear();
    RefPtr<BaseNode> other = makeRoot();
    addLogging(other.get(), "a", log);
    addLogging(other.get(), "b", log, true);
    addLogging(other.get(), "c", log);
    EXPECT_TRUE(other->routeToChildren(EventRoute::Direct, &event));
    // c is asked first and passes; b handles, so a is never asked.
    EXPECT_EQ(log, (Lines{"c", "b"}));

    RefPtr<BaseNode> lonely = makeRoot();
    // A node with no children returns false at once.
    EXPECT_FALSE(lonely->routeToChildren(EventRoute::Broadcast, &event));
}

TEST(NodeRouting, BroadcastChildrenFirstAsksTheDeepestLastChildFirst)
{
    Lines log;
    RefPtr<BaseNode> root = makeRoot();
    LoggingNode* a = addLogging(root.get(), "a", log);
    addLogging(a, "a1", log);
    LoggingNode* b = addLogging(root.get(), "b", log);
    addLogging(b, "b1", log);
    addLogging(b, "b2", log);
    SceneAttachedEvent event;
    root->dispatch(EventRoute::BroadcastChildrenFirst, &event);
    // Each node's children, last first, are asked before the node itself; the root is a plain
    // BaseNode and logs nothing.
    EXPECT_EQ(log, (Lines{"b2", "b1", "b", "a1", "a"}));
}

TEST(NodeRouting, PlainNodesLackTheMouseBit)
{
    Lines log;
    RefPtr<BaseNode> root = makeRoot();
    addLogging(root.get(), "plain", log);
    LoggingNode* mouse = addLogging(root.get(), "mouse", log);
    // ORing keeps the node's existing bits and adds Mouse, so only this child passes the mouse
    // filter.
    mouse->setCategoryMask(mouse->getCategoryMask() | EventCategory::Mouse);
    MouseMoveEvent move(1, 1);
    root->routeToChildren(EventRoute::BroadcastChildrenFirst, &move);
    EXPECT_EQ(log, (Lines{"mouse"}));
}

TEST(NodeRouting, RouteToParentNeedsAMatchingParent)
{
    Lines log;
    RefPtr<BaseNode> root = makeRoot();
    SceneAttachedEvent event;
    EXPECT_FALSE(root->routeToParent(EventRoute::Bubble, &event));

    auto grand = makeRef<LoggingNode>(nullptr, "grand", log);
    LoggingNode* parent = addLogging(grand.get(), "parent", log);
    BaseNode* child = makeChild(parent, "child");
    // Bubble walks parent then grand; neither handles, so the result is false.
    EXPECT_FALSE(child->routeToParent(EventRoute::Bubble, &event));
    EXPECT_EQ(log, (Lines{"parent", "grand"}));

    log.clear();
    // Direct offers the event to the parent only.
    EXPECT_FALSE(child->routeToParent(EventRoute::Direct, &event));
    EXPECT_EQ(log, (Lines{"parent"}));

    log.clear();
    // The parent's mask no longer matches, and the empty log shows the walk stops there instead of
    // skipping on to grand.
    parent->setCategoryMask(EventCategory::Mouse);
    EXPECT_FALSE(child->routeToParent(EventRoute::Bubble, &event));
    EXPECT_TRUE(log.empty());
}

TEST(NodeRouting, PostingNeedsAManagerAndAMatchingReceiver)
{
    RefPtr<BaseNode> root = makeRoot();
    BaseNode* child = makeChild(root.get(), "child");
    auto event = RefPtr<Event>(makeRef<SceneAttachedEvent>());

    // No scene manager: dropped.
    root->postEvent(child, EventRoute::Direct, event.get());
    root->postEventToChildren(EventRoute::Direct, event.get());
    child->sendEventToParent(EventRoute::Direct, event.get());

    test::RecordingSceneManager manager;
    root->setSceneManager(&manager, nullptr);
    // A null receiver is dropped.
    root->postEvent(nullptr, EventRoute::Direct, event.get());
    EventRecorder deaf;
    deaf.setCategoryMask(EventCategory::Mouse);
    root->postEvent(&deaf, EventRoute::Direct, event.get());
    // These three drop for a null receiver, a mask lacking Node, and a root with no parent.
    root->sendEventToParent(EventRoute::Bubble, event.get()); // a root has no parent
    EXPECT_TRUE(manager.posted.empty());

    EventRecorder listening;
    listening.setCategoryMask(EventCategory::Node);
    // The route given is stored with the entry and checked below.
    root->postEvent(&listening, EventRoute::Tunnel, event.get());
    child->sendEventToParent(EventRoute::Bubble, event.get());
    ASSERT_EQ(manager.posted.size(), 2u);
    EXPECT_EQ(manager.posted[0].receiver.get(), &listening);
    EXPECT_EQ(manager.posted[0].phase, EventRoute::Tunnel);
    EXPECT_EQ(manager.posted[0].event.get(), event.get());
    // Sending to the parent queues the root as receiver.
    EXPECT_EQ(manager.posted[1].receiver.get(), static_cast<IEventListener*>(root.get()));
    EXPECT_EQ(manager.posted[1].phase, EventRoute::Bubble);
    // The queue keeps its own references until delivery.
    EXPECT_EQ(event->getReferenceCount(), 3);

    // Delivery runs each entry and drops its references, returning the count to the test's single
    // one.
    manager.deliver();
    // EventRecorder logs the event's type id, 42 for SceneAttachedEvent.
    EXPECT_EQ(listening.lines, (Lines{"42"}));
    EXPECT_EQ(event->getReferenceCount(), 1);
}

TEST(NodeRouting, PostingToChildrenGoesLastFirstAndSkipsOtherMasks)
{
    test::RecordingSceneManager manager;
    RefPtr<BaseNode> root = makeRoot();
    root->setSceneManager(&manager, nullptr);
    BaseNode* a = makeChild(root.get(), "a");
    BaseNode* b = makeChild(root.get(), "b");
    BaseNode* c = makeChild(root.get(), "c");
    b->setCategoryMask(EventCategory::Mouse);
    auto event = RefPtr<Event>(makeRef<DictionaryChangedEvent>());
    // Expected queue: c then a, since b's Mouse-only mask excludes it.
    root->postEventToChildren(EventRoute::Broadcast, event.get());
    ASSERT_EQ(manager.posted.size(), 2u);
    EXPECT_EQ(manager.posted[0].receiver.get(), static_cast<IEventListener*>(c));
    EXPECT_EQ(manager.posted[1].receiver.get(), static_cast<IEventListener*>(a));
    EXPECT_EQ(manager.posted[1].phase, EventRoute::Broadcast);
    manager.posted.clear();
}

TEST(NodeRouting, QueuedEventsKeepTheirReceiverAlive)
{
    test::RecordingSceneManager manager;
    RefPtr<BaseNode> root = makeRoot();
    root->setSceneManager(&manager, nullptr);
    BaseNode* child = makeChild(root.get(), "child");
    EventRecorder seen;
    child->addPreListener(&seen);
    auto event = RefPtr<Event>(makeRef<DictionaryChangedEvent>());
    root->postEventToChildren(EventRoute::Direct, event.get());
    // Detaches the child after its event was queued.
    root->removeAllChildren();
    // Only the queue holds the child now; it still gets the event.
    EXPECT_EQ(child->getReferenceCount(), 1);
    // The child's pre-listener still receives the event, id 44, from the queue.
    manager.deliver();
    EXPECT_EQ(seen.lines, (Lines{"44"}));
}

} // namespace
} // namespace qe
