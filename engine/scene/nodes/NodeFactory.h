#pragma once

// Makes nodes from the class names in scene files and animators from the
// kind names in state definitions, each from a registry of its own. Names
// match exactly, and the first creator registered under a name stays. There
// is one, owned by the engine services; its constructor registers the
// engine's classes. Main thread only.

#include "engine/core/base/Types.h"
#include "engine/core/containers/Map.h"
#include "engine/core/content/ContentKey.h"
#include "engine/core/events/EventListener.h"
#include "engine/core/text/String.h"

#include <concepts>

namespace qe {

class Animator;
class BaseNode;

// Makes a detached node of one class (no parent, no scene manager) with key;
// the caller gets its one reference.
using NodeCreator = BaseNode* (*)(const ContentKey& key);

// Makes an animator of one kind; the caller gets its one reference.
using AnimatorCreator = Animator* (*)();

class NodeFactory : public IEventListener
{
public:
    // Registers the engine's classes.
    NodeFactory();
    NodeFactory(const NodeFactory&) = delete;
    NodeFactory& operator=(const NodeFactory&) = delete;
    ~NodeFactory() override;

    // False, and nothing changes, for a null creator or a name that has one
    // already.
    bool registerClass(const stringw& name, NodeCreator creator);
    bool registerAnimator(const stringw& name, AnimatorCreator creator);

    // A new node of the class registered under name (the caller owns its
    // reference); null for an unknown name, which callers pass over unlogged.
    BaseNode* createNode(const stringw& name, const ContentKey& key) const;

    // The same for animator kinds.
    Animator* createAnimator(const stringw& name) const;

    bool isClassRegistered(const stringw& name) const { return m_nodeClasses.contains(name); }
    bool isAnimatorRegistered(const stringw& name) const { return m_animatorKinds.contains(name); }

    // Everything registered, in name order.
    const map<stringw, NodeCreator>& getNodeClasses() const { return m_nodeClasses; }
    const map<stringw, AnimatorCreator>& getAnimatorKinds() const { return m_animatorKinds; }

    // NodeCreator for class T: new T (key, nullptr, nullptr).
    template <typename T>
    static BaseNode* createNodeOf(const ContentKey& key)
    {
        return new T(key, nullptr, nullptr);
    }

    // The creator of animator kind T: T ().
    template <typename T>
    static Animator* createAnimatorOf()
    {
        return new T();
    }

    // Registers T under name with createNodeOf<T>. Engine classes pass their
    // static name string, the one getClassName returns.
    template <typename T>
    bool registerNodeClass(const stringw& name)
    {
        return registerClass(name, &createNodeOf<T>);
    }

    // Registers T under name with createAnimatorOf<T>.
    template <typename T>
    bool registerAnimatorKind(const stringw& name)
    {
        return registerAnimator(name, &createAnimatorOf<T>);
    }

    // The same under T::getStaticClassName().
    template <typename T>
        requires requires { { T::getStaticClassName() } -> std::convertible_to<const stringw&>; }
    bool registerNodeClass()
    {
        return registerNodeClass<T>(T::getStaticClassName());
    }

    template <typename T>
        requires requires { { T::getStaticClassName() } -> std::convertible_to<const stringw&>; }
    bool registerAnimatorKind()
    {
        return registerAnimatorKind<T>(T::getStaticClassName());
    }

private:
    map<stringw, NodeCreator> m_nodeClasses;
    map<stringw, AnimatorCreator> m_animatorKinds;
};

// The factory the engine services own.
NodeFactory& getNodeFactory();

} // namespace qe
