/*
 * Tests the event type system and the listener dispatch built on it. Device events are created
 * through a table of factories and checked for type id, category bit, the kind ids isKindOf
 * accepts, one shared class-name string per class, and the exact type check in eventCast. Game
 * events are declared with EventImpl over GameEvent ids. IEventListener::dispatch is tested phase
 * by phase with a listener that logs its three hooks. Message maps are tested through MapListener
 * and DerivedMapListener: each static table is built by makeEventTable from its base class's
 * table, and pre- and post-listeners run around the mapped handler.
 */
#include "engine/core/events/DeviceEvents.h"
#include "engine/core/events/Event.h"
#include "engine/core/events/EventListener.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace qe {
namespace {

using Log = std::vector<std::string>;

// Text and number joined by appending (GCC 12 warns falsely on "text" + std::string at -O3).
std::string numbered(const std::string& text, u64 number)
{
    std::string joined = text;
    joined += std::to_string(number);
    return joined;
}

// ---------------------------------------------------------------- events

TEST(Event, CategoryBitsKindsAndRoutes)
{
    // Categories are single bits so they can be OR-ed into masks; setCategoryMask(System | Mouse)
    // below gives 10. Kinds and routes are plain numbers.
    EXPECT_EQ(EventCategory::Driver, 1u);
    EXPECT_EQ(EventCategory::System, 2u);
    EXPECT_EQ(EventCategory::Keyboard, 4u);
    EXPECT_EQ(EventCategory::Mouse, 8u);
    EXPECT_EQ(EventCategory::Node, 32u);
    EXPECT_EQ(EventCategory::Sound, 64u);
    EXPECT_EQ(EventCategory::Game, 4096u);
    EXPECT_EQ(EventKind::Input, 3u);
    EXPECT_EQ(EventKind::Keyboard, 4u);
    EXPECT_EQ(EventKind::Mouse, 5u);
    EXPECT_EQ(EventRoute::Direct, 0u);
    EXPECT_EQ(EventRoute::Tunnel, 4u);
}

// Each row describes one device event class: a factory, its type id, its category bit, and the
// extra kind ids it must accept.
struct DeviceEventCase
{
    // Returns a heap event that holds one reference, which the test releases.
    Event* (*make)();
    u32 typeId;
    u32 category;
    std::set<u32> kinds; // besides the own id and 0
};

template <typename T>
Event* makeEvent()
{
    return new T;
}

const std::vector<DeviceEventCase>& deviceEventCases()
{
    // Type ids run from 11 to 38 with gaps. Driver events accept kind 1 and system events kind 2.
    // Mouse events accept Input (3) and Mouse (5). Key events accept Input (3) and Keyboard (4).
    static const std::vector<DeviceEventCase> cases = {
        {makeEvent<VideoDriverRemovedEvent>, 11, 1, {1}},
        {makeEvent<VideoDriverCreatedEvent>, 12, 1, {1}},
        {makeEvent<AudioDriverRemovedEvent>, 13, 1, {1}},
        {makeEvent<AudioDriverCreatedEvent>, 14, 1, {1}},
        {makeEvent<DisplayChangedEvent>, 15, 1, {1}},
        {makeEvent<WindowResizedEvent>, 16, 1, {1}},
        {makeEvent<UpdateEvent>, 19, 2, {2}},
        {makeEvent<RenderEvent>, 20, 2, {2}},
        {makeEvent<WindowFocusEvent>, 22, 2, {2}},
        {makeEvent<AppActivateEvent>, 23, 2, {2}},
        {makeEvent<CEventSystemFlowCloseRequest>, 24, 2, {2}},
        {makeEvent<WindowDestroyedEvent>, 25, 2, {2}},
        {makeEvent<MouseMoveEvent>, 26, 8, {3, 5}},
        {makeEvent<MouseLeftDownEvent>, 27, 8, {3, 5}},
        {makeEvent<MouseRightDownEvent>, 28, 8, {3, 5}},
        {makeEvent<MouseMiddleDownEvent>, 29, 8, {3, 5}},
        {makeEvent<MouseLeftUpEvent>, 30, 8, {3, 5}},
        {makeEvent<MouseRightUpEvent>, 31, 8, {3, 5}},
        {makeEvent<MouseMiddleUpEvent>, 32, 8, {3, 5}},
        {makeEvent<MouseWheelEvent>, 36, 8, {3, 5}},
        {makeEvent<KeyDownEvent>, 37, 4, {3, 4}},
        {makeEvent<KeyUpEvent>, 38, 4, {3, 4}},
    };
    return cases;
}

TEST(DeviceEvents, TypeIdCategoryAndIsKindOf)
{
    for (const DeviceEventCase& c : deviceEventCases()) {
        SCOPED_TRACE(c.typeId);
        Event* event = c.make();
        // A new event starts with one reference, so the single release at the end of the loop
        // frees it.
        EXPECT_EQ(event->getReferenceCount(), 1);
        EXPECT_EQ(event->getTypeId(), c.typeId);
        EXPECT_EQ(event->getCategoryMask(), c.category);
        // Every id a receiver might ask about: all kinds, all device ids, node and game kinds.
        for (u32 id = 0; id <= 40; ++id) {
            // Every event accepts id 0 as well as its own type id and the row's kinds. Any other
            // id up to 40 must be refused.
            const bool expected = id == 0 || id == c.typeId || c.kinds.count(id) > 0;
            EXPECT_EQ(event->isKindOf(id), expected) << "id " << id;
        }
        // A device event must refuse the game kind, and also the id offset by it, which is 4107
        // for type 11.
        EXPECT_FALSE(event->isKindOf(EventKind::Game));
        EXPECT_FALSE(event->isKindOf(c.typeId + EventKind::Game));
        event->release();
    }
}

TEST(DeviceEvents, ClassNameIsOneStringPerClass)
{
    // Collects the address of each class's name string. Ending with one distinct address per row
    // proves that no two classes share one.
    std::set<const stringw*> names;
    for (const DeviceEventCase& c : deviceEventCases()) {
        Event* first = c.make();
        Event* second = c.make();
        // Every class compares equal to the same text, so identity is checked by address, not by
        // content.
        EXPECT_TRUE(first->getClassName() == "#thisClassName") << c.typeId;
        // Two instances of one class return the same object, not equal copies.
        EXPECT_EQ(&first->getClassName(), &second->getClassName()) << c.typeId;
        names.insert(&first->getClassName());
        first->release();
        second->release();
    }
    EXPECT_EQ(names.size(), deviceEventCases().size());
}

TEST(DeviceEvents, FamiliesShareTheirPayload)
{
    // The constructor's x, y and flags land in the MouseButtonEvent base, so a handler can read
    // any button event through that base.
    MouseRightUpEvent up(12, -7, 3);
    MouseButtonEvent& button = up;
    EXPECT_EQ(button.x, 12);
    EXPECT_EQ(button.y, -7);
    EXPECT_EQ(button.flags, 3u);

    // The arguments are the character, the key code, then four booleans, read back here as shift,
    // control, extraModifier and alt.
    KeyUpEvent key(u'a', 0x41, true, false, false, true);
    const KeyEvent& keyEvent = key;
    EXPECT_EQ(keyEvent.character, u'a');
    EXPECT_EQ(keyEvent.keyCode, 0x41u);
    EXPECT_TRUE(keyEvent.shift);
    EXPECT_FALSE(keyEvent.control);
    EXPECT_FALSE(keyEvent.extraModifier);
    EXPECT_TRUE(keyEvent.alt);

    // A default-constructed key event has a zero character and key code.
    const KeyDownEvent blank;
    EXPECT_EQ(blank.character, 0);
    EXPECT_EQ(blank.keyCode, 0u);

    MouseWheelEvent wheel(1, 2, -1.5f);
    // reserved stays zero and delta keeps the fractional value. x and y sit in the MouseEvent
    // base.
    EXPECT_EQ(wheel.reserved, 0.0f);
    EXPECT_EQ(wheel.delta, -1.5f);
    MouseEvent& mouse = wheel;
    EXPECT_EQ(mouse.x, 1);
    EXPECT_EQ(mouse.y, 2);

    EXPECT_EQ(UpdateEvent(16).elapsed, 16u);
    EXPECT_EQ(MouseMoveEvent().flags, 0u);
}

TEST(DeviceEvents, EventCastChecksTheTypeId)
{
    UpdateEvent update(5);
    KeyDownEvent key;
    Event* asEvent = &update;
    // eventCast returns the pointer only when the event's type id equals the target class's. It
    // returns nullptr on a mismatch or a null input, and the const overload keeps constness.
    EXPECT_EQ(eventCast<UpdateEvent>(asEvent), &update);
    EXPECT_EQ(eventCast<RenderEvent>(asEvent), nullptr);
    EXPECT_EQ(eventCast<KeyUpEvent>(static_cast<Event*>(&key)), nullptr);
    EXPECT_EQ(eventCast<UpdateEvent>(static_cast<Event*>(nullptr)), nullptr);
    const Event* constEvent = &key;
    EXPECT_EQ(eventCast<KeyDownEvent>(constEvent), &key);
}

class TestGameEvent : public EventImpl<4100, GameEvent>
{
public:
    s32 value = 0;
};

// The first game event's type id is the game kind id, which every game event answers.
class FirstGameEvent : public EventImpl<EventKind::Game, GameEvent>
{
};

TEST(DeviceEvents, EventCastToAClassWhoseIdIsAKindIdChecksTheTypeId)
{
    FirstGameEvent first;
    TestGameEvent other;
    // other accepts FirstGameEvent's id as a kind, because that id is the game kind. eventCast
    // must still compare type ids exactly and refuse it, through both the non-const and const
    // overloads.
    EXPECT_TRUE(other.isKindOf(FirstGameEvent::kTypeId));
    EXPECT_EQ(eventCast<FirstGameEvent>(static_cast<Event*>(&other)), nullptr);
    EXPECT_EQ(eventCast<FirstGameEvent>(static_cast<const Event*>(&other)), nullptr);
    EXPECT_EQ(eventCast<FirstGameEvent>(static_cast<Event*>(&first)), &first);
    EXPECT_EQ(eventCast<TestGameEvent>(static_cast<Event*>(&first)), nullptr);
}

TEST(Event, GameEventsAnswerTheGameKind)
{
    TestGameEvent event;
    // GameEvent supplies the Game category. isKindOf accepts the event's own id, the game kind and
    // 0, and refuses Input and the neighbouring id 4101.
    EXPECT_EQ(event.getTypeId(), 4100u);
    EXPECT_EQ(event.getCategoryMask(), EventCategory::Game);
    EXPECT_TRUE(event.isKindOf(4100));
    EXPECT_TRUE(event.isKindOf(EventKind::Game));
    EXPECT_TRUE(event.isKindOf(0));
    EXPECT_FALSE(event.isKindOf(EventKind::Input));
    EXPECT_FALSE(event.isKindOf(4101));
    // Game events share the class-name text of the device events.
    EXPECT_TRUE(event.getClassName() == "#thisClassName");
}

// ---------------------------------------------------------------- dispatch

// Records which of its three operations ran, each answering a set result.
class PhaseListener : public IEventListener
{
public:
    bool onEvent(Event*) override
    {
        log.push_back("on");
        return onResult;
    }

    // Both routing hooks log their name with the phase number, so each expected call list shows
    // which hook a phase chose.
    bool routeToParent(u32 phase, Event*) override
    {
        log.push_back(numbered("parent", phase));
        return routeResult;
    }

    bool routeToChildren(u32 phase, Event*) override
    {
        log.push_back(numbered("children", phase));
        return routeResult;
    }

    Log log;
    bool onResult = false;
    bool routeResult = false;
};

TEST(IEventListener, DispatchRunsThePhaseStepsUpToTheFirstThatHandles)
{
    struct Case
    {
        u32 phase;
        bool onResult;
        bool routeResult;
        Log calls;
        bool handled;
    };
    // Phase 0 calls only onEvent. Phases 1 and 3 call onEvent first and go on to the children (1)
    // or the parent (3) only if it declined. Phases 2 and 4 route to the children or the parent
    // first and call onEvent only if routing declined. Any phase from 5 up, including 0xFFFFFFFF,
    // calls nothing and returns false. For example, phase 0 with a true route result still reports
    // false when onEvent declines.
    const Case cases[] = {
        {0, false, true, {"on"}, false},
        {0, true, true, {"on"}, true},
        {1, true, true, {"on"}, true},
        {1, false, false, {"on", "children1"}, false},
        {1, false, true, {"on", "children1"}, true},
        {2, true, true, {"children2"}, true},
        {2, false, false, {"children2", "on"}, false},
        {2, true, false, {"children2", "on"}, true},
        {3, true, true, {"on"}, true},
        {3, false, false, {"on", "parent3"}, false},
        {3, false, true, {"on", "parent3"}, true},
        {4, true, true, {"parent4"}, true},
        {4, false, false, {"parent4", "on"}, false},
        {4, true, false, {"parent4", "on"}, true},
        {5, true, true, {}, false},
        {0xFFFFFFFF, true, true, {}, false},
    };
    // One event serves every row; the listener is rebuilt per row so its log starts empty.
    UpdateEvent event;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "phase " << c.phase << " on " << c.onResult << " route " << c.routeResult);
        PhaseListener listener;
        listener.onResult = c.onResult;
        listener.routeResult = c.routeResult;
        EXPECT_EQ(listener.dispatch(c.phase, &event), c.handled);
        EXPECT_EQ(listener.log, c.calls);
    }
}

TEST(IEventListener, PlainListenerHandlesNothingAndAcceptsNoCategory)
{
    // The base listener has category mask 0, returns false in every phase, and its empty pre- and
    // post-lists return false.
    IEventListener listener;
    UpdateEvent event;
    EXPECT_EQ(listener.getCategoryMask(), 0u);
    for (u32 phase = 0; phase <= 5; ++phase)
        EXPECT_FALSE(listener.dispatch(phase, &event));
    EXPECT_FALSE(listener.runPreListeners(&event));
    EXPECT_FALSE(listener.runPostListeners(&event));
    listener.setCategoryMask(EventCategory::System | EventCategory::Mouse);
    // System 2 OR Mouse 8 gives 10.
    EXPECT_EQ(listener.getCategoryMask(), 10u);
}

// ---------------------------------------------------------------- message maps

// Logs its name for every event and answers a set result.
class NamedListener : public IEventListener
{
public:
    NamedListener(Log* log, std::string name, bool result = false) : log(log), name(std::move(name)), result(result) {}

    bool onEvent(Event*) override
    {
        log->push_back(name);
        // onCall runs before the result is returned, so a test can change listener lists from
        // inside a run.
        if (onCall)
            onCall();
        return result;
    }

    Log* log;
    std::string name;
    bool result;
    std::function<void()> onCall;
};

// Game events 4200 to 4202: MapListener maps A and B, and only DerivedMapListener adds C.
class TestEventA : public EventImpl<4200, GameEvent>
{
};

class TestEventB : public EventImpl<4201, GameEvent>
{
};

class TestEventC : public EventImpl<4202, GameEvent>
{
};

class MapListener : public IEventListener
{
public:
    explicit MapListener(Log* log) : log(log) {}

    // The table is built once, on the first call, from the base class's table plus two entries. It
    // is returned by reference, so tests can compare tables by address.
    static const MessageMap& getEventTable()
    {
        // eventHandler adapts a member function taking a concrete event type to the shared handler
        // type stored in the table.
        static const MessageMap table = makeEventTable(IEventListener::getEventTable(), {
            {TestEventA::kTypeId, eventHandler<&MapListener::onA>},
            {TestEventB::kTypeId, eventHandler<&MapListener::onB>},
        });
        return table;
    }

    // As the tests below show, handleByEventTable runs the pre-listeners, then the handler mapped
    // to the event's type id if there is one, then the post-listeners, and stops at the first that
    // returns true.
    bool onEvent(Event* event) override { return handleByEventTable(getEventTable(), event); }

    bool onA(TestEventA*)
    {
        log->push_back("A");
        if (duringHandler)
            duringHandler();
        return handlerResult;
    }

    // onB is virtual, so a derived class changes B's behaviour by overriding it; the base table's
    // entry reaches the override.
    virtual bool onB(TestEventB*)
    {
        log->push_back("B");
        return handlerResult;
    }

    Log* log;
    bool handlerResult = false;
    std::function<void()> duringHandler;
};

// Overrides the handler of A in its map, adds C, and overrides the virtual behind B.
class DerivedMapListener : public MapListener
{
public:
    using MapListener::MapListener;

    static const MessageMap& getEventTable()
    {
        static const MessageMap table = makeEventTable(MapListener::getEventTable(), {
            {TestEventA::kTypeId, eventHandler<&DerivedMapListener::onDerivedA>},
            {TestEventC::kTypeId, eventHandler<&DerivedMapListener::onC>},
        });
        return table;
    }

    bool onEvent(Event* event) override { return handleByEventTable(getEventTable(), event); }

    // This handler takes Event* rather than TestEventA*, and eventHandler accepts it just the
    // same.
    bool onDerivedA(Event*)
    {
        log->push_back("derived A");
        return true;
    }

    bool onB(TestEventB*) override
    {
        log->push_back("derived B");
        return true;
    }

    bool onC(TestEventC*)
    {
        log->push_back("C");
        return false;
    }
};

TEST(MessageMap, OnEventStepsStopAtTheFirstThatHandles)
{
    struct Case
    {
        const char* name;
        std::vector<bool> pre;  // results of the pre-listeners
        bool handler;
        std::vector<bool> post; // results of the post-listeners
        bool mappedEvent;       // A (mapped) or C (not in the base map)
        Log calls;
        bool handled;
    };
    // Pre-listeners run in order, and a true stops everything: in the third row pre1 handles, so
    // neither A nor post0 runs. A handler that returns true skips the post-listeners. A declined
    // event goes on to the post-listeners in order. An unmapped id skips the handler but still
    // runs both lists, so only the listeners decide the result.
    const Case cases[] = {
        {"nothing listed, handler declines", {}, false, {}, true, {"A"}, false},
        {"nothing listed, handler handles", {}, true, {}, true, {"A"}, true},
        {"second pre-listener handles", {false, true, false}, true, {true}, true, {"pre0", "pre1"}, true},
        {"handler handles before post", {false}, true, {true}, true, {"pre0", "A"}, true},
        {"post-listeners decline", {false}, false, {false, false}, true, {"pre0", "A", "post0", "post1"}, false},
        {"first post-listener handles", {}, false, {true, true}, true, {"A", "post0"}, true},
        {"unmapped id reaches only listeners", {false}, true, {false}, false, {"pre0", "post0"}, false},
        {"unmapped id handled by post", {}, true, {true}, false, {"post0"}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Log log;
        MapListener listener(&log);
        listener.handlerResult = c.handler;
        // The listeners are owned here and only their pointers are registered, so they must
        // outlive the onEvent call.
        std::vector<std::unique_ptr<NamedListener>> listeners;
        for (size_t i = 0; i < c.pre.size(); ++i) {
            listeners.push_back(std::make_unique<NamedListener>(&log, numbered("pre", i), c.pre[i]));
            listener.addPreListener(listeners.back().get());
        }
        for (size_t i = 0; i < c.post.size(); ++i) {
            listeners.push_back(std::make_unique<NamedListener>(&log, numbered("post", i), c.post[i]));
            listener.addPostListener(listeners.back().get());
        }
        TestEventA a;
        TestEventC unmapped;
        // TestEventC has no entry in MapListener's table, so it takes the unmapped path.
        EXPECT_EQ(listener.onEvent(c.mappedEvent ? static_cast<Event*>(&a) : &unmapped), c.handled);
        EXPECT_EQ(log, c.calls);
    }
}

TEST(MessageMap, PostListenerAddedDuringHandlingIsNotConsulted)
{
    Log log;
    MapListener listener(&log);
    NamedListener late(&log, "late", true);
    // The handler adds a post-listener that would answer true. The false result shows it was not
    // consulted for the event already being handled.
    listener.duringHandler = [&] { listener.addPostListener(&late); };
    TestEventA event;
    EXPECT_FALSE(listener.onEvent(&event));
    EXPECT_EQ(log, (Log{"A"}));

    // Listed on entry from now on.
    log.clear();
    listener.duringHandler = nullptr;
    EXPECT_TRUE(listener.onEvent(&event));
    // On the next event it is listed from the start, so it runs after A declines and handles the
    // event.
    EXPECT_EQ(log, (Log{"A", "late"}));
}

TEST(MessageMap, PostListenerAddedByAPreListenerIsNotConsulted)
{
    Log log;
    MapListener listener(&log);
    NamedListener pre(&log, "pre");
    NamedListener late(&log, "late", true);
    // The event is unmapped, so A never runs. A post-listener added by a pre-listener is still
    // left out for this event.
    pre.onCall = [&] { listener.addPostListener(&late); };
    listener.addPreListener(&pre);
    TestEventC unmapped;
    EXPECT_FALSE(listener.onEvent(&unmapped));
    EXPECT_EQ(log, (Log{"pre"}));
}

TEST(MessageMap, ListenerListsIgnoreNullAndDuplicatesAndKeepOrder)
{
    Log log;
    IEventListener listener;
    NamedListener a(&log, "a"), b(&log, "b"), c(&log, "c");
    listener.addPreListener(&a);
    // The null pointer is ignored and the second add of a changes nothing, so the list holds a, b
    // and c in insertion order.
    listener.addPreListener(nullptr);
    listener.addPreListener(&b);
    listener.addPreListener(&a);
    listener.addPreListener(&c);
    EXPECT_EQ(listener.getPreListeners().size(), 3u);
    // removePreListener reports whether anything was removed, so a second removal returns false.
    EXPECT_TRUE(listener.removePreListener(&a));
    EXPECT_FALSE(listener.removePreListener(&a));
    UpdateEvent event;
    EXPECT_FALSE(listener.runPreListeners(&event));
    EXPECT_EQ(log, (Log{"b", "c"}));

    // A listener that removes itself while the list runs.
    log.clear();
    listener.addPostListener(&a);
    listener.addPostListener(&b);
    // a removes itself during its own call. The run still reaches b, and afterwards only b
    // remains.
    a.onCall = [&] { listener.removePostListener(&a); };
    EXPECT_FALSE(listener.runPostListeners(&event));
    EXPECT_EQ(listener.getPostListeners().size(), 1u);
    EXPECT_FALSE(listener.runPostListeners(&event));
    EXPECT_EQ(log.back(), "b");
}

TEST(MessageMap, DerivedMapStartsFromTheBaseMapAndOverridesEntries)
{
    const MessageMap& base = MapListener::getEventTable();
    const MessageMap& derived = DerivedMapListener::getEventTable();
    // IEventListener's table is empty and MapListener's has two entries. The derived table has
    // three because its A entry replaces the base's rather than adding one.
    EXPECT_TRUE(IEventListener::getEventTable().empty());
    EXPECT_EQ(base.size(), 2u);
    EXPECT_EQ(derived.size(), 3u);
    EXPECT_EQ(&MapListener::getEventTable(), &base); // built once
    // Looking up A gives a different handler in each table. Looking up B gives the same one.
    EXPECT_NE(*base.findValue(TestEventA::kTypeId), *derived.findValue(TestEventA::kTypeId));
    EXPECT_EQ(*base.findValue(TestEventB::kTypeId), *derived.findValue(TestEventB::kTypeId));
    EXPECT_FALSE(base.contains(TestEventC::kTypeId));

    Log log;
    DerivedMapListener listener(&log);
    TestEventA a;
    TestEventB b;
    TestEventC c;
    EXPECT_TRUE(listener.onEvent(&a));
    EXPECT_TRUE(listener.onEvent(&b)); // base entry, reaches the overriding virtual
    // C's handler logs but returns false, and with no listeners the event stays unhandled.
    EXPECT_FALSE(listener.onEvent(&c));
    EXPECT_EQ(log, (Log{"derived A", "derived B", "C"}));

    // The base class's listener keeps its own map.
    log.clear();
    // MapListener's onEvent uses its own table, so the derived class's entries do not affect it: C
    // stays unmapped there.
    MapListener plain(&log);
    EXPECT_FALSE(plain.onEvent(&a));
    EXPECT_FALSE(plain.onEvent(&c));
    EXPECT_EQ(log, (Log{"A"}));
}

TEST(MessageMap, LaterEntryForTheSameIdWinsAndNullListenerIsNotHandled)
{
    // When one list gives two entries for the same id, the table keeps a single entry, and it is
    // the later one.
    const MessageMap table = makeEventTable(IEventListener::getEventTable(), {
        {TestEventA::kTypeId, eventHandler<&MapListener::onA>},
        {TestEventA::kTypeId, eventHandler<&DerivedMapListener::onDerivedA>},
    });
    const EventHandler expected = eventHandler<&DerivedMapListener::onDerivedA>;
    EXPECT_EQ(table.size(), 1u);
    EXPECT_EQ(*table.findValue(TestEventA::kTypeId), expected);

    TestEventA event;
    // With a null listener, the adapter returns false without calling the member, so nothing is
    // logged.
    EXPECT_FALSE((eventHandler<&DerivedMapListener::onDerivedA>(nullptr, &event)));
}

} // namespace
} // namespace qe
