#pragma once

// A node pointer that turns null when the node dies: the node knows the slot
// and clears it. TypedNodeWeakRef<T, Kind> takes only nodes that are
// isKindOf(Kind) and hands them out as T; NodeWeakRef takes any node. It
// holds no reference. Main thread only.

#include "engine/core/base/Types.h"
#include "engine/scene/nodes/BaseNode.h"

namespace qe {

template <typename T, u32 Kind>
class TypedNodeWeakRef
{
public:
    TypedNodeWeakRef() = default;
    explicit TypedNodeWeakRef(BaseNode* node) { reset(node); }

    // A copy registers a slot of its own.
    TypedNodeWeakRef(const TypedNodeWeakRef& other) { reset(other.m_node); }
    TypedNodeWeakRef& operator=(const TypedNodeWeakRef& other)
    {
        reset(other.m_node);
        return *this;
    }

    ~TypedNodeWeakRef() { reset(nullptr); }

    // Points at node when it is of the kind, else at nothing; nothing
    // changes when node is held already.
    void reset(BaseNode* node)
    {
        if (node == m_node)
            return;
        if (m_node)
            m_node->unregisterWeakPointer(&m_node);
        m_node = nullptr;
        if (node && node->isKindOf(Kind))
            node->registerWeakPointer(&m_node);
    }

    TypedNodeWeakRef& operator=(BaseNode* node)
    {
        reset(node);
        return *this;
    }

    T* get() const { return static_cast<T*>(m_node); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return m_node != nullptr; }
    bool operator==(const BaseNode* node) const { return m_node == node; }

private:
    BaseNode* m_node = nullptr;
};

using NodeWeakRef = TypedNodeWeakRef<BaseNode, BaseNode::kNodeTypeId>;

} // namespace qe
