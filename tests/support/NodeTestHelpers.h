#pragma once

// Small helpers of the node tests: a listener that records node events, a
// node that hit-tests its own rectangle, and quick ways to build and read
// trees.

#include "engine/core/events/Event.h"
#include "engine/core/events/EventListener.h"
#include "engine/core/text/NameId.h"
#include "engine/scene/events/NodeEvents.h"
#include "engine/scene/nodes/BaseNode.h"
#include "engine/scene/nodes/SceneNode.h"

#include <string>
#include <vector>

namespace qe::test {

// A scene for nodes that only store it and hand it to their scene manager;
// it is never dereferenced.
inline SceneNode* fakeScene()
{
    static char tag;
    return reinterpret_cast<SceneNode*>(&tag);
}

// One line per event seen: "<id> <node name> <state name>" for the node-state
// events, "76 <started name>" and "77 <started name> done|stopped" for a
// state's reports, "75 ended|looped" for an animator's; the id for others.
class EventRecorder : public IEventListener
{
public:
    explicit EventRecorder(bool handle = false) : handles(handle) {}

    bool onEvent(Event* event) override
    {
        std::string line = std::to_string(event->getTypeId());
        const u32 id = event->getTypeId();
        if (id == StateNotFoundEvent::kTypeId || id == NodeStateFinishedEvent::kTypeId ||
            id == ChildrenStateStartedEvent::kTypeId || id == ChildrenStateFinishedEvent::kTypeId) {
            auto* nodeEvent = static_cast<NodeStateEvent*>(event);
            line += " ";
            line += nodeEvent->node ? nodeEvent->node->getName().getName().c_str() : "null";
            line += " ";
            line += nodeEvent->stateName.getName().c_str();
        } else if (id == StateStartedEvent::kTypeId || id == StateAnimatorsDoneEvent::kTypeId) {
            line += " ";
            line += static_cast<StateEvent*>(event)->stateName.getName().c_str();
            if (id == StateAnimatorsDoneEvent::kTypeId)
                line += static_cast<StateAnimatorsDoneEvent*>(event)->stopped ? " stopped" : " done";
        } else if (id == AnimatorFinishedEvent::kTypeId) {
            line += static_cast<AnimatorFinishedEvent*>(event)->looped ? " looped" : " ended";
        }
        lines.push_back(line);
        return handles && (handledId == 0 || handledId == event->getTypeId());
    }

    // How many events of type id were seen; the record starts again.
    int takeCount(u32 id)
    {
        const std::string text = std::to_string(id);
        int count = 0;
        for (const std::string& line : lines)
            count += line == text ? 1 : 0;
        lines.clear();
        return count;
    }

    std::vector<std::string> lines;
    bool handles;
    u32 handledId = 0; // with handles: only this id (0: every id)
};

// A node that takes the pointer inside its own rectangle.
class HitNode : public BaseNode
{
public:
    HitNode(BaseNode* parent, const char* name) : BaseNode(ContentKey(), parent, nullptr) { setName(NameId(name)); }

    bool hitTest(const vector2d& point) override { return isPointInside(point); }
};

// A plain node with a name, created under parent (the parent holds it; the
// creation reference is dropped).
inline BaseNode* makeChild(BaseNode* parent, const char* name)
{
    auto* node = new BaseNode(ContentKey(), parent, nullptr);
    node->setName(NameId(name));
    if (parent)
        node->release();
    return node;
}

// The names of node's children, joined by spaces.
inline std::string childNames(const BaseNode& node)
{
    std::string names;
    for (BaseNode* child : node.getChildren()) {
        if (!names.empty())
            names += " ";
        names += child->getName().getName().c_str();
    }
    return names;
}

} // namespace qe::test
