#pragma once

// Intrusive reference counting. An object starts with one reference, owned by
// whoever made it, and deletes itself when its count drops to zero. Interfaces
// that one class may implement together derive from this virtually, so the
// object keeps a single count. Not thread-safe: counts are plain integers.

#include "engine/core/base/Types.h"

#include <utility>

namespace qe {

class ReferenceCounted
{
public:
    ReferenceCounted() = default;
    // A copy is a new object: it starts with its own single reference.
    ReferenceCounted(const ReferenceCounted&) {}
    ReferenceCounted& operator=(const ReferenceCounted&) { return *this; }
    virtual ~ReferenceCounted() = default;

    void addReference() const { ++m_count; }

    // Drops one reference; deletes the object and returns true when it was the last.
    bool release() const
    {
        if (--m_count == 0) {
            delete this;
            return true;
        }
        return false;
    }

    s32 getReferenceCount() const { return m_count; }

private:
    mutable s32 m_count = 1;
};

// A one-word counted pointer. Copies take a reference, destruction releases it.
template <typename T>
class RefPtr
{
public:
    RefPtr() = default;
    RefPtr(std::nullptr_t) {}

    // Takes a reference of its own on object.
    explicit RefPtr(T* object) : m_object(object)
    {
        if (m_object)
            m_object->addReference();
    }

    RefPtr(const RefPtr& other) : m_object(other.m_object)
    {
        if (m_object)
            m_object->addReference();
    }

    template <typename U>
    RefPtr(const RefPtr<U>& other) : m_object(other.get())
    {
        if (m_object)
            m_object->addReference();
    }

    RefPtr(RefPtr&& other) noexcept : m_object(other.m_object) { other.m_object = nullptr; }

    ~RefPtr()
    {
        if (m_object)
            m_object->release();
    }

    // Holds a newly made object without taking a reference: its first reference moves here.
    static RefPtr adopt(T* object)
    {
        RefPtr holder;
        holder.m_object = object;
        return holder;
    }

    RefPtr& operator=(const RefPtr& other)
    {
        assign(other.m_object);
        return *this;
    }

    RefPtr& operator=(RefPtr&& other) noexcept
    {
        if (this != &other) {
            T* old = m_object;
            m_object = other.m_object;
            other.m_object = nullptr;
            if (old)
                old->release();
        }
        return *this;
    }

    RefPtr& operator=(std::nullptr_t)
    {
        reset();
        return *this;
    }

    // Holds object with a reference of its own; nothing changes when it is already held.
    void assign(T* object)
    {
        if (m_object == object)
            return;
        // The new object gains its reference before the old one is released: the
        // old object may be what keeps the new one alive.
        if (object)
            object->addReference();
        T* old = m_object;
        m_object = object;
        if (old)
            old->release();
    }

    void reset()
    {
        T* old = m_object;
        m_object = nullptr;
        if (old)
            old->release();
    }

    // Gives up the held reference to the caller.
    T* detach()
    {
        T* object = m_object;
        m_object = nullptr;
        return object;
    }

    T* get() const { return m_object; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    bool operator==(const RefPtr& other) const { return m_object == other.m_object; }
    bool operator!=(const RefPtr& other) const { return m_object != other.m_object; }
    bool operator==(std::nullptr_t) const { return m_object == nullptr; }
    bool operator!=(std::nullptr_t) const { return m_object != nullptr; }

private:
    T* m_object = nullptr;
};

// A new T held by a RefPtr, which owns the reference it starts with.
template <typename T, typename... Args>
RefPtr<T> makeRef(Args&&... args)
{
    return RefPtr<T>::adopt(new T(std::forward<Args>(args)...));
}

} // namespace qe
