/*
 * Tests EventQueue, which keeps (receiver, phase, event) entries with a reference to receiver and
 * event until each entry is delivered, cleared or destroyed with the queue. Events posted outside
 * a drain come out first in, first out. Events posted during a drain are delivered before those
 * already waiting, and the later of two such posts comes first. A drain delivers at most
 * kMaxDeliveriesPerDrain events, ignores a nested call, and in the scene runs from a period-0
 * scheduled task.
 */
#include "engine/scene/events/EventQueue.h"

#include "engine/core/events/Event.h"
#include "engine/core/events/EventListener.h"
#include "engine/core/events/Scheduler.h"
#include "engine/core/system/Logger.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qe {
namespace {

using Log = std::vector<std::string>;

class NodeTestEventBase : public Event
{
public:
    // Every test event belongs to the Node category.
    NodeTestEventBase() : Event(EventCategory::Node) {}
};

// Carries a name; counts its destruction.
class NamedEvent : public EventImpl<9001, NodeTestEventBase>
{
public:
    // deaths, when given, counts destructions, so tests can see exactly when the queue's last
    // reference goes.
    explicit NamedEvent(std::string name, int* deaths = nullptr) : name(std::move(name)), deaths(deaths) {}
    ~NamedEvent() override
    {
        if (deaths)
            ++*deaths;
    }

    std::string name;
    int* deaths;
};

// Logs the name of every event it receives and, following a script, posts
// further events to itself from inside the delivery.
class ScriptedReceiver : public IEventListener
{
public:
    ScriptedReceiver(EventQueue& queue, Log& log, int* deaths = nullptr) : queue(queue), log(log), deaths(deaths) {}
    ~ScriptedReceiver() override
    {
        if (deaths)
            ++*deaths;
    }

    bool onEvent(Event* event) override
    {
        // Events of other types are refused by returning false, with no log entry.
        const auto* named = eventCast<NamedEvent>(event);
        if (!named)
            return false;
        log.push_back(named->name);
        // onDeliver runs before the scripted posts, so a test can look at the queue in the middle
        // of a delivery.
        if (onDeliver)
            onDeliver(*named);
        const auto it = script.find(named->name);
        if (it != script.end())
            for (const std::string& next : it->second)
                post(next);
        return true;
    }

    void post(const std::string& name, u32 phase = EventRoute::Direct)
    {
        // The queue takes its own reference, and the local RefPtr lets go of its one on return, so
        // the queue is left as the event's only owner.
        RefPtr<NamedEvent> event = makeRef<NamedEvent>(name);
        queue.post(this, phase, event.get());
    }

    EventQueue& queue;
    Log& log;
    int* deaths;
    // Event name -> names posted while that event is delivered.
    std::map<std::string, std::vector<std::string>> script;
    std::function<void(const NamedEvent&)> onDeliver;
};

// Records which of its listener steps a phase runs, and in what order.
class PhaseRecorder : public IEventListener
{
public:
    bool onEvent(Event*) override
    {
        steps += "self;";
        // Every hook returns false, so nothing stops the route and every step that the phase
        // includes is recorded.
        return false;
    }
    bool routeToParent(u32 phase, Event*) override
    {
        steps += "parent" + std::to_string(phase) + ";";
        return false;
    }
    bool routeToChildren(u32 phase, Event*) override
    {
        steps += "children" + std::to_string(phase) + ";";
        return false;
    }

    std::string steps;
};

// The owner's side: drains the queue as a period-0 scheduled task, the way
// the scene manager does.
class DrainTask : public ScheduledTask
{
public:
    explicit DrainTask(EventQueue& queue) : ScheduledTask(0), queue(queue) {}

    // Drains on every run the scheduler makes, and reports success each time.
    bool run(u32) override
    {
        queue.drain();
        return true;
    }

    EventQueue& queue;
};

// Joins the entries with commas, giving "" for an empty log.
std::string joined(const Log& log)
{
    std::string text;
    for (const std::string& entry : log) {
        if (!text.empty())
            text += ",";
        text += entry;
    }
    return text;
}

TEST(EventQueue, DeliveryOrderOutsideAndDuringADrain)
{
    struct Case
    {
        const char* description;
        std::vector<std::string> posted; // before the drain
        std::map<std::string, std::vector<std::string>> script;
        const char* expected;
    };
    // Worked trace of the fourth case: A posts D then E, so E comes next. E posts F, which goes
    // ahead of D. D then posts G and H, giving H and then G. B, which waited from the start, comes
    // last: A,E,F,D,H,G,B.
    const Case cases[] = {
        {"posted outside a drain: first in, first out", {"A", "B", "C"}, {}, "A,B,C"},
        {"one handler posts D then E: last posted first", {"A"}, {{"A", {"D", "E"}}}, "A,E,D"},
        {"posts during a drain go before events already waiting",
         {"A", "B", "C"},
         {{"A", {"D", "E"}}},
         "A,E,D,B,C"},
        {"a posted event's own posts come next",
         {"A", "B"},
         {{"A", {"D", "E"}}, {"E", {"F"}}, {"D", {"G", "H"}}},
         "A,E,F,D,H,G,B"},
        {"a handler late in the queue", {"A", "B", "C"}, {{"C", {"X", "Y"}}}, "A,B,C,Y,X"},
        {"empty queue", {}, {}, ""},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.description);
        EventQueue queue;
        Log log;
        auto* receiver = new ScriptedReceiver(queue, log);
        receiver->script = c.script;
        for (const std::string& name : c.posted)
            receiver->post(name);
        // Before the drain, the size counts only the events posted from outside.
        EXPECT_EQ(queue.size(), c.posted.size());

        queue.drain();
        EXPECT_EQ(joined(log), c.expected);
        EXPECT_TRUE(queue.empty());
        EXPECT_FALSE(queue.isDispatching());
        // The test's own reference is released; the queue dropped its references as it delivered.
        receiver->release();
    }
}

TEST(EventQueue, PostingAfterADrainIsFirstInFirstOutAgain)
{
    EventQueue queue;
    Log log;
    auto* receiver = new ScriptedReceiver(queue, log);
    receiver->script = {{"A", {"D", "E"}}};
    receiver->post("A");
    // Three deliveries: A, then E and D, which A posted.
    EXPECT_EQ(queue.drain(), 3u);
    log.clear();

    receiver->post("P");
    receiver->post("Q");
    receiver->post("R");
    EXPECT_EQ(queue.drain(), 3u);
    // With the drain over, posts are first in, first out again instead of last posted first.
    EXPECT_EQ(joined(log), "P,Q,R");
    receiver->release();
}

TEST(EventQueue, DeliversWithThePhaseItWasPostedWith)
{
    struct Case
    {
        u32 phase;
        const char* steps;
    };
    const Case cases[] = {
        {EventRoute::Direct, "self;"},
        {EventRoute::Broadcast, "self;children1;"},
        {EventRoute::BroadcastChildrenFirst, "children2;self;"},
        {EventRoute::Bubble, "self;parent3;"},
        {EventRoute::Tunnel, "parent4;self;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.phase);
        EventQueue queue;
        auto* recorder = new PhaseRecorder;
        auto* event = new NamedEvent("A");
        queue.post(recorder, c.phase, event);
        // The queue holds its own reference, so dropping the test's one before the drain is
        // allowed.
        event->release();
        queue.drain();
        EXPECT_EQ(recorder->steps, c.steps);
        recorder->release();
    }
}

TEST(EventQueue, EntriesKeepReceiverAndEventAliveUntilDelivered)
{
    EventQueue queue;
    Log log;
    int receiverDeaths = 0;
    int eventDeaths = 0;
    auto* receiver = new ScriptedReceiver(queue, log, &receiverDeaths);
    auto* event = new NamedEvent("A", &eventDeaths);
    queue.post(receiver, EventRoute::Direct, event);
    // Each post adds one reference: the creator's plus the queue's.
    EXPECT_EQ(receiver->getReferenceCount(), 2);
    EXPECT_EQ(event->getReferenceCount(), 2);

    // The posters drop their own references: the queue is the last holder.
    receiver->onDeliver = [&](const NamedEvent&) {
        EXPECT_EQ(receiverDeaths, 0);
        EXPECT_EQ(eventDeaths, 0);
    };
    // From here the queue is the only holder. onDeliver checks that both are still alive during
    // delivery, and afterwards both are destroyed by the drain itself.
    event->release();
    receiver->release();
    EXPECT_EQ(receiverDeaths, 0);
    EXPECT_EQ(eventDeaths, 0);

    queue.drain();
    EXPECT_EQ(joined(log), "A");
    EXPECT_EQ(receiverDeaths, 1);
    EXPECT_EQ(eventDeaths, 1);
}

TEST(EventQueue, ClearAndDestructionReleaseWithoutDelivering)
{
    Log log;
    int receiverDeaths = 0;
    int eventDeaths = 0;
    {
        EventQueue queue;
        auto* receiver = new ScriptedReceiver(queue, log, &receiverDeaths);
        for (const char* name : {"A", "B"}) {
            auto* event = new NamedEvent(name, &eventDeaths);
            queue.post(receiver, EventRoute::Direct, event);
            event->release();
        }
        // Clearing destroys both events without delivering them and gives back the queue's
        // reference to the receiver.
        queue.clear();
        EXPECT_TRUE(queue.empty());
        EXPECT_EQ(eventDeaths, 2);
        EXPECT_EQ(receiver->getReferenceCount(), 1);

        auto* event = new NamedEvent("C", &eventDeaths);
        queue.post(receiver, EventRoute::Direct, event);
        event->release();
        receiver->release();
        EXPECT_EQ(receiverDeaths, 0);
    }
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(receiverDeaths, 1);
    EXPECT_EQ(eventDeaths, 3);
}

TEST(EventQueue, NullReceiverOrEventIsNotQueued)
{
    EventQueue queue;
    Log log;
    auto* receiver = new ScriptedReceiver(queue, log);
    auto* event = new NamedEvent("A");
    queue.post(nullptr, EventRoute::Direct, event);
    queue.post(receiver, EventRoute::Direct, nullptr);
    EXPECT_TRUE(queue.empty());
    // Neither post took a reference, since each was refused before anything was queued.
    EXPECT_EQ(event->getReferenceCount(), 1);
    EXPECT_EQ(receiver->getReferenceCount(), 1);
    EXPECT_EQ(queue.drain(), 0u);
    event->release();
    receiver->release();
}

TEST(EventQueue, ADrainCalledFromAHandlerDoesNotNest)
{
    EventQueue queue;
    Log log;
    auto* receiver = new ScriptedReceiver(queue, log);
    receiver->script = {{"A", {"D"}}};
    u32 nestedResult = 99;
    receiver->onDeliver = [&](const NamedEvent& event) {
        if (event.name == "A") {
            EXPECT_TRUE(queue.isDispatching());
            // A nested drain delivers nothing and returns 0. D, posted by A, is still delivered by
            // the outer drain before B.
            nestedResult = queue.drain();
            // Still in the outer drain: its flag stays set.
            EXPECT_TRUE(queue.isDispatching());
        }
    };
    receiver->post("A");
    receiver->post("B");
    queue.drain();
    EXPECT_EQ(nestedResult, 0u);
    EXPECT_EQ(joined(log), "A,D,B");
    receiver->release();
}

// A handler that posts on every delivery: one drain stops at the limit and
// logs once, the rest waits; the warning comes back only after the queue has
// once been emptied.
TEST(EventQueue, ARunawayPosterIsCappedPerDrain)
{
    test::LogCapture capture;
    EventQueue queue;
    Log log;
    auto* receiver = new ScriptedReceiver(queue, log);
    bool repost = true;
    receiver->onDeliver = [&](const NamedEvent&) {
        if (repost)
            receiver->post("again");
    };
    receiver->post("again");
    receiver->post("waiting");

    // Each delivery posts a new "again", so the drain stops at the limit. What is left is the
    // repost from the last delivery plus "waiting", two entries.
    EXPECT_EQ(queue.drain(), EventQueue::kMaxDeliveriesPerDrain);
    EXPECT_FALSE(queue.isDispatching());
    EXPECT_EQ(queue.size(), 2u); // the newest repost and the waiting event
    EXPECT_EQ(capture.lineCount(), 1u);
    EXPECT_NE(capture.text().find("WRN: Event queue delivery limit reached"), std::string::npos);
    EXPECT_EQ(log.size(), EventQueue::kMaxDeliveriesPerDrain);
    EXPECT_EQ(log.back(), "again");

    // Still running away: capped again, no second line.
    EXPECT_EQ(queue.drain(), EventQueue::kMaxDeliveriesPerDrain);
    // Only one warning is given while the runaway lasts.
    EXPECT_EQ(capture.lineCount(), 1u);

    // The handler calms down; the next drain empties the queue, the waiting
    // event last.
    repost = false;
    log.clear();
    // The waiting "again" comes first and does not repost, and then "waiting" comes. The queue is
    // empty and the warning is armed again.
    EXPECT_EQ(queue.drain(), 2u);
    EXPECT_EQ(joined(log), "again,waiting");
    EXPECT_EQ(capture.lineCount(), 1u);

    // A new runaway is reported again.
    repost = true;
    receiver->post("again");
    EXPECT_EQ(queue.drain(), EventQueue::kMaxDeliveriesPerDrain);
    // After the queue was emptied once, a new runaway logs a second line.
    EXPECT_EQ(capture.lineCount(), 2u);
    repost = false;
    queue.clear();
    receiver->release();
}

TEST(EventQueue, ExactlyTheLimitEmptiesTheQueueWithoutWarning)
{
    test::LogCapture capture;
    EventQueue queue;
    Log log;
    auto* receiver = new ScriptedReceiver(queue, log);
    // One post from outside plus limit - 1 reposts makes exactly the limit of deliveries, with
    // nothing left over, so no warning is given.
    u32 posted = 1;
    receiver->onDeliver = [&](const NamedEvent&) {
        if (posted < EventQueue::kMaxDeliveriesPerDrain) {
            ++posted;
            receiver->post("again");
        }
    };
    receiver->post("again");
    EXPECT_EQ(queue.drain(), EventQueue::kMaxDeliveriesPerDrain);
    EXPECT_TRUE(queue.empty());
    EXPECT_TRUE(capture.text().empty());
    receiver->release();
}

TEST(EventQueue, DrainedByAScheduledTaskAndHeldWhileThatSchedulerIsPaused)
{
    EventQueue queue;
    Log log;
    auto* receiver = new ScriptedReceiver(queue, log);
    receiver->script = {{"B", {"D", "E"}}};
    auto* scheduler = new Scheduler;
    auto* task = new DrainTask(queue);
    task->setScheduler(scheduler);

    // While the scheduler is paused, updates do not run the drain task, so posts pile up in the
    // queue.
    scheduler->setRunning(false);
    receiver->post("A");
    receiver->post("B");
    scheduler->update(10);
    receiver->post("C");
    scheduler->update(10);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(queue.size(), 3u);

    scheduler->setRunning(true);
    scheduler->update(10);
    // A single update drains everything. B's posts D and E come as E then D, ahead of C, which was
    // already waiting.
    EXPECT_EQ(joined(log), "A,B,E,D,C");
    EXPECT_TRUE(queue.empty());

    // The task is detached from the scheduler before either of them is released.
    task->setScheduler(nullptr);
    task->release();
    scheduler->release();
    receiver->release();
}

} // namespace
} // namespace qe
