/*
 * Keeps an ordered map as a red-black tree with parent pointers, comparing keys through KeyOrder.
 * insertUnique walks down to a leaf, links a red node and rebalances with fixAfterInsert. erase
 * first swaps a node that has two children with its successor, unlinks it and, if it was black,
 * repairs with fixAfterErase. Iteration, clearing and copying all walk the parent links instead of
 * recursing or keeping a stack. Rotations and the successor swap relink nodes without copying keys
 * or values, so a Node pointer stays tied to its entry.
 */
#pragma once

// An ordered map kept as a red-black tree, one heap block per entry. Integer
// and pointer keys compare unsigned, so a -1 key comes last; other keys use
// their operator<. Specialise KeyOrder to change a key's order.

#include "engine/core/base/Types.h"

#include <cstdint>
#include <type_traits>
#include <utility>

namespace qe {

// compare(a, b) is negative, zero or positive as a orders before, equal to or after b.
template <typename K, typename Enable = void>
struct KeyOrder
{
    // Equal means neither key is less than the other, so the key type needs only operator<.
    static int compare(const K& a, const K& b) { return a < b ? -1 : (b < a ? 1 : 0); }
};

template <typename K>
struct KeyOrder<K, std::enable_if_t<std::is_integral_v<K> || std::is_enum_v<K>>>
{
    using Unsigned = std::conditional_t<(sizeof(K) > 4), u64, u32>;
    // Types up to four bytes compare as u32 and wider ones as u64; for s32, compare(-1, 3) sees
    // 4294967295 against 3 and returns 1.
    static int compare(const K& a, const K& b)
    {
        const Unsigned x = static_cast<Unsigned>(a);
        const Unsigned y = static_cast<Unsigned>(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
};

template <typename K>
struct KeyOrder<K, std::enable_if_t<std::is_pointer_v<K>>>
{
    // Pointer keys order by their address value.
    static int compare(const K& a, const K& b)
    {
        const auto x = reinterpret_cast<std::uintptr_t>(a);
        const auto y = reinterpret_cast<std::uintptr_t>(b);
        return x < y ? -1 : (y < x ? 1 : 0);
    }
};

// Two u32 values: the first, then the second.
struct u32pair
{
    u32 first = 0;
    u32 second = 0;
    bool operator==(const u32pair& other) const { return first == other.first && second == other.second; }
    // Orders by first, then by second: {1, 9} < {2, 0}, and {2, 3} < {2, 4}.
    bool operator<(const u32pair& other) const
    {
        return first < other.first || (first == other.first && second < other.second);
    }
};

template <typename K, typename V>
class map
{
public:
    // A new node starts red; fixAfterInsert or the root case in insertUnique decides its final
    // colour.
    struct Node
    {
        Node(const K& k, const V& v) : key(k), value(v) {}
        Node* parent = nullptr;
        Node* left = nullptr;
        Node* right = nullptr;
        bool isRed = true;
        K key;
        V value;

        const K& getKey() const { return key; }
        V& getValue() { return value; }
        const V& getValue() const { return value; }
    };

    // In-order iterator {root, current}; current null means the end.
    class Iterator
    {
    public:
        Iterator() = default;
        // Stepping uses only the parent links through nextInOrder; m_root is just carried along.
        Iterator(Node* root, Node* current) : m_root(root), m_current(current) {}

        bool atEnd() const { return m_current == nullptr; }
        Node* getNode() const { return m_current; }
        Node* operator->() const { return m_current; }
        Node& operator*() const { return *m_current; }

        Iterator& operator++()
        {
            m_current = nextInOrder(m_current);
            return *this;
        }

        bool operator==(const Iterator& other) const { return m_current == other.m_current; }
        bool operator!=(const Iterator& other) const { return m_current != other.m_current; }

    private:
        Node* m_root = nullptr;
        Node* m_current = nullptr;
    };

    struct InsertResult
    {
        Iterator iterator;
        bool inserted;
    };

    map() = default;

    // Starts from an empty tree and re-inserts each entry, so the copy balances itself rather than
    // mirroring other's shape.
    map(const map& other) { copyPreOrder(other.m_root); }

    map(map&& other) noexcept : m_root(other.m_root), m_size(other.m_size)
    {
        other.m_root = nullptr;
        other.m_size = 0;
    }

    ~map() { clear(); }

    map& operator=(const map& other)
    {
        if (this != &other) {
            clear();
            copyPreOrder(other.m_root);
        }
        return *this;
    }

    map& operator=(map&& other) noexcept
    {
        if (this != &other) {
            clear();
            m_root = other.m_root;
            m_size = other.m_size;
            other.m_root = nullptr;
            other.m_size = 0;
        }
        return *this;
    }

    Iterator find(const K& key) const
    {
        Node* node = m_root;
        while (node) {
            // A negative result sends the search into the left subtree, a positive one into the
            // right.
            const int order = KeyOrder<K>::compare(key, node->key);
            if (order == 0)
                return Iterator(m_root, node);
            node = order < 0 ? node->left : node->right;
        }
        return Iterator(m_root, nullptr);
    }

    bool contains(const K& key) const { return !find(key).atEnd(); }

    // Adds the entry unless the key exists; an existing value is left unchanged.
    InsertResult insertUnique(const K& key, const V& value)
    {
        // The first entry becomes the black root with no rebalancing needed.
        if (!m_root) {
            m_root = new Node(key, value);
            m_root->isRed = false;
            m_size = 1;
            return {Iterator(m_root, m_root), true};
        }
        Node* parent = nullptr;
        Node* node = m_root;
        int order = 0;
        // The descent keeps the last parent and the last comparison; after the loop they say which
        // side of the parent gets the new node.
        while (node) {
            order = KeyOrder<K>::compare(key, node->key);
            if (order == 0)
                return {Iterator(m_root, node), false};
            parent = node;
            node = order < 0 ? node->left : node->right;
        }
        Node* added = new Node(key, value);
        added->parent = parent;
        if (order < 0)
            parent->left = added;
        else
            parent->right = added;
        ++m_size;
        // Rotations relink nodes without copying them, so the iterator built afterwards still
        // points at added.
        fixAfterInsert(added);
        return {Iterator(m_root, added), true};
    }

    // The value under key, inserting a default value when absent.
    V& operator[](const K& key) { return insertUnique(key, V()).iterator->value; }

    // Looks up key; null when absent.
    V* findValue(const K& key)
    {
        Node* node = find(key).getNode();
        return node ? &node->value : nullptr;
    }

    const V* findValue(const K& key) const
    {
        Node* node = find(key).getNode();
        return node ? &node->value : nullptr;
    }

    // Removes the entry under key; false when there is none. Iterators to
    // other entries stay valid: nodes are relinked, never copied.
    bool erase(const K& key)
    {
        Node* node = find(key).getNode();
        if (!node)
            return false;
        // After the swap the node has no left child, so at most one child can take its place.
        if (node->left && node->right)
            swapWithSuccessor(node);
        // node now has at most one child, which takes its place.
        Node* child = node->left ? node->left : node->right;
        Node* parent = node->parent;
        if (child)
            child->parent = parent;
        if (!parent)
            m_root = child;
        else if (parent->left == node)
            parent->left = child;
        else
            parent->right = child;
        // Unlinking a red node changes no black counts. A black one leaves the child's paths one
        // black short; the parent is passed separately because the child may be null.
        if (!node->isRed)
            fixAfterErase(child, parent);
        delete node;
        --m_size;
        return true;
    }

    // Deletes every node, children before their parent.
    void clear()
    {
        Node* node = firstPostOrder(m_root);
        while (node) {
            // next is found before the delete, through the node's parent, which post-order frees
            // only later.
            Node* next = nextPostOrder(node);
            delete node;
            node = next;
        }
        m_root = nullptr;
        m_size = 0;
    }

    // Inserts every entry of other, in key order; existing keys keep their values.
    void copyFrom(const map& other)
    {
        if (this == &other)
            return;
        // Self-copy returns early; otherwise each entry goes through insertUnique in key order.
        for (Iterator it = other.getIterator(); !it.atEnd(); ++it)
            insertUnique(it->key, it->value);
    }

    // The leftmost node holds the smallest key; an empty map gives an iterator already at its end.
    Iterator getIterator() const { return Iterator(m_root, leftmost(m_root)); }

    Iterator begin() const { return getIterator(); }
    Iterator end() const { return Iterator(m_root, nullptr); }

    u32 size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    Node* getRoot() const { return m_root; }

private:
    static Node* leftmost(Node* node)
    {
        if (!node)
            return nullptr;
        while (node->left)
            node = node->left;
        return node;
    }

    static Node* nextInOrder(Node* node)
    {
        if (!node)
            return nullptr;
        // With a right subtree, the next key is that subtree's leftmost node.
        if (node->right)
            return leftmost(node->right);
        // Otherwise the walk climbs while it comes up from a right child; the first parent reached
        // from a left child is next, and null past the largest key.
        while (node->parent && node == node->parent->right)
            node = node->parent;
        return node->parent;
    }

    static Node* firstPostOrder(Node* node)
    {
        if (!node)
            return nullptr;
        // Goes down, taking left before right, to the first leaf, which is where post-order
        // starts.
        for (;;) {
            if (node->left)
                node = node->left;
            else if (node->right)
                node = node->right;
            else
                return node;
        }
    }

    static Node* nextPostOrder(Node* node)
    {
        Node* parent = node->parent;
        // A left child with a right sibling is followed by that sibling's subtree; otherwise the
        // parent comes next.
        if (parent && node == parent->left && parent->right)
            return firstPostOrder(parent->right);
        return parent;
    }

    // Pre-order (node, left subtree, right subtree), without recursion.
    void copyPreOrder(Node* node)
    {
        // Each parent is inserted before its children.
        while (node) {
            insertUnique(node->key, node->value);
            if (node->left) {
                node = node->left;
                continue;
            }
            if (node->right) {
                node = node->right;
                continue;
            }
            // Climb to the nearest ancestor whose right subtree is still unvisited.
            for (;;) {
                // Reaching the root without finding an unvisited right subtree ends the walk.
                Node* parent = node->parent;
                if (!parent) {
                    node = nullptr;
                    break;
                }
                if (node == parent->left && parent->right) {
                    node = parent->right;
                    break;
                }
                node = parent;
            }
        }
    }

    void replaceInParent(Node* node, Node* replacement)
    {
        Node* parent = node->parent;
        // A replacement that becomes the root is painted black as well.
        replacement->parent = parent;
        if (!parent) {
            m_root = replacement;
            replacement->isRed = false;
        } else if (parent->left == node) {
            parent->left = replacement;
        } else {
            parent->right = replacement;
        }
    }

    void rotateLeft(Node* node)
    {
        // The right child rises into node's place, and its left subtree becomes node's right
        // subtree; the in-order key order is unchanged.
        Node* right = node->right;
        replaceInParent(node, right);
        node->right = right->left;
        if (node->right)
            node->right->parent = node;
        right->left = node;
        node->parent = right;
    }

    void rotateRight(Node* node)
    {
        Node* left = node->left;
        replaceInParent(node, left);
        node->left = left->right;
        if (node->left)
            node->left->parent = node;
        left->right = node;
        node->parent = left;
    }

    void fixAfterInsert(Node* x)
    {
        // The loop runs only while a red node has a red parent. That parent cannot be the black
        // root, so g always exists.
        while (x->parent && x->parent->isRed) {
            Node* p = x->parent;
            Node* g = p->parent;
            if (p == g->left) {
                Node* uncle = g->right;
                // With a red uncle, recolouring fixes this level and moves the problem two levels
                // up to g.
                if (uncle && uncle->isRed) {
                    p->isRed = false;
                    uncle->isRed = false;
                    g->isRed = true;
                    x = g;
                    continue;
                }
                // An inner child is first rotated to the outer side, so that one rotation at g
                // finishes the job.
                if (x == p->right) {
                    x = p;
                    rotateLeft(x);
                }
                // After this recolour and rotation x's parent is black, so the loop ends.
                x->parent->isRed = false;
                x->parent->parent->isRed = true;
                rotateRight(x->parent->parent);
            } else {
                Node* uncle = g->left;
                if (uncle && uncle->isRed) {
                    p->isRed = false;
                    uncle->isRed = false;
                    g->isRed = true;
                    x = g;
                    continue;
                }
                if (x == p->left) {
                    x = p;
                    rotateRight(x);
                }
                x->parent->isRed = false;
                x->parent->parent->isRed = true;
                rotateLeft(x->parent->parent);
            }
        }
        // The upward recolouring can paint the root red; this restores it.
        m_root->isRed = false;
    }

    // Exchanges the tree positions and colours of node, which has two
    // children, and its in-order successor (which has no left child).
    void swapWithSuccessor(Node* node)
    {
        // The successor is the leftmost node of the right subtree, so it has no left child.
        Node* next = leftmost(node->right);
        Node* parent = node->parent;
        Node* nextParent = next->parent;
        Node* nextRight = next->right;
        // Swapping colours keeps each tree position's colour, so the black count on every path is
        // unchanged.
        std::swap(node->isRed, next->isRed);

        if (!parent)
            m_root = next;
        else if (parent->left == node)
            parent->left = next;
        else
            parent->right = next;
        next->parent = parent;
        next->left = node->left;
        next->left->parent = next;

        // When the successor is node's own right child, the two simply trade places, with node
        // becoming its right child.
        if (nextParent == node) {
            next->right = node;
            node->parent = next;
        } else {
            next->right = node->right;
            next->right->parent = next;
            nextParent->left = node;
            node->parent = nextParent;
        }
        // node now sits where the successor was: no left child, and the successor's old right
        // child on its right.
        node->left = nullptr;
        node->right = nextRight;
        if (nextRight)
            nextRight->parent = node;
    }

    // Restores the colour rules after a black node was unlinked; x (may be
    // null) took its place under parent and is one black short.
    void fixAfterErase(Node* x, Node* parent)
    {
        // x is a null or black node one black short; a red x or the root ends the loop.
        while (x != m_root && (!x || !x->isRed)) {
            if (x == parent->left) {
                Node* sibling = parent->right;
                // A red sibling is rotated above parent, giving x a black sibling for the cases
                // below.
                if (sibling->isRed) {
                    sibling->isRed = false;
                    parent->isRed = true;
                    rotateLeft(parent);
                    sibling = parent->right;
                }
                // With both nephews black, the sibling turns red and the shortfall moves up to
                // parent; if parent is red the loop stops and the last line paints it black.
                if (isBlack(sibling->left) && isBlack(sibling->right)) {
                    sibling->isRed = true;
                    x = parent;
                    parent = x->parent;
                    continue;
                }
                // If the far nephew is black the near one is red; rotating the sibling makes that
                // red node the far nephew.
                if (isBlack(sibling->right)) {
                    sibling->left->isRed = false;
                    sibling->isRed = true;
                    rotateRight(sibling);
                    sibling = parent->right;
                }
                // The final rotation at parent adds the missing black on x's side; setting x to
                // the root ends the loop.
                sibling->isRed = parent->isRed;
                parent->isRed = false;
                sibling->right->isRed = false;
                rotateLeft(parent);
            } else {
                Node* sibling = parent->left;
                if (sibling->isRed) {
                    sibling->isRed = false;
                    parent->isRed = true;
                    rotateRight(parent);
                    sibling = parent->left;
                }
                if (isBlack(sibling->left) && isBlack(sibling->right)) {
                    sibling->isRed = true;
                    x = parent;
                    parent = x->parent;
                    continue;
                }
                if (isBlack(sibling->left)) {
                    sibling->right->isRed = false;
                    sibling->isRed = true;
                    rotateLeft(sibling);
                    sibling = parent->left;
                }
                sibling->isRed = parent->isRed;
                parent->isRed = false;
                sibling->left->isRed = false;
                rotateRight(parent);
            }
            x = m_root;
        }
        // A red x absorbs the extra black by turning black; the root always ends black.
        if (x)
            x->isRed = false;
    }

    // Null children count as black leaves.
    static bool isBlack(const Node* node) { return !node || !node->isRed; }

    // The entry count is kept apart from the tree, so size() is constant time.
    Node* m_root = nullptr;
    u32 m_size = 0;
};

} // namespace qe
