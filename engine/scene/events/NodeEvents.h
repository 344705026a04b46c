#pragma once

// The events scene nodes, their states and animators send one another, all
// in EventCategory::Node and of kind EventKind::Node. The pointers they carry
// are not counted.

#include "engine/core/base/Types.h"
#include "engine/core/events/Event.h"
#include "engine/core/text/NameId.h"
#include "engine/scene/events/NodeEventIds.h"

namespace qe {

class Animator;
class BaseNode;
class SceneManager;
class State;
class TemplateCollectionNode;

// Family base of the events between scene nodes.
class NodeEvent : public Event
{
public:
    NodeEvent() : Event(EventCategory::Node) {}

    bool isKindOf(u32 id) const override { return id == EventKind::Node || Event::isKindOf(id); }
};

// A scene was put under a scene manager.
class SceneAttachedEvent : public EventImpl<NodeEventId::SceneAttached, NodeEvent>
{
public:
    explicit SceneAttachedEvent(SceneManager* sceneManager = nullptr) : sceneManager(sceneManager) {}

    SceneManager* sceneManager;
};

// The scene manager's template collection changed.
class ObjectTemplateEvent : public EventImpl<NodeEventId::ObjectTemplate, NodeEvent>
{
public:
    explicit ObjectTemplateEvent(TemplateCollectionNode* templates = nullptr) : templates(templates) {}

    TemplateCollectionNode* templates;
};

// The localisation dictionary was switched.
class DictionaryChangedEvent : public EventImpl<NodeEventId::DictionaryChanged, NodeEvent>
{
public:
    u32 reserved = 0; // always 0
};

// An animator ended or completed a loop.
class AnimatorFinishedEvent : public EventImpl<NodeEventId::AnimatorFinished, NodeEvent>
{
public:
    AnimatorFinishedEvent(Animator* animator = nullptr, s32 time = 0, bool looped = false)
        : animator(animator), time(time), looped(looped)
    {
    }

    Animator* animator;
    s32 time;    // milliseconds into the current frame when sent
    bool looped;
};

// Layout of a state's reports to its node.
class StateEvent : public NodeEvent
{
public:
    StateEvent(State* state, NameId stateName) : state(state), stateName(stateName) {}

    State* state;
    NameId stateName; // the name the state was started under
};

// A state started.
class StateStartedEvent : public EventImpl<NodeEventId::StateStarted, StateEvent>
{
public:
    explicit StateStartedEvent(State* state = nullptr, NameId stateName = NameId()) : EventImpl(state, stateName) {}
};

// A state's main animators are done, or it was stopped while they ran.
class StateAnimatorsDoneEvent : public EventImpl<NodeEventId::StateAnimatorsDone, StateEvent>
{
public:
    explicit StateAnimatorsDoneEvent(State* state = nullptr, NameId stateName = NameId(), bool stopped = false)
        : EventImpl(state, stateName), stopped(stopped)
    {
    }

    bool stopped; // true when the report comes from stopping the state
};

// Layout of the notifications about a node's states.
class NodeStateEvent : public NodeEvent
{
public:
    NodeStateEvent(BaseNode* node, NameId stateName) : node(node), stateName(stateName) {}

    BaseNode* node;
    NameId stateName;
};

// A node was asked for a state it does not have.
class StateNotFoundEvent : public EventImpl<NodeEventId::StateNotFound, NodeStateEvent>
{
public:
    explicit StateNotFoundEvent(BaseNode* node = nullptr, NameId stateName = NameId()) : EventImpl(node, stateName) {}
};

// A node's state ended (or the node had no such state).
class NodeStateFinishedEvent : public EventImpl<NodeEventId::NodeStateFinished, NodeStateEvent>
{
public:
    explicit NodeStateFinishedEvent(BaseNode* node = nullptr, NameId stateName = NameId())
        : EventImpl(node, stateName)
    {
    }
};

// A node set a state on its children.
class ChildrenStateStartedEvent : public EventImpl<NodeEventId::ChildrenStateStarted, NodeStateEvent>
{
public:
    explicit ChildrenStateStartedEvent(BaseNode* node = nullptr, NameId stateName = NameId())
        : EventImpl(node, stateName)
    {
    }
};

// Every child has ended the state the node gave them.
class ChildrenStateFinishedEvent : public EventImpl<NodeEventId::ChildrenStateFinished, NodeStateEvent>
{
public:
    explicit ChildrenStateFinishedEvent(BaseNode* node = nullptr, NameId stateName = NameId())
        : EventImpl(node, stateName)
    {
    }
};

} // namespace qe
