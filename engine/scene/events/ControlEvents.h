#pragma once

// The events controls send: messages they trade among themselves, handled
// by ControlNode's event table, and the notices for listeners and game code
// (pressed, released, hovered, focused, clicked, activated). A notice is also
// of its message's kind (see NodeEventIds.h). The node pointers are not
// counted.

#include "engine/core/base/Types.h"
#include "engine/scene/events/NodeEvents.h"

namespace qe {

class BaseNode;

// Layout of the events that name the control losing something (prev) and the
// one gaining it (node).
class ControlEvent : public NodeEvent
{
public:
    explicit ControlEvent(BaseNode* prev = nullptr, BaseNode* node = nullptr) : prev(prev), node(node) {}

    BaseNode* prev;
    BaseNode* node;
};

// Layout of the events that name one control.
class ControlTargetEvent : public NodeEvent
{
public:
    explicit ControlTargetEvent(BaseNode* node = nullptr) : node(node) {}

    BaseNode* node;
};

// Adds the abstract kind Kind to a layout: isKindOf answers it besides the
// layout's own kinds.
template <u32 Kind, typename Base>
class ControlEventOfKind : public Base
{
public:
    using Base::Base;

    bool isKindOf(u32 id) const override { return id == Kind || Base::isKindOf(id); }
};

// {null, control}: the control became pressed.
class ControlPressedEvent : public EventImpl<NodeEventId::ControlPressed, ControlEventOfKind<NodeEventId::PressRequest, ControlEvent>>
{
public:
    using EventImpl::EventImpl;
};

// {control, null}: the control is no longer pressed.
class ControlReleasedEvent
    : public EventImpl<NodeEventId::ControlReleased, ControlEventOfKind<NodeEventId::UnpressOthers, ControlEvent>>
{
public:
    using EventImpl::EventImpl;
};

// {null, hovered node}: climbs from a newly hovered control to its ancestors.
class ChildHoveredEvent : public EventImpl<NodeEventId::ChildHovered, ControlEvent>
{
public:
    using EventImpl::EventImpl;
};

// {null, control}: the control became hovered.
class ControlHoveredEvent : public EventImpl<NodeEventId::ControlHovered, ChildHoveredEvent>
{
public:
    using EventImpl::EventImpl;
};

// {null, hovered descendant}: the other children lose the hover.
class UnhoverOthersEvent : public EventImpl<NodeEventId::UnhoverOthers, ControlEvent>
{
public:
    using EventImpl::EventImpl;
};

// {control, null}: the control is no longer hovered.
class ControlUnhoveredEvent : public EventImpl<NodeEventId::ControlUnhovered, UnhoverOthersEvent>
{
public:
    using EventImpl::EventImpl;
};

// {null, focused node}: climbs from a newly focused control to its
// ancestors; {null, null} offers the focus to a default child.
class FocusRequestEvent : public EventImpl<NodeEventId::FocusRequest, ControlEvent>
{
public:
    using EventImpl::EventImpl;
};

// {null, control}: the control took the focus.
class ControlFocusedEvent : public EventImpl<NodeEventId::ControlFocused, FocusRequestEvent>
{
public:
    using EventImpl::EventImpl;
};

// {null, focused descendant}: the other children lose the focus.
class UnfocusOthersEvent : public EventImpl<NodeEventId::UnfocusOthers, ControlEvent>
{
public:
    using EventImpl::EventImpl;
};

// {control, null}: the control lost the focus.
class ControlUnfocusedEvent : public EventImpl<NodeEventId::ControlUnfocused, UnfocusOthersEvent>
{
public:
    using EventImpl::EventImpl;
};

// {control}: the control was clicked; its "Press" state starts now.
class ControlClickedEvent : public EventImpl<NodeEventId::ControlClicked, ControlEventOfKind<NodeEventId::Click, ControlTargetEvent>>
{
public:
    using EventImpl::EventImpl;
};

// {control}: the "Press" state of a click has played.
class ControlPressDoneEvent : public EventImpl<NodeEventId::ControlPressDone, ControlTargetEvent>
{
public:
    using EventImpl::EventImpl;
};

// {control}: the click is complete; game code acts on this one.
class ControlActivatedEvent : public EventImpl<NodeEventId::ControlActivated, ControlPressDoneEvent>
{
public:
    using EventImpl::EventImpl;
};

// {control}: the user changed the control's value; read it from the control.
class ValueChangedEvent : public EventImpl<NodeEventId::ValueChanged, ControlTargetEvent>
{
public:
    using EventImpl::EventImpl;
};

} // namespace qe
