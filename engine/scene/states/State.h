#pragma once

// State as a node sees it: a named bundle of animators that acts on one node
// (its owner). Starting a state applies its start pose and runs its animators
// on the scene's scheduler; the state reports StateStartedEvent (76) and
// StateAnimatorsDoneEvent (77) to its node. This header declares the state's
// name, next state and owner and the operations BaseNode relies on; the
// state with its animators implements them.

#include "engine/core/base/Types.h"
#include "engine/core/events/EventListener.h"
#include "engine/core/text/NameId.h"
#include "engine/scene/nodes/Reflection.h"

namespace qe {

class BaseNode;
class CContentManager;
class SceneManager;
class Scheduler;
class XmlReader;
class XmlWriter;

class State : public ReflectiveObject, public IEventListener, public IPropertyAccess
{
public:
    explicit State(NameId name) : m_name(name) {}

    NameId getName() const { return m_name; }

    // The state the node goes to when this one ends by itself; -1 for none.
    NameId getNextState() const { return m_nextState; }
    void setNextState(NameId name) { m_nextState = name; }

    // The owner: the node every animator of the state targets.
    BaseNode* getNode() const { return m_node; }
    virtual void setNode(BaseNode* node) = 0;

    // Starts the state on scheduler (null: the start pose only, no report of
    // the end); its events carry name (-1: the state's own name).
    virtual void start(Scheduler* scheduler, NameId name = NameId()) = 0;

    // Stops the animators and applies the end pose; a state still running
    // reports 77 with stopped set.
    virtual void stop(bool jumpToEnd) = 0;

    // A new state (one reference, for the caller) with the same name, next
    // state and copies of the animators; it has no node until setNode.
    virtual State* clone(BaseNode* node, SceneManager* sceneManager) = 0;

    // The "State" element's content, up to its end; and the element itself.
    virtual void loadFromXml(XmlReader* reader, SceneManager* sceneManager, BaseNode* node,
                             CContentManager* contentManager) = 0;
    virtual void saveToXml(XmlWriter* writer, SceneManager* sceneManager, CContentManager* contentManager) = 0;

protected:
    BaseNode* m_node = nullptr; // not counted

private:
    NameId m_name;
    NameId m_nextState;
};

} // namespace qe
