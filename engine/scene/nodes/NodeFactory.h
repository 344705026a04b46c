#pragma once

// NodeFactory: turns the class names of scene files into nodes and the kind
// names of state definitions into animators. It keeps two separate registries,
// node classes (creators take a ContentKey) and animator kinds (creators take
// nothing); names compare as exact UTF-16 strings, with no case folding, and
// the first creator registered under a name stays.
//
// There is one factory, owned by the engine services. The engine registers
// its own classes in the constructor; each engine class adds one line there:
//
//     registerNodeClass<SpriteNode>();   // the name from SpriteNode::getStaticClassName()
//     registerAnimatorKind<KeyFrame>();  // the name from KeyFrame::getStaticClassName()
//
// The name is the class's own static name string, the one its getClassName
// returns; a class without getStaticClassName passes the name instead.
//
// The game adds its classes the same way (or with registerClass and a creator
// of its own). The factory handles no events.

#include "engine/core/base/Types.h"
#include "engine/core/containers/Map.h"
#include "engine/core/content/ContentKey.h"
#include "engine/core/events/EventListener.h"
#include "engine/core/text/String.h"

#include <concepts>

namespace qe {

class Animator;
class BaseNode;

// Builds the class as the most-derived object with key, no parent and no scene
// manager, holding one reference for the caller; null only when it cannot.
using NodeCreator = BaseNode* (*)(const ContentKey& key);

// Builds an animator of one kind, holding one reference for the caller.
using AnimatorCreator = Animator* (*)();

class NodeFactory : public IEventListener
{
public:
    // Registers the engine's node classes, then its animator kinds.
    NodeFactory();
    NodeFactory(const NodeFactory&) = delete;
    NodeFactory& operator=(const NodeFactory&) = delete;
    ~NodeFactory() override;

    // Enters the pair unless the name is registered already (the first
    // creator stays) or the creator is null; true when it was entered.
    bool registerClass(const stringw& name, NodeCreator creator);
    bool registerAnimator(const stringw& name, AnimatorCreator creator);

    // The registered creator's node for key (one reference, the caller's), or
    // null for a name that is not registered. Not logged: callers skip it.
    BaseNode* createNode(const stringw& name, const ContentKey& key) const;

    // The same for animator kinds.
    Animator* createAnimator(const stringw& name) const;

    bool isClassRegistered(const stringw& name) const { return m_nodeClasses.contains(name); }
    bool isAnimatorRegistered(const stringw& name) const { return m_animatorKinds.contains(name); }

    // Everything registered, in name order.
    const map<stringw, NodeCreator>& getNodeClasses() const { return m_nodeClasses; }
    const map<stringw, AnimatorCreator>& getAnimatorKinds() const { return m_animatorKinds; }

    // The creator of node class T: T (key, no parent, no scene manager).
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

    // Registers T under name (the class's own name string) with createNodeOf<T>.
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
