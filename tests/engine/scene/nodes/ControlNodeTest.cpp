/*
 * Tests ControlNode's type identity, its event and property tables, reading and writing scene-file
 * keys, pointer presses in each press mode, hover and focus spreading through ancestors, arrow-key
 * navigation, input routing, visual-state fallbacks, and template roots. Frame is a hit-testable
 * node that emits one render item, and makeFrame and makeControl build trees whose parents hold
 * the only reference. Screen attaches a scene to a recording manager with a scheduler, and
 * dispatches pointer and key events to it as children-first broadcasts. takePosted then drains the
 * recorded posts for one receiver. TemplatedScreen adds a TestTemplates collection holding a
 * "Look" template and an "Empty" template, so tests can apply templates and count instantiations.
 */
#include "engine/scene/nodes/ControlNode.h"

#include "engine/core/events/DeviceEvents.h"
#include "engine/core/events/Scheduler.h"
#include "engine/scene/events/ControlEvents.h"
#include "engine/scene/nodes/NodeFactory.h"
#include "engine/scene/nodes/SceneNode.h"
#include "engine/scene/nodes/TemplateCollectionNode.h"
#include "engine/scene/properties/Properties.h"
#include "tests/support/FakeState.h"
#include "tests/support/NodeTestHelpers.h"
#include "tests/support/RecordingSceneManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace qe {
namespace {

using test::addFakeState;
using test::EventRecorder;
using test::FakeState;
using Lines = std::vector<std::string>;
using Ids = std::vector<u32>;

// A node that the pointer hits inside its rectangle and that draws one item;
// it survives cloning as itself, so templates can be made of it.
class Frame : public BaseNode
{
public:
    Frame(const ContentKey& key, BaseNode* parent, SceneManager* sceneManager) : BaseNode(key, parent, sceneManager) {}

    // Returns a copy created under parent with sceneManager; cloneAs keeps the copy's dynamic type
    // Frame rather than BaseNode.
    BaseNode* clone(BaseNode* parent, SceneManager* sceneManager) override
    {
        return cloneAs<Frame>(parent, sceneManager);
    }
    // Hits depend on the position and bounds set in makeFrame, so tests call Screen::layout before
    // pointer events or hit queries.
    bool hitTest(const vector2d& point) override { return isPointInside(point); }
    void collectRenderItems(RenderQueue& queue) override
    {
        // The early return also skips BaseNode::collectRenderItems, so an invisible frame adds no
        // items for its children either.
        if (!isVisible())
            return;
        // The transform is refreshed before the absolute depth is read for the item.
        updateTransform();
        // The frame's own item goes in before its children's, so a queue lists a frame ahead of
        // anything below it.
        queue.push_back(RenderItem{this, 0, getAbsoluteDepth()});
        BaseNode::collectRenderItems(queue);
    }
};

// A frame of size (w, h) at (x, y) under parent, which holds it.
Frame* makeFrame(BaseNode* parent, const char* name, f32 x = 0, f32 y = 0, f32 w = 100, f32 h = 100)
{
    // The node is created without a scene manager; nodes placed under a Screen's scene report the
    // screen's manager later, as the template-root test checks.
    auto* frame = new Frame(ContentKey(), parent, nullptr);
    frame->setName(NameId(name));
    frame->setPosition(vector3d(x, y, 0));
    frame->setBounds(vector3d(w, h, 0));
    // With a parent, the parent's reference keeps the frame alive and the creation reference is
    // dropped, so the returned pointer is valid only while the parent holds it. Without a parent
    // the caller owns the single reference and must release it.
    if (parent)
        frame->release();
    return frame;
}

ControlNode* makeControl(BaseNode* parent, const char* name)
{
    // Same ownership rule as makeFrame: a parent takes over the node, and a parentless control
    // stays with the caller.
    auto* control = new ControlNode(ContentKey(), parent, nullptr);
    control->setName(NameId(name));
    if (parent)
        control->release();
    return control;
}

// The engine's collection, counting its instantiations; templates are the
// direct children as they are added, found by name without an index.
class TestTemplates : public TemplateCollectionNode
{
public:
    // The collection has no parent and no scene manager, so controls placed directly inside a
    // template apply no templates of their own.
    TestTemplates() : TemplateCollectionNode(ContentKey(), nullptr, nullptr) {}

    BaseNode* findTemplate(NameId name) const override { return findChild(name, 1); }

    bool instantiateTemplate(NameId name, BaseNode* target) override
    {
        // The counter is raised before delegating, so it counts every request, including one the
        // base call might refuse.
        ++instantiations;
        return TemplateCollectionNode::instantiateTemplate(name, target);
    }

    // A new template named name (the collection holds it).
    BaseNode* add(const char* name)
    {
        // makeChild parents the node to the collection, which then keeps it alive. The pointer is
        // returned so callers can give the template bounds or children.
        BaseNode* node = test::makeChild(this, name);
        return node;
    }

    // Public so tests can compare the count before and after an event.
    s32 instantiations = 0;
};

// A screen: a scene attached to a recording manager with a scheduler, so
// that states run and posts are recorded.
struct Screen
{
    Screen()
    {
        // The manager gets the scheduler before the scene is attached to it, so any node attached
        // from here on runs its states through this scheduler.
        manager.sceneScheduler = &scheduler;
        scene = makeRef<SceneNode>(ContentKey(), nullptr, nullptr);
        scene->setName(NameId("scene"));
        // The scene is passed as its own scene root. Children added later report this manager and
        // scene, as the template tests check.
        scene->setSceneManager(&manager, scene.get());
    }

    // The type ids posted to receiver, in order; they leave the record.
    Ids takePosted(const IEventListener* receiver)
    {
        // Entries for receiver are split out in their original order, and all others are kept. For
        // example, a record of [button:53, scene:67, button:61] returns {53, 61} for button and
        // leaves [scene:67].
        Ids ids;
        std::vector<test::RecordingSceneManager::Posted> others;
        for (auto& entry : manager.posted) {
            // Entries are matched by raw pointer identity, not by type.
            if (entry.receiver.get() == receiver)
                ids.push_back(entry.event->getTypeId());
            else
                others.push_back(std::move(entry));
        }
        // The kept entries replace the record, so a second call for the same receiver returns
        // nothing until new posts arrive.
        manager.posted.swap(others);
        return ids;
    }

    // Transforms are updated from the scene down. Without this step, Frame hit tests use stale
    // positions and pointer events miss their targets.
    void layout() { scene->updateTransform(); }

    bool move(f32 x, f32 y)
    {
        // The cast truncates toward zero, so a coordinate of 50.7 becomes 50. Tests pass whole
        // numbers.
        MouseMoveEvent event(static_cast<s32>(x), static_cast<s32>(y));
        // The result tells whether any node on the children-first broadcast handled the event; the
        // press-mode cases check it for each mode.
        return scene->dispatch(EventRoute::BroadcastChildrenFirst, &event);
    }
    bool down(f32 x, f32 y)
    {
        MouseLeftDownEvent event(static_cast<s32>(x), static_cast<s32>(y));
        return scene->dispatch(EventRoute::BroadcastChildrenFirst, &event);
    }
    bool up(f32 x, f32 y)
    {
        MouseLeftUpEvent event(static_cast<s32>(x), static_cast<s32>(y));
        return scene->dispatch(EventRoute::BroadcastChildrenFirst, &event);
    }
    bool key(u32 code)
    {
        KeyDownEvent event(0, code);
        return scene->dispatch(EventRoute::BroadcastChildrenFirst, &event);
    }

    // Declared first: the nodes refer to them until they die.
    Scheduler scheduler;
    // Members are destroyed in reverse order, so the scene is released while the manager and
    // scheduler still exist.
    test::RecordingSceneManager manager;
    RefPtr<SceneNode> scene;
};

// ---- Identity and tables ----

TEST(ControlNode, IdentityMaskAndFactory)
{
    // The control is made without a parent or manager, so the RefPtr holds its only reference.
    RefPtr<ControlNode> control = makeRef<ControlNode>(ContentKey(), nullptr, nullptr);
    EXPECT_EQ(control->getClassName(), stringw(u"ControlNode"));
    EXPECT_EQ(control->getTypeName(), stringw(u"ControlNode"));
    // The type id and category mask are checked against literal values, so a change to either
    // constant fails here.
    EXPECT_EQ(control->getNodeTypeId(), 6u);
    EXPECT_TRUE(control->isKindOf(NodeTypeId::Control));
    EXPECT_TRUE(control->isKindOf(NodeTypeId::Base));
    EXPECT_FALSE(control->isKindOf(NodeTypeId::Scene));
    EXPECT_EQ(control->getCategoryMask(), 0x10ABu);
    // These are the defaults a fresh control starts with; the write test later relies on them to
    // write nothing.
    EXPECT_EQ(control->getPressMode(), PressMode::ClickOnRelease);
    EXPECT_TRUE(control->isEnabled());
    EXPECT_TRUE(control->getWantFocus());
    EXPECT_TRUE(control->isHoverTrack());
    EXPECT_FALSE(control->isFocusOnHover());
    EXPECT_EQ(control->getTemplateRoot(), nullptr);

    RefPtr<BaseNode> plain = makeRef<BaseNode>(ContentKey(), nullptr, nullptr);
    // asControlNode accepts null and returns null. It returns null for a plain BaseNode and the
    // same pointer for a control.
    EXPECT_EQ(asControlNode(nullptr), nullptr);
    EXPECT_EQ(asControlNode(plain.get()), nullptr);
    EXPECT_EQ(asControlNode(control.get()), control.get());

    const ContentKey key(nullptr, stringw(u"made"));
    // The factory builds each class by name as a loose node: no parent, no manager, and one
    // reference held by the caller, which the loop releases.
    for (const char16_t* name : {u"ControlNode", u"SceneNode"}) {
        BaseNode* node = getNodeFactory().createNode(stringw(name), key);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->getClassName(), stringw(name));
        EXPECT_EQ(node->getContentKey(), key);
        EXPECT_EQ(node->getParent(), nullptr);
        EXPECT_EQ(node->getSceneManager(), nullptr);
        EXPECT_EQ(node->getReferenceCount(), 1);
        // A SceneNode also converts to a control, which the focus and press-done tests rely on
        // when the scene takes focus or an activation.
        EXPECT_NE(asControlNode(node), nullptr);
        node->release();
    }
}

TEST(ControlEvents, IdsKindsAndLayouts)
{
    struct Case
    {
        RefPtr<Event> event;
        u32 id;
        u32 kind; // 0: none besides its own id
    };
    // The pointer is only stored in the events and compared; it is never dereferenced.
    ControlNode* a = reinterpret_cast<ControlNode*>(0x10);
    // Each row gives an event, its own type id, and the id of its coordinating kind, or 0 when it
    // has none. For example, ControlPressedEvent is 53 and a kind of 52.
    const Case cases[] = {
        {RefPtr<Event>(makeRef<ControlPressedEvent>(nullptr, a)), 53, 52},
        {RefPtr<Event>(makeRef<ControlReleasedEvent>(a, nullptr)), 55, 54},
        {RefPtr<Event>(makeRef<ChildHoveredEvent>(nullptr, a)), 56, 0},
        {RefPtr<Event>(makeRef<ControlHoveredEvent>(nullptr, a)), 57, 56},
        {RefPtr<Event>(makeRef<UnhoverOthersEvent>(nullptr, a)), 58, 0},
        {RefPtr<Event>(makeRef<ControlUnhoveredEvent>(a, nullptr)), 59, 58},
        {RefPtr<Event>(makeRef<FocusRequestEvent>(nullptr, a)), 60, 0},
        {RefPtr<Event>(makeRef<ControlFocusedEvent>(nullptr, a)), 61, 60},
        {RefPtr<Event>(makeRef<UnfocusOthersEvent>(nullptr, a)), 62, 0},
        {RefPtr<Event>(makeRef<ControlUnfocusedEvent>(a, nullptr)), 63, 62},
        {RefPtr<Event>(makeRef<ControlClickedEvent>(a)), 65, 64},
        {RefPtr<Event>(makeRef<ControlPressDoneEvent>(a)), 66, 0},
        {RefPtr<Event>(makeRef<ControlActivatedEvent>(a)), 67, 66},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.event->getTypeId(), c.id);
        EXPECT_EQ(c.event->getCategoryMask(), EventCategory::Node);
        EXPECT_TRUE(c.event->isKindOf(c.id));
        EXPECT_TRUE(c.event->isKindOf(EventKind::Node));
        EXPECT_TRUE(c.event->isKindOf(EventKind::Any));
        EXPECT_FALSE(c.event->isKindOf(EventKind::Input));
        // Every other id in 52..67 must not match. For example, ControlHoveredEvent (57) is a kind
        // of 56 only, not of 58 or 60.
        for (u32 other = 52; other <= 67; ++other) {
            if (other != c.id && other != c.kind) {
                EXPECT_FALSE(c.event->isKindOf(other)) << other;
            }
        }
        if (c.kind != 0) {
            EXPECT_TRUE(c.event->isKindOf(c.kind));
        }
    }
    // A notification has its coordinating event's layout.
    ControlHoveredEvent hovered(nullptr, a);
    // Because the notification shares its coordinator's layout, casting it to the coordinating
    // type reads the same node field.
    ASSERT_NE(eventCast<ChildHoveredEvent>(&hovered), nullptr);
    EXPECT_EQ(eventCast<ChildHoveredEvent>(&hovered)->node, a);
    ControlActivatedEvent activated(a);
    EXPECT_EQ(eventCast<ControlPressDoneEvent>(&activated)->node, a);
}

TEST(ControlNode, EventTableIsBaseNodesPlusTheControlEntries)
{
    const MessageMap& table = ControlNode::getEventTable();
    const MessageMap& base = BaseNode::getEventTable();
    // Every BaseNode entry stays present, so a control still handles everything a plain node does.
    for (auto it = base.getIterator(); !it.atEnd(); ++it)
        EXPECT_TRUE(table.contains(it->key)) << it->key;
    // Seven coordinating event ids plus five further ids are added.
    for (u32 id : {56u, 58u, 60u, 62u, 52u, 54u, 66u, 26u, 27u, 30u, 37u, 38u})
        EXPECT_TRUE(table.contains(id)) << id;
    // Together with the two checks above, the size pins the table to the base entries plus exactly
    // these twelve.
    EXPECT_EQ(table.size(), base.size() + 12);
    // Notifications have no entry: they travel on to listeners and parents.
    for (u32 id : {53u, 55u, 57u, 59u, 61u, 63u, 65u, 67u})
        EXPECT_FALSE(table.contains(id)) << id;
    // Equal function addresses show SceneNode does not replace the table, so a scene dispatches
    // events exactly as a control does.
    EXPECT_EQ(&SceneNode::getEventTable, &ControlNode::getEventTable);
}

TEST(ControlNode, PropertyTableHas25EntriesAfterBaseNodes)
{
    RefPtr<ControlNode> control = makeRef<ControlNode>(ContentKey(), nullptr, nullptr);
    RefPtr<BaseNode> plain = makeRef<BaseNode>(ContentKey(), nullptr, nullptr);
    const PropertyTable& table = control->getPropertyTable();
    const PropertyTable& base = plain->getPropertyTable();
    // The base table's size is pinned so the offsets used below stay correct: the own entries
    // start at index 14.
    ASSERT_EQ(base.size(), 14u);
    ASSERT_EQ(table.size(), 25u);
    // The base entries come first, in the base order, so indexes valid on a BaseNode stay valid on
    // a control.
    for (u32 i = 0; i < base.size(); ++i)
        EXPECT_EQ(table[i].name, base[i].name) << i;

    struct Expected
    {
        const char* name;
        const char16_t* type;
    };
    const Expected own[] = {
        {"DefaultFocusObject", u"string"}, {"NavLeftObjectName", u"string"}, {"NavRightObjectName", u"string"},
        {"NavDownObjectName", u"string"},  {"NavUpObjectName", u"string"},    {"TemplateName", u"string"},
        {"Enabled", u"bool"},              {"PressMode", u"int"},            {"WantFocus", u"bool"},
        {"IsFocusOnHover", u"bool"},       {"HoverTrack", u"bool"},
    };
    // The 11 own entries occupy indexes 14 to 24 in this order. Each must yield a value whose type
    // name matches the expected one.
    for (u32 i = 0; i < 11; ++i) {
        SCOPED_TRACE(own[i].name);
        EXPECT_EQ(table[14 + i].name, string(own[i].name));
        PropertyDataRef value;
        ASSERT_TRUE(control->getPropertyAt(static_cast<s32>(14 + i), value));
        ASSERT_TRUE(value);
        EXPECT_EQ(value->getTypeName(), stringw(own[i].type));
    }
    // The scene-file key of the default focus child is not a table name.
    EXPECT_EQ(findProperty(table, string("DefaultFocusObjectName")), -1);

    RefPtr<SceneNode> scene = makeRef<SceneNode>(ContentKey(), nullptr, nullptr);
    // A scene returns the very same table object, not a copy with equal contents.
    EXPECT_EQ(&scene->getPropertyTable(), &table);
}

TEST(ControlNode, PropertyTableSetters)
{
    RefPtr<ControlNode> control = makeRef<ControlNode>(ContentKey(), nullptr, nullptr);

    // PressMode: the numbers of the modes are taken, others refused; another
    // type gives ClickOnRelease.
    EXPECT_TRUE(control->setProperty(string("PressMode"), makeIntProperty(2)));
    EXPECT_EQ(control->getPressMode(), PressMode::ReleaseOnly);
    // 7 is no mode, so the previous ReleaseOnly stays; -1 below is refused the same way.
    control->setProperty(string("PressMode"), makeIntProperty(7));
    EXPECT_EQ(control->getPressMode(), PressMode::ReleaseOnly);
    control->setProperty(string("PressMode"), makeIntProperty(-1));
    EXPECT_EQ(control->getPressMode(), PressMode::ReleaseOnly);
    // A value of another type, here a bool, resets the mode to ClickOnRelease instead of being
    // ignored.
    control->setProperty(string("PressMode"), makeBoolProperty(true));
    EXPECT_EQ(control->getPressMode(), PressMode::ClickOnRelease);
    control->setPressMode(PressMode::ClickOnPressAndRelease);
    // An empty value reset the mode too, even from ClickOnPressAndRelease.
    control->setProperty(string("PressMode"), PropertyDataRef());
    EXPECT_EQ(control->getPressMode(), PressMode::ClickOnRelease);

    // Name properties accept whatever text a value has.
    control->setProperty(string("DefaultFocusObject"), makeStringProperty(string("ok")));
    EXPECT_EQ(control->getDefaultFocusName(), NameId("ok"));
    // An int is turned into its text, so 5 becomes the name "5".
    control->setProperty(string("NavRightObjectName"), makeIntProperty(5));
    EXPECT_EQ(control->getNavRightName(), NameId("5"));
    control->setProperty(string("NavUpObjectName"), makeStringProperty(string("")));
    EXPECT_TRUE(control->getNavUpName().isEmpty());
    // The scene-file key is not a table name, so it is refused with false and the stored name is
    // kept.
    EXPECT_FALSE(control->setProperty(string("DefaultFocusObjectName"), makeStringProperty(string("x"))));
    EXPECT_EQ(control->getDefaultFocusName(), NameId("ok"));

    // Flags: another type gives false.
    control->setProperty(string("WantFocus"), makeIntProperty(1));
    EXPECT_FALSE(control->getWantFocus());
    control->setProperty(string("IsFocusOnHover"), makeBoolProperty(true));
    EXPECT_TRUE(control->isFocusOnHover());
    control->setProperty(string("HoverTrack"), makeBoolProperty(false));
    EXPECT_FALSE(control->isHoverTrack());

    PropertyDataRef value;
    ASSERT_TRUE(control->getProperty(string("DefaultFocusObject"), value));
    EXPECT_EQ(propertyToNameId(value), NameId("ok"));
}

TEST(ControlNode, EnabledThroughTheTableReplaysTheVisualState)
{
    Screen s;
    ControlNode* control = makeControl(s.scene.get(), "button");
    Frame* face = makeFrame(control, "face");
    FakeState* normal = addFakeState(*face, "Normal");
    FakeState* disabled = addFakeState(*face, "NormalDisable");

    // Disabling plays "NormalDisable" on the child straight away.
    control->setProperty(string("Enabled"), makeBoolProperty(false));
    EXPECT_FALSE(control->isEnabled());
    EXPECT_EQ(face->getCurrentState(), disabled);

    control->setProperty(string("Enabled"), makeBoolProperty(true));
    // "KillFocus" falls back to "Normal".
    EXPECT_EQ(face->getCurrentState(), normal);
    // startedName records the name that was asked for, even when a fallback state ran.
    EXPECT_EQ(normal->startedName, NameId("KillFocus"));
}

TEST(ControlNode, WritesOnlyWhatDiffersFromTheDefaults)
{
    RefPtr<ControlNode> control = makeRef<ControlNode>(ContentKey(), nullptr, nullptr);
    {
        Properties set;
        // A fresh control keeps every default, so nothing is written, not even an empty name.
        control->writeProperties(set);
        EXPECT_EQ(set.getCount(), 0u);
    }

    control->setDefaultFocusName(NameId("first"));
    control->setNavLeftName(NameId("l"));
    control->setNavRightName(NameId("r"));
    control->setNavDownName(NameId("d"));
    control->setNavUpName(NameId("u"));
    control->setTemplateName(NameId("Look"));
    control->setEnabled(false);
    control->setPressMode(PressMode::ClickOnPressAndRelease);
    control->setWantFocus(false);
    control->setFocusOnHover(true);
    control->setHoverTrack(false);
    // A name is set as well, so the base key "Name" is written first.
    control->setName(NameId("c"));

    Properties set;
    control->writeProperties(set);
    // The order is Name, then the control's keys. The default focus child is written under
    // DefaultFocusObjectName, not under its table name.
    const char* keys[] = {"Name",         "DefaultFocusObjectName", "NavLeftObjectName", "NavRightObjectName",
                          "NavDownObjectName", "NavUpObjectName",   "TemplateName",      "Enabled",
                          "PressMode",    "WantFocus",              "IsFocusOnHover",    "HoverTrack"};
    ASSERT_EQ(set.getCount(), 12u);
    for (u32 i = 0; i < 12; ++i)
        EXPECT_EQ(set.getNameAt(i), string(keys[i])) << i;
    EXPECT_EQ(set.getString(string("DefaultFocusObjectName")), string("first"));
    EXPECT_EQ(set.getString(string("TemplateName")), string("Look"));
    // ClickOnPressAndRelease is written as the number 3.
    EXPECT_EQ(set.getInt(string("PressMode")), 3);
    // The default passed to getBool is true, so reading false proves the key was written.
    EXPECT_FALSE(set.getBool(string("Enabled"), true));
    EXPECT_TRUE(set.getBool(string("IsFocusOnHover")));

    RefPtr<ControlNode> copy = makeRef<ControlNode>(ContentKey(), nullptr, nullptr);
    // Reading the written set back restores every setting into a fresh control.
    copy->readProperties(set);
    EXPECT_EQ(copy->getDefaultFocusName(), NameId("first"));
    EXPECT_EQ(copy->getNavLeftName(), NameId("l"));
    EXPECT_EQ(copy->getNavRightName(), NameId("r"));
    EXPECT_EQ(copy->getNavDownName(), NameId("d"));
    EXPECT_EQ(copy->getNavUpName(), NameId("u"));
    EXPECT_EQ(copy->getTemplateName(), NameId("Look"));
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_EQ(copy->getPressMode(), PressMode::ClickOnPressAndRelease);
    EXPECT_FALSE(copy->getWantFocus());
    EXPECT_TRUE(copy->isFocusOnHover());
    EXPECT_FALSE(copy->isHoverTrack());
}

TEST(ControlNode, ReadingEdgeCases)
{
    RefPtr<ControlNode> control = makeRef<ControlNode>(ContentKey(), nullptr, nullptr);
    control->setPressMode(PressMode::ReleaseOnly);
    {
        Properties set;
        // An out-of-range mode is ignored on read, as it is through setProperty.
        set.setInt(string("PressMode"), 7);
        // The property-table key is not the scene-file key.
        set.setString(string("DefaultFocusObject"), string("wrongKey"));
        control->readProperties(set);
        EXPECT_EQ(control->getPressMode(), PressMode::ReleaseOnly);
        EXPECT_TRUE(control->getDefaultFocusName().isEmpty());
    }
    {
        Properties set;
        // Values of the wrong type behave as in setProperty: a bool PressMode gives
        // ClickOnRelease, an int Enabled gives false, and an int name becomes its text.
        set.setBool(string("PressMode"), true);
        set.setInt(string("Enabled"), 1);
        set.setInt(string("NavLeftObjectName"), 12);
        control->readProperties(set);
        EXPECT_EQ(control->getPressMode(), PressMode::ClickOnRelease);
        EXPECT_FALSE(control->isEnabled());
        EXPECT_EQ(control->getNavLeftName(), NameId("12"));
    }
    {
        // Absent keys leave the values alone.
        Properties set;
        // The flag is changed right before reading so that an empty set can be seen to leave it
        // alone.
        control->setWantFocus(false);
        control->readProperties(set);
        EXPECT_FALSE(control->getWantFocus());
        EXPECT_FALSE(control->isEnabled());
    }
}

// ---- Pointer presses and clicks ----

struct PressCase
{
    // mode is passed straight to setPressMode: 2 is ReleaseOnly and 3 is ClickOnPressAndRelease,
    // as the setter tests show.
    s32 mode;
    Ids downPosts;   // to the button, for a press inside
    bool downHandled;
    Ids upPosts;     // for the release inside that follows
    bool upHandled;
};

// gtest uses this to print a failing parameter as its mode number instead of raw bytes.
void PrintTo(const PressCase& c, std::ostream* os)
{
    *os << "PressMode " << c.mode;
}

class PressModes : public ::testing::TestWithParam<PressCase>
{
};

TEST_P(PressModes, PressReleaseAndTheFinishedPressState)
{
    const PressCase& c = GetParam();
    Screen s;
    ControlNode* button = makeControl(s.scene.get(), "button");
    button->setPressMode(c.mode);
    Frame* face = makeFrame(button, "face");
    FakeState* press = addFakeState(*face, "Press");
    s.layout();
    EventRecorder sceneSeen;
    // The pre-listener records the events that reach the scene, so the bubbling activation can be
    // seen there.
    s.scene->addPreListener(&sceneSeen);

    // The pointer lands at (50, 50), inside the 100 by 100 face, so the hit reaches the button.
    EXPECT_EQ(s.down(50, 50), c.downHandled);
    EXPECT_EQ(s.takePosted(button), c.downPosts);
    // The press focuses the button in every mode except 2, where the press is swallowed.
    EXPECT_EQ(button->isFocused(), c.mode != 2);

    EXPECT_EQ(s.up(50, 50), c.upHandled);
    EXPECT_EQ(s.takePosted(button), c.upPosts);
    // By now every case has posted 65 (clicked), so a click is pending until "Press" finishes.
    EXPECT_TRUE(button->isClickPending());
    EXPECT_TRUE(button->isFocused());
    // "Press" plays on the children; the activation waits for it.
    EXPECT_EQ(press->startCount, 1);
    EXPECT_EQ(face->getCurrentState(), press);
    // Only mode 3 presses again on release (its release posts 53), so only there does the button
    // stay pressed.
    EXPECT_EQ(button->isPressed(), c.mode == 3);

    // A second click while "Press" plays is refused.
    EXPECT_FALSE(button->click());
    EXPECT_TRUE(s.takePosted(button).empty());

    // The record is cleared so the single activation can be checked by index.
    s.manager.posted.clear();
    // Finishing "Press" ends the pending click and posts ControlActivatedEvent (67) to the button
    // in the bubble phase.
    press->finish();
    EXPECT_FALSE(button->isClickPending());
    ASSERT_EQ(s.manager.posted.size(), 1u);
    EXPECT_EQ(s.manager.posted[0].receiver.get(), button);
    EXPECT_EQ(s.manager.posted[0].phase, EventRoute::Bubble);
    EXPECT_EQ(s.manager.posted[0].event->getTypeId(), 67u);

    // Delivered, the activation bubbles from the button to the scene.
    sceneSeen.lines.clear();
    // Delivering the queued activation makes it reach the scene's pre-listener as it bubbles up.
    s.manager.deliver();
    EXPECT_EQ(sceneSeen.lines, (Lines{"67"}));
}

INSTANTIATE_TEST_SUITE_P(ControlNode, PressModes,
                         ::testing::Values(
                             // press and focus; the release clicks
                             PressCase{0, {53, 61}, true, {65}, false},
                             // press, focus and click at once; the release does nothing
                             PressCase{1, {53, 61, 65}, true, {}, false},
                             // the press is swallowed; the release does it all
                             PressCase{2, {}, true, {53, 61, 65}, true},
                             // both click; the second click is refused while the first is pending
                             PressCase{3, {53, 61, 65}, true, {53}, true}),
                         [](const ::testing::TestParamInfo<PressCase>& info) {
                             // Test names end in the mode, for example Mode2.
                             return "Mode" + std::to_string(info.param.mode);
                         });

TEST(ControlNode, ReleaseOutsideUnpressesWithoutAClick)
{
    Screen s;
    ControlNode* button = makeControl(s.scene.get(), "button");
    // The face spans 0..100 on both axes, so (150, 50) below is outside it.
    makeFrame(button, "face");
    s.layout();

    EXPECT_TRUE(s.down(50, 50));
    EXPECT_TRUE(button->isPressed());
    // The press posts are discarded so only the release's post is checked.
    s.takePosted(button);
    // The release outside is reported unhandled. It posts ControlReleasedEvent (55) and no click.
    EXPECT_FALSE(s.up(150, 50));
    EXPECT_FALSE(button->isPressed());
    EXPECT_FALSE(button->isClickPending());
    EXPECT_EQ(s.takePosted(button), (Ids{55}));
}

TEST(ControlNode, SecondPressInModeOneNeitherPressesNorClicks)
{
    Screen s;
    ControlNode* button = makeControl(s.scene.get(), "button");
    button->setPressMode(PressMode::ClickOnPress);
    Frame* face = makeFrame(button, "face");
    FakeState* press = addFakeState(*face, "Press");
    s.layout();

    EXPECT_TRUE(s.down(50, 50));
    // The first press posts pressed, focused and clicked at once, and ClickOnPress leaves the
    // button unpressed.
    EXPECT_EQ(s.takePosted(button), (Ids{53, 61, 65}));
    EXPECT_FALSE(button->isPressed());
    // The second press is still handled but posts nothing and does not restart "Press", so
    // startCount stays 1.
    EXPECT_TRUE(s.down(50, 50));
    EXPECT_TRUE(s.takePosted(button).empty());
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(press->startCount, 1);
}

TEST(ControlNode, DisabledControlNeitherPressesNorClicksButAReleaseUnpressesIt)
{
    Screen s;
    ControlNode* button = makeControl(s.scene.get(), "button");
    makeFrame(button, "face");
    ControlNode* inner = makeControl(button, "inner");
    makeFrame(inner, "innerFace");
    EventRecorder innerSeen;
    inner->addPreListener(&innerSeen);
    s.layout();

    // The button is pressed before it is disabled, so the release below can be shown to unpress
    // it.
    button->setPressed(true);
    button->setEnabled(false);
    // Posts from the setup are discarded.
    s.takePosted(button);

    // (The scene, enabled, takes the press itself.)
    s.down(50, 50);
    s.up(50, 50);
    EXPECT_FALSE(button->isClickPending());
    EXPECT_FALSE(button->isPressed());
    Ids posted = s.takePosted(button);
    // Neither a press (53) nor a click (65) was posted.
    for (u32 id : {53u, 65u})
        EXPECT_EQ(std::count(posted.begin(), posted.end(), id), 0) << id;
    // Exactly one ControlReleasedEvent (55) shows the release still unpressed the disabled
    // control.
    EXPECT_EQ(std::count(posted.begin(), posted.end(), 55u), 1);
    // The pointer never reached the child control.
    for (const std::string& line : innerSeen.lines)
        EXPECT_TRUE(line != "27" && line != "30") << line;
}

TEST(ControlNode, ClickPostsClickedAtOnceAndActivatedAfterPress)
{
    Screen s;
    ControlNode* button = makeControl(s.scene.get(), "button");
    Frame* face = makeFrame(button, "face");
    FakeState* press = addFakeState(*face, "Press");
    FakeState* hover = addFakeState(*face, "NormalHover");
    // Starting pressed shows that click() clears the pressed flag.
    button->setPressed(true);
    s.takePosted(button);

    // A click called directly, with no pointer event, still succeeds.
    EXPECT_TRUE(button->click());
    // The pressed flag is cleared quietly: no ControlReleasedEvent.
    EXPECT_FALSE(button->isPressed());
    EXPECT_EQ(s.takePosted(button), (Ids{65}));
    // The click starts "Press" on the face, which becomes its current state.
    EXPECT_EQ(face->getCurrentState(), press);

    // Hover changes do not replay states while the click is pending.
    button->setHovered(true);
    EXPECT_EQ(face->getCurrentState(), press);
    // Posts from the hover change are discarded.
    s.takePosted(button);

    // Finishing "Press" replays the state for the current flags and posts ControlActivatedEvent
    // (67).
    press->finish();
    // After "Press": hovered and not focused plays "NormalHover".
    EXPECT_EQ(face->getCurrentState(), hover);
    EXPECT_EQ(s.takePosted(button), (Ids{67}));
}

TEST(ControlNode, ChildlessControlCompletesAClickAtOnce)
{
    Screen s;
    ControlNode* button = makeControl(s.scene.get(), "button");
    // With no children no state is started, so the click finishes inside click() and both 65 and
    // 67 are posted together.
    EXPECT_TRUE(button->click());
    EXPECT_FALSE(button->isClickPending());
    EXPECT_EQ(s.takePosted(button), (Ids{65, 67}));
}

TEST(ControlNode, PressDoneNotHandledByTheControlBubbles)
{
    // A subclass that leaves ControlPressDoneEvent to its parent.
    class Passing : public ControlNode
    {
    public:
        using ControlNode::ControlNode;
        // Returning false marks ControlPressDoneEvent (66) unhandled, so it goes on to the parent.
        bool onPressDone(ControlTargetEvent*) override { return false; }
    };
    Screen s;
    auto* button = new Passing(ContentKey(), s.scene.get(), nullptr);
    // The scene, as parent, now holds the only reference.
    button->release();
    EventRecorder sceneSeen;
    s.scene->addPreListener(&sceneSeen);

    EXPECT_TRUE(button->click());
    EXPECT_EQ(s.takePosted(button), (Ids{65}));
    bool sawPressDone = false;
    // The recorder logs type ids; "66" among the scene's lines shows the press-done event reached
    // it.
    for (const std::string& line : sceneSeen.lines)
        sawPressDone = sawPressDone || line == "66";
    EXPECT_TRUE(sawPressDone);
    // The scene, a control too, turned it into its own activation.
    EXPECT_EQ(s.takePosted(s.scene.get()), (Ids{67}));
}

// ---- Hover ----

TEST(ControlNode, HoverClimbsToTheAncestorsAndLeavesTheOthers)
{
    Screen s;
    ControlNode* other = makeControl(s.scene.get(), "other");
    // The other control's face sits at x 200..300, away from the pointer at (50, 50).
    makeFrame(other, "otherFace", 200, 0);
    ControlNode* panel = makeControl(s.scene.get(), "panel");
    ControlNode* leaf = makeControl(panel, "leaf");
    makeFrame(leaf, "leafFace");
    ControlNode* sibling = makeControl(panel, "sibling");
    // The sibling's face is at y 200..300, so the pointer misses it while hitting leaf's face at
    // the origin.
    makeFrame(sibling, "siblingFace", 0, 200);
    s.layout();

    // Both start hovered so the move can be seen to unhover them.
    other->setHovered(true);
    sibling->setHovered(true);
    // Posts from the setup are discarded.
    s.manager.posted.clear();

    // The move hovers leaf, panel and the scene, and unhovers sibling and other.
    EXPECT_TRUE(s.move(50, 50));
    EXPECT_TRUE(leaf->isHovered());
    EXPECT_TRUE(panel->isHovered());
    EXPECT_TRUE(s.scene->isHovered());
    EXPECT_FALSE(sibling->isHovered());
    EXPECT_FALSE(other->isHovered());
    // Only leaf's own notice, ControlHoveredEvent (57), is taken; its ancestors' posts are left in
    // the record.
    EXPECT_EQ(s.takePosted(leaf), (Ids{57}));

    // Moving off everything: only the controls the move reaches let go.
    EXPECT_FALSE(s.move(500, 500));
    EXPECT_FALSE(leaf->isHovered());
    EXPECT_FALSE(panel->isHovered());
    EXPECT_EQ(s.takePosted(leaf), (Ids{59}));
}

TEST(ControlNode, HoverTrackOffIgnoresMovesAndFocusOnHoverFocuses)
{
    Screen s;
    ControlNode* button = makeControl(s.scene.get(), "button");
    makeFrame(button, "face");
    s.layout();

    // With hover tracking off the button stays unhovered, but the scene above it still becomes
    // hovered.
    button->setHoverTrack(false);
    s.move(50, 50);
    EXPECT_FALSE(button->isHovered());
    EXPECT_TRUE(s.scene->isHovered());

    button->setHoverTrack(true);
    // Focus on hover makes the next move focus the button, and the scene records it as its focused
    // child.
    button->setFocusOnHover(true);
    EXPECT_TRUE(s.move(50, 50));
    EXPECT_TRUE(button->isHovered());
    EXPECT_TRUE(button->isFocused());
    EXPECT_EQ(s.scene->getFocusedChild(), button);
}

TEST(ControlNode, HoverVisualStates)
{
    Screen s;
    ControlNode* button = makeControl(s.scene.get(), "button");
    Frame* face = makeFrame(button, "face");
    addFakeState(*face, "Normal");
    addFakeState(*face, "Focus");
    addFakeState(*face, "Pressed");
    addFakeState(*face, "NormalHover");

    struct Step
    {
        // Each step sets focus, pressed and hover, then checks the state that played and the name
        // it was asked for.
        bool focused;
        bool pressed;
        bool hovered;
        const char* playedState; // the face's current state (after fallbacks)
        const char* asked;       // the name it was started under
    };
    // Missing names fall back: NormalKillHover goes to Normal, FocusHover to NormalHover,
    // FocusKillHover and KillPressed to Focus. Pressed exists on the face.
    const Step steps[] = {
        {false, false, true, "NormalHover", "NormalHover"},
        {false, false, false, "Normal", "NormalKillHover"},
        {true, false, true, "NormalHover", "FocusHover"},
        {true, false, false, "Focus", "FocusKillHover"},
        {true, true, true, "Pressed", "Pressed"},
        {true, true, false, "Focus", "KillPressed"},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.asked);
        button->setFocused(step.focused);
        button->setPressed(step.pressed);
        // Setting the opposite value first makes the second call a real change, so a state is
        // always replayed with the final hover value.
        button->setHovered(!step.hovered);
        button->setHovered(step.hovered);
        auto* current = static_cast<FakeState*>(face->getCurrentState());
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->getName(), NameId(step.playedState));
        EXPECT_EQ(current->startedName, NameId(step.asked));
    }
}

// ---- Focus ----

TEST(ControlNode, FocusClimbsToTheSceneAndUnfocusesTheOthers)
{
    Screen s;
    ControlNode* other = makeControl(s.scene.get(), "other");
    ControlNode* panel = makeControl(s.scene.get(), "panel");
    ControlNode* first = makeControl(panel, "first");
    ControlNode* second = makeControl(panel, "second");

    // Focusing a child also focuses the scene and records other as its focused child.
    other->setFocused(true);
    EXPECT_TRUE(s.scene->isFocused());
    EXPECT_EQ(s.scene->getFocusedChild(), other);
    // Focusing first moves the scene's focus to panel, which unfocuses other.
    first->setFocused(true);
    // Posts from the setup are discarded.
    s.manager.posted.clear();

    // Switching within panel unfocuses first but keeps panel focused; only ControlFocusedEvent
    // (61) is taken for second.
    second->setFocused(true);
    EXPECT_TRUE(second->isFocused());
    EXPECT_FALSE(first->isFocused());
    EXPECT_TRUE(panel->isFocused());
    EXPECT_EQ(panel->getFocusedChild(), second);
    EXPECT_EQ(s.scene->getFocusedChild(), panel);
    // other lost the focus when panel took it; panel kept it for second.
    EXPECT_FALSE(other->isFocused());
    EXPECT_EQ(s.takePosted(second), (Ids{61}));

    // Keyboard events reach only the focused controls.
    EXPECT_NE(second->getCategoryMask() & EventCategory::Keyboard, 0u);
    EXPECT_EQ(first->getCategoryMask() & EventCategory::Keyboard, 0u);
    EXPECT_EQ(first->getCategoryMask(), ControlNode::kCategoryMask);

    // A control losing the focus leaves its descendants theirs.
    panel->setFocused(false);
    EXPECT_TRUE(second->isFocused());
    EXPECT_EQ(s.takePosted(panel), (Ids{63}));
}

TEST(ControlNode, FocusIsRefusedWithoutWantFocus)
{
    Screen s;
    ControlNode* button = makeControl(s.scene.get(), "button");
    Frame* face = makeFrame(button, "face");
    FakeState* normal = addFakeState(*face, "Normal");
    button->setWantFocus(false);
    s.manager.posted.clear();

    // A refusal has no side effects at all: no posts, no state started, no keyboard category, and
    // the scene stays unfocused.
    button->setFocused(true);
    EXPECT_FALSE(button->isFocused());
    EXPECT_FALSE(s.scene->isFocused());
    EXPECT_TRUE(s.manager.posted.empty());
    EXPECT_EQ(normal->startCount, 0);
    EXPECT_EQ(button->getCategoryMask() & EventCategory::Keyboard, 0u);
}

TEST(ControlNode, FocusGoesToTheDefaultChildOrTheLastControl)
{
    Screen s;
    ControlNode* panel = makeControl(s.scene.get(), "panel");
    ControlNode* first = makeControl(panel, "first");
    ControlNode* second = makeControl(panel, "second");
    test::makeChild(panel, "plain");

    // The default focus name is looked up among panel's children when panel is focused.
    panel->setDefaultFocusName(NameId("first"));
    panel->setFocused(true);
    EXPECT_TRUE(first->isFocused());
    EXPECT_FALSE(second->isFocused());
    EXPECT_EQ(panel->getFocusedChild(), first);

    // Without a default the last child is asked first: the plain node
    // passes, second takes it.
    RefPtr<ControlNode> box = makeRef<ControlNode>(ContentKey(), nullptr, nullptr);
    ControlNode* a = makeControl(box.get(), "a");
    ControlNode* b = makeControl(box.get(), "b");
    test::makeChild(box.get(), "plain");
    box->setFocused(true);
    EXPECT_TRUE(b->isFocused());
    EXPECT_FALSE(a->isFocused());

    // A last control that refuses still ends the walk.
    RefPtr<ControlNode> strict = makeRef<ControlNode>(ContentKey(), nullptr, nullptr);
    ControlNode* willing = makeControl(strict.get(), "willing");
    ControlNode* refusing = makeControl(strict.get(), "refusing");
    refusing->setWantFocus(false);
    strict->setFocused(true);
    EXPECT_FALSE(willing->isFocused());
    EXPECT_FALSE(refusing->isFocused());
    EXPECT_EQ(strict->getFocusedChild(), nullptr);
}

TEST(ControlNode, FocusedChildIsForgottenWhenItDies)
{
    Screen s;
    ControlNode* button = makeControl(s.scene.get(), "button");
    button->setFocused(true);
    ASSERT_EQ(s.scene->getFocusedChild(), button);
    s.manager.posted.clear();
    // Removal clears the scene's focused child, so no pointer to the removed button remains.
    s.scene->removeChild(button);
    EXPECT_EQ(s.scene->getFocusedChild(), nullptr);
}

TEST(ControlNode, ArrowKeysMoveTheFocusToANamedSibling)
{
    Screen s;
    ControlNode* left = makeControl(s.scene.get(), "left");
    ControlNode* right = makeControl(s.scene.get(), "right");
    ControlNode* shy = makeControl(s.scene.get(), "shy");
    test::makeChild(s.scene.get(), "plain");
    shy->setWantFocus(false);
    // left names a sibling for each arrow: right, a control that refuses focus, a plain node, and
    // a missing name.
    left->setNavRightName(NameId("right"));
    left->setNavDownName(NameId("shy"));
    left->setNavUpName(NameId("plain"));
    left->setNavLeftName(NameId("missing"));
    right->setNavLeftName(NameId("left"));
    left->setFocused(true);

    struct Case
    {
        u32 key;
        bool handled;
    };
    // Not handled: no such name, a node that is no control, a control that
    // does not want focus, no name at all, not an arrow key.
    for (const Case& c : {Case{37, false}, Case{38, false}, Case{40, false}, Case{13, false}}) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(s.key(c.key), c.handled);
        EXPECT_TRUE(left->isFocused());
    }

    // 39 uses left's NavRight name, so the focus moves to right, and the scene's focused child
    // follows.
    EXPECT_TRUE(s.key(39));
    EXPECT_TRUE(right->isFocused());
    EXPECT_FALSE(left->isFocused());
    EXPECT_EQ(s.scene->getFocusedChild(), right);

    // right has no NavRight name, so 39 is unhandled. Its NavLeft name, used by 37, leads back to
    // left.
    EXPECT_FALSE(s.key(39));
    EXPECT_TRUE(s.key(37));
    EXPECT_TRUE(left->isFocused());

    // Only key-down events navigate; a key-up for the same code is unhandled.
    KeyUpEvent up(0, 39);
    EXPECT_FALSE(s.scene->dispatch(EventRoute::BroadcastChildrenFirst, &up));
}

TEST(ControlNode, ArrowKeysAreSeenOnlyAlongTheFocusedPath)
{
    Screen s;
    ControlNode* a = makeControl(s.scene.get(), "a");
    ControlNode* b = makeControl(s.scene.get(), "b");
    EventRecorder aSeen;
    EventRecorder bSeen;
    a->addPreListener(&aSeen);
    b->addPreListener(&bSeen);
    // Setup lines are cleared, so only the key's routing is recorded.
    a->setFocused(true);
    aSeen.lines.clear();
    bSeen.lines.clear();

    s.key(39);
    // Only the focused control logs the key event, as its type id; the unfocused b sees nothing.
    EXPECT_EQ(aSeen.lines, (Lines{"37"}));
    EXPECT_TRUE(bSeen.lines.empty());
}

// ---- Routing ----

TEST(ControlNode, InputStopsAtAnInvisibleUnhittableOrDisabledControl)
{
    struct Case
    {
        const char* what;
        void (*block)(ControlNode*);
    };
    const Case cases[] = {
        {"invisible", [](ControlNode* c) { c->setVisible(false); }},
        {"unhittable", [](ControlNode* c) { c->setCanBeHit(false); }},
        {"disabled", [](ControlNode* c) { c->setEnabled(false); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RefPtr<ControlNode> outer = makeRef<ControlNode>(ContentKey(), nullptr, nullptr);
        ControlNode* inner = makeControl(outer.get(), "inner");
        EventRecorder innerSeen(true);
        inner->addPreListener(&innerSeen);

        // The move is input and the dictionary change is not. Both reach inner while outer is
        // open.
        MouseMoveEvent move(1, 1);
        DictionaryChangedEvent dictionary;
        EXPECT_TRUE(outer->routeToChildren(EventRoute::Direct, &move));
        EXPECT_TRUE(outer->routeToChildren(EventRoute::Direct, &dictionary));
        innerSeen.lines.clear();

        // Once blocked, outer stops routing input to inner but still forwards the dictionary
        // change, logged as "44".
        c.block(outer.get());
        EXPECT_FALSE(outer->routeToChildren(EventRoute::Direct, &move));
        EXPECT_TRUE(innerSeen.lines.empty());
        EXPECT_TRUE(outer->routeToChildren(EventRoute::Direct, &dictionary));
        EXPECT_EQ(innerSeen.lines, (Lines{"44"}));
    }
}

// ---- Visual states ----

TEST(ControlNode, FallbackTable)
{
    // Each lookup gives one step. For example, FocusDisable gives NormalDisable, and only a second
    // lookup reaches Normal.
    const std::pair<const char*, const char*> table[] = {
        {"Focus", "Normal"},          {"KillFocus", "Normal"},        {"NormalDisable", "Normal"},
        {"FocusDisable", "NormalDisable"}, {"Pressed", "Focus"},      {"KillPressed", "Focus"},
        {"Press", "Focus"},           {"NormalKillHover", "Normal"},  {"FocusHover", "NormalHover"},
        {"FocusKillHover", "Focus"},  {"Normal", ""},                 {"NormalHover", ""},
        {"Other", ""},
    };
    for (const auto& [state, fallback] : table)
        EXPECT_EQ(ControlNode::getFallbackState(NameId(state)), NameId(fallback)) << state;
    // An empty name has an empty fallback, like any name not in the table.
    EXPECT_TRUE(ControlNode::getFallbackState(NameId()).isEmpty());
}

TEST(ControlNode, FocusDisablePlaysNormalOnChildrenThatHaveOnlyNormal)
{
    Screen s;
    ControlNode* button = makeControl(s.scene.get(), "button");
    Frame* face = makeFrame(button, "face");
    FakeState* normal = addFakeState(*face, "Normal");
    // Focusing started Normal through the Focus fallback, so the count is reset before the check.
    button->setFocused(true);
    normal->startCount = 0;

    // Disabling a focused control asks for FocusDisable. The face has only Normal, so the fallback
    // is followed two steps: FocusDisable, NormalDisable, Normal.
    button->setEnabled(false);
    EXPECT_EQ(face->getCurrentState(), normal);
    EXPECT_EQ(normal->startCount, 1);
    EXPECT_EQ(normal->startedName, NameId("FocusDisable"));
}

TEST(ControlNode, FocusStatesWaitForPressAndClick)
{
    Screen s;
    ControlNode* button = makeControl(s.scene.get(), "button");
    Frame* face = makeFrame(button, "face");
    FakeState* focus = addFakeState(*face, "Focus");
    FakeState* killFocus = addFakeState(*face, "KillFocus");
    FakeState* hover = addFakeState(*face, "FocusHover");

    button->setFocused(true);
    EXPECT_EQ(face->getCurrentState(), focus);
    button->setFocused(false);
    EXPECT_EQ(face->getCurrentState(), killFocus);

    button->setHovered(true);
    // Focus while hovered plays FocusHover.
    button->setFocused(true);
    EXPECT_EQ(face->getCurrentState(), hover);

    button->setFocused(false);
    // While pressed, focus changes start no state at all, so the summed counts do not change.
    button->setPressed(true);
    const s32 starts = focus->startCount + killFocus->startCount + hover->startCount;
    button->setFocused(true);
    EXPECT_EQ(focus->startCount + killFocus->startCount + hover->startCount, starts);
}

// ---- States on children with a template root ----

struct TemplatedScreen : Screen
{
    TemplatedScreen()
    {
        // adopt takes over the creation reference instead of adding one.
        templates = RefPtr<TestTemplates>::adopt(new TestTemplates);
        // The manager now offers this collection, which controls under the scene use to apply
        // templates.
        manager.templateCollection = templates.get();
        BaseNode* look = templates->add("Look");
        // The template's bounds, 40 by 30, are copied to the template root when it is applied.
        look->setBounds(vector3d(40, 30, 0));
        Frame* frame = makeFrame(look, "frame", 0, 0, 40, 30);
        addFakeState(*frame, "Press");
        addFakeState(*frame, "Normal");
        // Empty has no children, for testing a template root that has no states to wait for.
        templates->add("Empty");
    }

    RefPtr<TestTemplates> templates;
};

TEST(ControlNode, TemplateRootCountsAsOneChild)
{
    TemplatedScreen s;
    ControlNode* button = makeControl(s.scene.get(), "button");
    FakeState* a = addFakeState(*makeFrame(button, "a"), "Press");
    FakeState* b = addFakeState(*makeFrame(button, "b"), "Press");
    button->setTemplateName(NameId("Look"));
    ControlNode* root = button->getTemplateRoot();
    ASSERT_NE(root, nullptr);
    // The root holds one child, a copy of Look's frame, whose "Press" state is used below.
    ASSERT_EQ(root->getChildren().size(), 1u);
    auto* part = static_cast<FakeState*>(root->getChildren()[0]->findState(NameId("Press")));
    ASSERT_NE(part, nullptr);

    EventRecorder seen;
    button->addPreListener(&seen);
    // Only the reports about "Press" matter here (stopping the running
    // "Normal" of the template part reports that one finished too).
    auto pressLines = [&seen] {
        Lines lines;
        for (const std::string& line : seen.lines)
            if (line.size() > 6 && line.compare(line.size() - 6, 6, " Press") == 0)
                lines.push_back(line);
        return lines;
    };
    EXPECT_TRUE(button->click());
    // Only the button's own start of "Press" is logged on the button; part, a and b each start
    // their own "Press".
    EXPECT_EQ(pressLines(), (Lines{"82 button Press"}));
    EXPECT_EQ(part->startCount, 1);
    // The template root gets no state of its own.
    EXPECT_EQ(root->getCurrentState(), nullptr);

    // The click stays pending while any child, or the root's child, still plays "Press"; b
    // finishes last.
    a->finish();
    part->finish();
    EXPECT_TRUE(button->isClickPending());
    b->finish();
    EXPECT_FALSE(button->isClickPending());
    // The template root (it has no name) reports that its children are done,
    // which the button counts as the root's own NodeStateFinishedEvent.
    EXPECT_EQ(pressLines(), (Lines{"82 button Press", "80 a Press", "84  Press", "80  Press", "80 b Press", "84 button Press"}));
    EXPECT_EQ(s.takePosted(button), (Ids{65, 67}));
}

TEST(ControlNode, EmptyTemplateRootCompletesAtOnce)
{
    TemplatedScreen s;
    ControlNode* button = makeControl(s.scene.get(), "button");
    button->setTemplateName(NameId("Empty"));
    ASSERT_NE(button->getTemplateRoot(), nullptr);
    EXPECT_TRUE(button->getTemplateRoot()->getChildren().empty());

    EventRecorder seen;
    button->addPreListener(&seen);
    EXPECT_TRUE(button->click());
    // Only the first two lines are checked: the start and the immediate finish of "Press" on the
    // button.
    ASSERT_GE(seen.lines.size(), 2u);
    EXPECT_EQ(seen.lines[0], "82 button Press");
    EXPECT_EQ(seen.lines[1], "84 button Press");
    EXPECT_FALSE(button->isClickPending());
    EXPECT_EQ(s.takePosted(button), (Ids{65, 67}));
}

// ---- Templates ----

TEST(ControlNode, NoTemplateRootWithoutManagerOrCollection)
{
    RefPtr<ControlNode> loose = makeRef<ControlNode>(ContentKey(), nullptr, nullptr);
    // A loose control has no manager, so the name alone creates no root.
    loose->setTemplateName(NameId("Look"));
    EXPECT_EQ(loose->getTemplateRoot(), nullptr);

    Screen s;
    ControlNode* button = makeControl(s.scene.get(), "button");
    // This manager has no template collection, so no root is built either.
    button->setTemplateName(NameId("Look"));
    EXPECT_EQ(button->getTemplateRoot(), nullptr);
    // Without a template root the control itself cannot be hit, only its children.
    EXPECT_FALSE(button->hitTest(vector2d(10, 10)));
    EXPECT_EQ(button->findNodeAt(vector2d(10, 10)), nullptr);
    Frame* face = makeFrame(button, "face");
    s.layout();
    // After layout the face, at the origin and 100 by 100, is what the control finds at (10, 10).
    EXPECT_EQ(button->findNodeAt(vector2d(10, 10)), face);
}

TEST(ControlNode, ApplyTemplateBuildsAHiddenRoot)
{
    TemplatedScreen s;
    ControlNode* button = makeControl(s.scene.get(), "button");
    button->setPosition(vector3d(100, 0, 0));
    // The face is placed at (0, 100) relative to the button, which sits at x 100.
    Frame* face = makeFrame(button, "face", 0, 100);
    button->setTemplateName(NameId("Look"));

    ControlNode* root = button->getTemplateRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->getParent(), button);
    EXPECT_TRUE(root->isNotInChildList());
    // The root is not counted among the children, so the list holds only the face.
    EXPECT_EQ(button->getChildren().size(), 1u);
    EXPECT_EQ(root->getSceneManager(), &s.manager);
    EXPECT_EQ(root->getScene(), s.scene.get());
    EXPECT_EQ(root->getContentKey().getGroupName(), stringw(u"TemplateRoot"));
    EXPECT_EQ(root->getBounds(), vector3d(40, 30, 0));
    ASSERT_EQ(root->getChildren().size(), 1u);
    EXPECT_EQ(root->getChildren()[0]->getName(), NameId("frame"));
    // The template itself is untouched and not shared.
    BaseNode* original = s.templates->findTemplate(NameId("Look"))->getChildren()[0];
    EXPECT_NE(root->getChildren()[0], original);

    // The root's transform follows the control; hits go through the root.
    s.layout();
    // m[12] is the x translation. The root and its child take the button's 100 because the root is
    // placed at the control's origin.
    EXPECT_FLOAT_EQ(root->getAbsoluteTransform().m[12], 100.0f);
    EXPECT_FLOAT_EQ(root->getChildren()[0]->getAbsoluteTransform().m[12], 100.0f);
    // (110, 10) falls inside the root's 40 by 30 area at x 100..140, so the button is hit. (10,
    // 10) lies left of it.
    EXPECT_TRUE(button->hitTest(vector2d(110, 10)));
    EXPECT_FALSE(button->hitTest(vector2d(10, 10)));
    EXPECT_EQ(s.scene->findNodeAt(vector2d(110, 10)), button);
    // (110, 110) is inside the face, which spans x 100..200 and y 100..200, so the face is found
    // instead of the button.
    EXPECT_EQ(s.scene->findNodeAt(vector2d(110, 110)), face);
    // setCanBeHit(false) also turns off hits through the root.
    button->setCanBeHit(false);
    EXPECT_FALSE(button->hitTest(vector2d(110, 10)));
    button->setCanBeHit(true);

    // Render items: the root's before the children's.
    RenderQueue queue;
    // The button adds no item of its own here; the root's frame comes first, then the face.
    button->collectRenderItems(queue);
    ASSERT_EQ(queue.size(), 2u);
    EXPECT_EQ(queue[0].node, root->getChildren()[0]);
    EXPECT_EQ(queue[1].node, face);

    // A clipping control with a template root (or children) is one item.
    button->removeChild(face);
    // With clipping on, the button emits one item for itself instead of its subtree.
    button->setChildrenClipped(true);
    queue.clear();
    button->collectRenderItems(queue);
    ASSERT_EQ(queue.size(), 1u);
    EXPECT_EQ(queue[0].node, button);

    // Changing the name rebuilds the same root; -1 leaves it empty.
    button->setTemplateName(NameId());
    // An empty name keeps the same root object but leaves it with no children.
    EXPECT_EQ(button->getTemplateRoot(), root);
    EXPECT_TRUE(root->getChildren().empty());
}

TEST(ControlNode, TemplateIsReappliedOnSceneAndTemplateEvents)
{
    TemplatedScreen s;
    ControlNode* button = makeControl(s.scene.get(), "button");
    button->setTemplateName(NameId("Look"));
    const s32 before = s.templates->instantiations;

    SceneAttachedEvent attached(&s.manager);
    // onEvent reports the event unhandled, yet each of these events applies the template again,
    // raising the count by one.
    EXPECT_FALSE(button->onEvent(&attached));
    EXPECT_EQ(s.templates->instantiations, before + 1);
    ObjectTemplateEvent changed(s.templates.get());
    EXPECT_FALSE(button->onEvent(&changed));
    EXPECT_EQ(s.templates->instantiations, before + 2);
}

TEST(ControlNode, NestedControlsInATemplateApplyTheirOwnTemplates)
{
    TemplatedScreen s;
    BaseNode* outer = s.templates->add("Outer");
    ControlNode* nested = makeControl(outer, "nested");
    nested->setTemplateName(NameId("Look"));
    // Inside the collection, which has no manager, the nested control gets no root yet.
    ASSERT_EQ(nested->getTemplateRoot(), nullptr); // the collection has no manager

    ControlNode* button = makeControl(s.scene.get(), "button");
    button->setTemplateName(NameId("Outer"));
    // Once copied into a scene-attached root, the nested control applies "Look" itself.
    ControlNode* copy = asControlNode(button->getTemplateRoot()->findChild(NameId("nested"), 1));
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy->getTemplateRoot(), nullptr);
    EXPECT_EQ(copy->getTemplateRoot()->getChildren().size(), 1u);
}

TEST(ControlNode, DictionaryChangeReachesTheTemplateRootsChildren)
{
    TemplatedScreen s;
    ControlNode* button = makeControl(s.scene.get(), "button");
    button->setTemplateName(NameId("Look"));
    BaseNode* part = button->getTemplateRoot()->getChildren()[0];
    EventRecorder seen;
    part->addPreListener(&seen);

    DictionaryChangedEvent changed;
    // The control reports the event unhandled, but forwards it to its template root's children;
    // part logs "44".
    EXPECT_FALSE(button->onEvent(&changed));
    EXPECT_EQ(seen.lines, (Lines{"44"}));
}

TEST(ControlNode, StopChildrenStatesIncludesTheTemplateRootsChildren)
{
    TemplatedScreen s;
    ControlNode* button = makeControl(s.scene.get(), "button");
    FakeState* own = addFakeState(*makeFrame(button, "own"), "Press");
    button->setTemplateName(NameId("Look"));
    BaseNode* part = button->getTemplateRoot()->getChildren()[0];
    // The click starts "Press" on the own frame and on the template part.
    button->click();
    auto* partPress = static_cast<FakeState*>(part->getCurrentState());
    ASSERT_NE(partPress, nullptr);

    // Stopping reaches both the listed child and the root's child, each stopped exactly once.
    button->stopChildrenStates(true);
    EXPECT_EQ(button->getChildren()[0]->getCurrentState(), nullptr);
    EXPECT_EQ(own->stopCount, 1);
    EXPECT_EQ(partPress->stopCount, 1);
    EXPECT_FALSE(partPress->running);
    // Stopped states count as finished: the click is complete.
    EXPECT_FALSE(button->isClickPending());
}

TEST(ControlNode, CloneCopiesSettingsAndTemplateRootButNotInteraction)
{
    TemplatedScreen s;
    ControlNode* button = makeControl(s.scene.get(), "button");
    makeFrame(button, "face");
    button->setTemplateName(NameId("Look"));
    button->setPressMode(PressMode::ReleaseOnly);
    button->setWantFocus(false);
    button->setFocusOnHover(true);
    button->setHoverTrack(false);
    button->setNavLeftName(NameId("l"));
    button->setDefaultFocusName(NameId("face"));
    // Interaction flags are set here so the clone can be seen to drop them.
    button->setHovered(true);
    button->setPressed(true);
    button->setEnabled(false);

    // With no parent or manager the clone is loose, and adopt takes its only reference.
    RefPtr<BaseNode> cloned = RefPtr<BaseNode>::adopt(button->clone(nullptr, nullptr));
    ControlNode* copy = asControlNode(cloned.get());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getClassName(), stringw(u"ControlNode"));
    EXPECT_EQ(copy->getPressMode(), PressMode::ReleaseOnly);
    EXPECT_FALSE(copy->getWantFocus());
    EXPECT_TRUE(copy->isFocusOnHover());
    EXPECT_FALSE(copy->isHoverTrack());
    EXPECT_FALSE(copy->isEnabled());
    EXPECT_EQ(copy->getNavLeftName(), NameId("l"));
    EXPECT_EQ(copy->getDefaultFocusName(), NameId("face"));
    EXPECT_EQ(copy->getTemplateName(), NameId("Look"));
    // Hovered, pressed and focused are not copied, while every setting above is.
    EXPECT_FALSE(copy->isHovered());
    EXPECT_FALSE(copy->isPressed());
    EXPECT_FALSE(copy->isFocused());

    // One child in the list; the template root copied, not shared.
    ASSERT_EQ(copy->getChildren().size(), 1u);
    ControlNode* root = copy->getTemplateRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_NE(root, button->getTemplateRoot());
    EXPECT_EQ(root->getParent(), copy);
    EXPECT_TRUE(root->isNotInChildList());
    ASSERT_EQ(root->getChildren().size(), 1u);
    EXPECT_NE(root->getChildren()[0], button->getTemplateRoot()->getChildren()[0]);
    // The copied part keeps its "Press" state.
    EXPECT_NE(root->getChildren()[0]->findState(NameId("Press")), nullptr);

    // Copying a control without a template root drops the own one.
    RefPtr<ControlNode> bare = makeRef<ControlNode>(ContentKey(), nullptr, nullptr);
    // Copying from a control without a root removes the copy's root.
    copy->copyValuesFrom(bare.get(), nullptr);
    EXPECT_EQ(copy->getTemplateRoot(), nullptr);
}

TEST(ControlNode, ATemplateRootThatOutlivesItsControlHasNoParent)
{
    TemplatedScreen s;
    // The Hot template holds a control, so hovering it reaches the template root.
    makeControl(s.templates->add("Hot"), "part");
    ControlNode* button = makeControl(s.scene.get(), "button");
    button->setTemplateName(NameId("Hot"));
    ControlNode* root = button->getTemplateRoot();
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->getChildren().size(), 1u);

    // Hovering a control part makes the root hovered too, and the root posts
    // its notice to itself: the queue now holds the root.
    asControlNode(root->getChildren()[0])->setHovered(true);
    EXPECT_TRUE(root->isHovered());
    ASSERT_FALSE(s.manager.posted.empty());

    // The control dies before the queue is drained (its own notices dropped).
    EXPECT_FALSE(s.takePosted(button).empty());
    // The RefPtr keeps the root alive after the button is removed.
    RefPtr<ControlNode> held(root);
    // Removing the button detaches its root: no parent and no manager remain.
    s.scene->removeChild(button);
    EXPECT_EQ(held->getParent(), nullptr);
    EXPECT_EQ(held->getSceneManager(), nullptr);
    // Delivering the root's notices bubbles no further than the root.
    s.manager.deliver();

    // A root dropped because the control copies another one is let go too.
    ControlNode* other = makeControl(s.scene.get(), "other");
    other->setTemplateName(NameId("Look"));
    // The RefPtr keeps the root reachable after copyValuesFrom drops it from the control.
    RefPtr<ControlNode> dropped(other->getTemplateRoot());
    ASSERT_NE(dropped, nullptr);
    RefPtr<ControlNode> bare = makeRef<ControlNode>(ContentKey(), nullptr, nullptr);
    other->copyValuesFrom(bare.get(), nullptr);
    EXPECT_EQ(other->getTemplateRoot(), nullptr);
    // The dropped root is detached from other just as a root is when its control dies.
    EXPECT_EQ(dropped->getParent(), nullptr);
}

} // namespace
} // namespace qe
