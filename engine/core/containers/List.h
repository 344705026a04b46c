/*
 * Keeps a doubly linked list in which each element is copied into its own heap-allocated Node.
 * push_back and push_front link a node at either end, and erase unlinks any node, fixing up head
 * and tail at the ends. Iterator wraps one node pointer, so a null pointer serves as the end in
 * both directions. Copying rebuilds the nodes one by one; moving hands over the head, tail and
 * size and leaves the source empty.
 */
#pragma once

// The engine's doubly linked list: head, tail and size, one heap block per element.

#include "engine/core/base/Types.h"

#include <utility>

namespace qe {

template <typename T>
class list
{
public:
    struct Node
    {
        explicit Node(const T& e) : element(e) {}
        Node* next = nullptr;
        Node* prev = nullptr;
        T element;
    };

    // ++ past the tail and -- past the head both reach null, which is atEnd; getLast gives the
    // starting point for walking backward.
    class Iterator
    {
    public:
        Iterator() = default;
        explicit Iterator(Node* node) : m_node(node) {}

        bool atEnd() const { return m_node == nullptr; }
        Node* getNode() const { return m_node; }
        T& operator*() const { return m_node->element; }
        T* operator->() const { return &m_node->element; }
        Iterator& operator++()
        {
            m_node = m_node->next;
            return *this;
        }
        Iterator& operator--()
        {
            m_node = m_node->prev;
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_node == other.m_node; }
        bool operator!=(const Iterator& other) const { return m_node != other.m_node; }

    private:
        Node* m_node = nullptr;
    };

    list() = default;
    // The members start null, so the clear() inside the copy assignment deletes nothing.
    list(const list& other) { *this = other; }
    list(list&& other) noexcept { takeFrom(other); }
    ~list() { clear(); }

    list& operator=(const list& other)
    {
        if (this == &other)
            return *this;
        clear();
        // Walking other from its head and appending keeps the elements in the same order.
        for (Node* node = other.m_head; node; node = node->next)
            push_back(node->element);
        return *this;
    }

    list& operator=(list&& other) noexcept
    {
        if (this != &other) {
            clear();
            takeFrom(other);
        }
        return *this;
    }

    void push_back(const T& element)
    {
        Node* node = new Node(element);
        // The new node links after the old tail; on an empty list it becomes both head and tail.
        node->prev = m_tail;
        if (m_tail)
            m_tail->next = node;
        m_tail = node;
        if (!m_head)
            m_head = node;
        ++m_size;
    }

    void push_front(const T& element)
    {
        Node* node = new Node(element);
        node->next = m_head;
        if (m_head)
            m_head->prev = node;
        m_head = node;
        if (!m_tail)
            m_tail = node;
        ++m_size;
    }

    // Unlinks and frees the element at it; returns the iterator to the next one.
    Iterator erase(Iterator it)
    {
        Node* node = it.getNode();
        // The end iterator erases nothing and is returned unchanged.
        if (!node)
            return it;
        Node* next = node->next;
        // A node with no prev was the head, and one with no next was the tail, so those pointers
        // move instead.
        if (node->prev)
            node->prev->next = next;
        else
            m_head = next;
        if (next)
            next->prev = node->prev;
        else
            m_tail = node->prev;
        delete node;
        --m_size;
        return Iterator(next);
    }

    void clear()
    {
        Node* node = m_head;
        while (node) {
            // next is read before the delete, since the node's links are gone afterwards.
            Node* next = node->next;
            delete node;
            node = next;
        }
        m_head = nullptr;
        m_tail = nullptr;
        m_size = 0;
    }

    Iterator begin() const { return Iterator(m_head); }
    Iterator end() const { return Iterator(nullptr); }
    Iterator getLast() const { return Iterator(m_tail); }

    // Both need a non-empty list, because they read through the head or tail node directly.
    T& front() { return m_head->element; }
    T& back() { return m_tail->element; }

    u32 size() const { return m_size; }
    bool empty() const { return m_size == 0; }

private:
    // Leaves other with no nodes, so its destructor deletes nothing.
    void takeFrom(list& other) noexcept
    {
        m_head = other.m_head;
        m_tail = other.m_tail;
        m_size = other.m_size;
        other.m_head = nullptr;
        other.m_tail = nullptr;
        other.m_size = 0;
    }

    Node* m_head = nullptr;
    Node* m_tail = nullptr;
    u32 m_size = 0;
};

} // namespace qe
