#pragma once

// What a list tells its parent, bubbling up from there: the selection
// changed, an item was clicked, an item's check box changed, an item is
// hovered or no longer. The list pointer is not counted.

#include "engine/core/base/Types.h"
#include "engine/core/text/NameId.h"
#include "engine/scene/events/NodeEvents.h"

namespace qe {

class BaseNode;

// Layout of the list events: the list and the item concerned.
class ListEvent : public NodeEvent
{
public:
    explicit ListEvent(BaseNode* list = nullptr, s32 item = 0) : list(list), item(item) {}

    BaseNode* list;
    s32 item;
};

// {list, the new selection}.
class ListSelectionChangedEvent : public EventImpl<NodeEventId::ListSelectionChanged, ListEvent>
{
public:
    using EventImpl::EventImpl;
};

// {list, item}: the item's element, or a child of it, was clicked.
class ListItemClickedEvent : public EventImpl<NodeEventId::ListItemClicked, ListEvent>
{
public:
    explicit ListItemClickedEvent(BaseNode* list = nullptr, s32 item = 0, NameId clicked = NameId())
        : EventImpl(list, item), clicked(clicked)
    {
    }

    NameId clicked; // the name of the node clicked
};

// {list, item}: the check box of the item's element changed.
class ListItemCheckChangedEvent : public EventImpl<NodeEventId::ListItemCheckChanged, ListEvent>
{
public:
    explicit ListItemCheckChangedEvent(BaseNode* list = nullptr, s32 item = 0, bool checked = false)
        : EventImpl(list, item), checked(checked)
    {
    }

    bool checked;
};

// {list, item}: the pointer came onto the item's element.
class ListItemHoveredEvent : public EventImpl<NodeEventId::ListItemHovered, ListEvent>
{
public:
    using EventImpl::EventImpl;
};

// {list, item}: the pointer left the item's element.
class ListItemUnhoveredEvent : public EventImpl<NodeEventId::ListItemUnhovered, ListEvent>
{
public:
    using EventImpl::EventImpl;
};

} // namespace qe
