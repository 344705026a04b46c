/*
 * Runs a state's three animator lists through one run. start reports StateStartedEvent, applies
 * the start animators, poses the main animators at time 0 and starts them on the scheduler,
 * counting them in m_runningCount. Each AnimatorFinishedEvent counts down. At zero the end
 * animators are applied (not after a loop) and StateAnimatorsDoneEvent is sent. stop ends a run
 * early and reports it as stopped. Lists are copied before each walk, because handlers reached
 * from here can change them.
 */
#include "engine/scene/states/State.h"

#include "engine/core/xml/XmlReader.h"
#include "engine/core/xml/XmlWriter.h"
#include "engine/scene/events/NodeEvents.h"
#include "engine/scene/nodes/BaseNode.h"
#include "engine/scene/nodes/NodeFactory.h"
#include "engine/scene/states/ChildElements.h"

namespace qe {

namespace {

struct StateNames
{
    stringw state{u"State"};
    stringw name{u"Name"};
    stringw nextState{u"NextState"};
    stringw type{u"Type"};
    stringw animator{u"Animator"};
    stringw startAnimator{u"StartAnimator"};
    stringw endAnimator{u"EndAnimator"};
};

const StateNames& names()
{
    static const StateNames instance;
    return instance;
}

} // namespace

State::State(NameId name) : m_name(name)
{
    setCategoryMask(kCategoryMask);
}

State::~State()
{
    clearAnimators();
}

const PropertyTable& State::getPropertyTable() const
{
    static const PropertyTable table = makePropertyTable(ReflectiveObject::getPropertyTable(), {
        propertyEntry<&State::getName, &State::setName>("Name"),
    });
    return table;
}

// Retargets every list. Animators added later get the node through adopt instead.
void State::setNode(BaseNode* node)
{
    m_node = node;
    for (const AnimatorList* list : {&m_animators, &m_startAnimators, &m_endAnimators})
        for (const RefPtr<Animator>& animator : *list)
            animator->setTarget(node);
}

void State::adopt(AnimatorList& list, Animator* animator)
{
    if (!animator)
        return;
    // The reference is taken before the animator learns its owner and target.
    list.push_back(RefPtr<Animator>(animator));
    animator->setState(this);
    animator->setTarget(m_node);
}

void State::addAnimator(Animator* animator)
{
    adopt(m_animators, animator);
}

void State::addStartAnimator(Animator* animator)
{
    adopt(m_startAnimators, animator);
}

void State::addEndAnimator(Animator* animator)
{
    adopt(m_endAnimators, animator);
}

void State::applyAll(const AnimatorList& list)
{
    // A copy: what an animator sets off may change the lists.
    const AnimatorList animators(list);
    for (const RefPtr<Animator>& animator : animators)
        animator->apply(0.0f, true);
}

void State::applyEnd()
{
    m_stopped = true;
    applyAll(m_endAnimators);
}

void State::reportDone(bool stopped)
{
    const auto done = makeRef<StateAnimatorsDoneEvent>(this, m_startedName, stopped);
    routeToParent(EventRoute::Direct, done.get());
}

void State::start(Scheduler* scheduler, NameId name)
{
    // The node's handlers may let go of this state on the way.
    const RefPtr<State> self(this);
    // An empty name means the state's own: start(s, NameId()) on "Open" runs as "Open".
    m_startedName = name.isEmpty() ? m_name : name;
    {
        const auto started = makeRef<StateStartedEvent>(this, m_startedName);
        routeToParent(EventRoute::Direct, started.get());
    }
    // Reset after the started event, so this run's end animators can be applied once.
    m_stopped = false;
    applyAll(m_startAnimators);
    update(0, true);
    if (!scheduler) {
        // With no count, a later stop reports nothing and finish reports are not counted.
        m_runningCount = 0;
        return;
    }
    const AnimatorList animators(m_animators);
    // The count is set before any animator starts, so a finish report arriving during the loop is
    // counted against it.
    m_runningCount = animators.size();
    for (const RefPtr<Animator>& animator : animators)
        animator->start(scheduler);
    // No main animators: done is reported at once, but m_stopped stays false, so a later stop
    // still applies the end animators.
    if (m_runningCount == 0)
        reportDone(false);
}

void State::stop(bool jumpToEnd)
{
    const RefPtr<State> self(this);
    const AnimatorList animators(m_animators);
    // notify is false, so the animators send no finish reports; the state reports for them below.
    for (const RefPtr<Animator>& animator : animators)
        animator->stop(jumpToEnd, false);
    // Skipped when the last non-looping finish already applied the end animators in this run.
    if (!m_stopped)
        applyEnd();
    // Only a run still counting reports. With one of two animators finished, the count is 1, so
    // stop sets it to 0 and reports with stopped set. A second stop reports nothing.
    if (m_runningCount > 0) {
        m_runningCount = 0;
        reportDone(true);
    }
}

void State::update(u32 time, bool apply)
{
    const AnimatorList animators(m_animators);
    for (const RefPtr<Animator>& animator : animators)
        animator->apply(static_cast<f32>(time), apply);
}

void State::clearAnimators()
{
    // Only main animators have a run to stop.
    for (const RefPtr<Animator>& animator : m_animators)
        animator->stop(false, false);
    for (AnimatorList* list : {&m_animators, &m_startAnimators, &m_endAnimators}) {
        // Moving the list out empties the member before the animators are detached. Their
        // references go when the local copy ends.
        AnimatorList animators(std::move(*list));
        for (const RefPtr<Animator>& animator : animators) {
            animator->setState(nullptr);
            animator->setTarget(nullptr);
        }
    }
}

State* State::clone(BaseNode* node, SceneManager* sceneManager)
{
    auto* copy = new State(m_name);
    copy->setNextState(m_nextState);
    // Each clone goes through the same add method as a new animator, so adopt makes the copy its
    // owner. The copy has no node yet, so the target is null.
    const struct
    {
        const AnimatorList& from;
        void (State::*add)(Animator*);
    } lists[] = {
        {m_animators, &State::addAnimator},
        {m_startAnimators, &State::addStartAnimator},
        {m_endAnimators, &State::addEndAnimator},
    };
    for (const auto& list : lists) {
        for (const RefPtr<Animator>& animator : list.from) {
            // adopt takes over the reference clone returned; the copy's add takes its own, which
            // outlives animatorCopy.
            const auto animatorCopy = RefPtr<Animator>::adopt(animator->clone(node, sceneManager));
            (copy->*list.add)(animatorCopy.get());
        }
    }
    return copy;
}

void State::loadFromXml(XmlReader* reader, SceneManager*, BaseNode*, CContentManager* contentManager)
{
    // Loading replaces all three lists.
    clearAnimators();
    ChildElements children(reader, names().state);
    while (children.next()) {
        const stringw& element = reader->getNodeName();
        void (State::*add)(Animator*) = nullptr;
        if (element == names().animator)
            add = &State::addAnimator;
        else if (element == names().startAnimator)
            add = &State::addStartAnimator;
        else if (element == names().endAnimator)
            add = &State::addEndAnimator;
        else
            continue;
        const auto animator =
            RefPtr<Animator>::adopt(getNodeFactory().createAnimator(reader->getAttributeValue(names().type)));
        if (!animator)
            continue;
        animator->setName(NameId(string(reader->getAttributeValue(names().name))));
        // Copied: the animator's reading moves the reader on.
        const stringw elementName = element;
        // The animator reads its own content up to the end of this element before it is added.
        animator->loadFromXml(reader, contentManager, elementName);
        (this->*add)(animator.get());
    }
}

void State::saveToXml(XmlWriter* writer, SceneManager*, CContentManager* contentManager)
{
    if (!writer)
        return;
    const stringw name(m_name.getName());
    const stringw next(m_nextState.getName());
    writer->writeElement(names().state.c_str(), false, names().name.c_str(), name.c_str(),
                         m_nextState.isEmpty() ? nullptr : names().nextState.c_str(), next.c_str());
    writer->writeLineBreak();
    for (const RefPtr<Animator>& animator : m_animators)
        animator->saveToXml(writer, contentManager, names().animator);
    for (const RefPtr<Animator>& animator : m_startAnimators)
        animator->saveToXml(writer, contentManager, names().startAnimator);
    for (const RefPtr<Animator>& animator : m_endAnimators)
        animator->saveToXml(writer, contentManager, names().endAnimator);
    writer->writeClosingTag(names().state.c_str());
    writer->writeLineBreak();
}

// ---- Listener part ----

const MessageMap& State::getEventTable()
{
    static const MessageMap table = makeEventTable(IEventListener::getEventTable(), {
        {NodeEventId::Event74, eventHandler<&State::onEvent74>},
        {AnimatorFinishedEvent::kTypeId, eventHandler<&State::onAnimatorFinished>},
    });
    return table;
}

bool State::routeToParent(u32 phase, Event* event)
{
    // The node must share a category bit with the event: a Game-only event reaching a node whose
    // mask is Node only is dropped with false.
    if (!m_node || (m_node->getCategoryMask() & event->getCategoryMask()) == 0)
        return false;
    return m_node->dispatch(phase, event);
}

bool State::onEvent74(Event* event)
{
    return routeToParent(EventRoute::Direct, event);
}

bool State::onAnimatorFinished(AnimatorFinishedEvent* event)
{
    // Routing to the node may let go of this state.
    const RefPtr<State> self(this);
    routeToParent(EventRoute::Direct, event);
    // Reports with no counted run are still passed on, but not counted, which keeps the u32 from
    // wrapping.
    if (m_runningCount == 0)
        return false;
    if (--m_runningCount == 0) {
        // A loop's report counts as the end for the state, but the animator
        // plays on: the end pose waits for stop.
        if (!event->looped)
            applyEnd();
        reportDone(false);
    }
    return false;
}

} // namespace qe
