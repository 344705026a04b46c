#pragma once

// The events of navigation between scenes (category Node, kind 8): the scene
// manager tells the scenes concerned when a navigation starts and when their
// side of it has played, and tells a message box's owner which button
// closed the box. Scene pointers are not counted.

#include "engine/core/base/Types.h"
#include "engine/scene/events/NodeEventIds.h"
#include "engine/scene/events/NodeEvents.h"

namespace qe {

class SceneNode;

// {from, to, forward}: a navigation from one scene to another begins. from
// is null when nothing is left, to is null for a scene dropped by a switch;
// forward is false for a close.
class SceneTransitionEvent : public EventImpl<NodeEventId::SceneTransition, NodeEvent>
{
public:
    explicit SceneTransitionEvent(SceneNode* from = nullptr, SceneNode* to = nullptr, bool forward = true)
        : from(from), to(to), forward(forward)
    {
    }

    SceneNode* from;
    SceneNode* to;
    bool forward;
};

// Sent right after SceneTransitionEvent, to the same scenes; it bubbles when
// a scene leaves it unhandled.
class SceneTransitionStartedEvent : public EventImpl<NodeEventId::SceneTransitionStarted, SceneTransitionEvent>
{
public:
    using EventImpl::EventImpl;
};

// Posted to a scene whose navigation state has played.
class SceneTransitionFinishedEvent : public EventImpl<NodeEventId::SceneTransitionFinished, SceneTransitionEvent>
{
public:
    using EventImpl::EventImpl;
};

// Posted to a message box's owner once the box has closed: the position of
// the pressed button among the box's buttons.
class MessageBoxClosedEvent : public EventImpl<NodeEventId::MessageBoxClosed, NodeEvent>
{
public:
    explicit MessageBoxClosedEvent(u32 buttonIndex = 0) : buttonIndex(buttonIndex) {}

    u32 buttonIndex;
};

} // namespace qe
