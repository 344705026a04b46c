#pragma once

// The events of a tab scene's switch between pages, each naming the page
// left (prev) and the page shown (node); either may be null. The pointers
// are not counted.

#include "engine/scene/events/NodeEvents.h"

namespace qe {

class BaseNode;

// A switch starts: each page hears it at once, before anything changes.
class TabSwitchEvent : public EventImpl<NodeEventId::TabSwitch, NodeEvent>
{
public:
    explicit TabSwitchEvent(BaseNode* prev = nullptr, BaseNode* node = nullptr) : prev(prev), node(node) {}

    BaseNode* prev;
    BaseNode* node;
};

// A switch starts: the same news through the queue, bubbling from each page.
class TabSwitchPostedEvent : public EventImpl<NodeEventId::TabSwitchPosted, TabSwitchEvent>
{
public:
    using EventImpl::EventImpl;
};

// The pages have played the switch's state; bubbles from each page.
class TabSwitchFinishedEvent : public EventImpl<NodeEventId::TabSwitchFinished, TabSwitchEvent>
{
public:
    using EventImpl::EventImpl;
};

} // namespace qe
