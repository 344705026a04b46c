/*
 * Keeps a growable array of T in raw malloc'd storage and builds each element in place with
 * placement new. Each change of capacity goes through reallocate, which moves the kept elements
 * into exactly the capacity it is given. insert grows the storage by growthExtra when it is full
 * and uses openGap to shift elements. Trivially copyable types are moved with memcpy, memmove or
 * realloc, and other types are moved one by one. m_isSorted is cleared by each insert, kept by
 * erase and set by sort and clear.
 */
#pragma once

// The engine's growable array. Its growth steps (growthExtra) are deliberate,
// and the tests pin the capacities they give.

#include "engine/core/base/Assert.h"
#include "engine/core/base/Types.h"
#include "engine/core/containers/HeapSort.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <new>
#include <type_traits>
#include <utility>

namespace qe {

template <typename T>
class array
{
public:
    array() = default;

    // Reserves exactly the list's length first, so the push_back calls below never grow the
    // storage; a three-element list leaves capacity 3.
    array(std::initializer_list<T> elements)
    {
        reallocate(static_cast<u32>(elements.size()));
        for (const T& element : elements)
            push_back(element);
    }

    // The members start null, empty and sorted, so the clear() inside the copy assignment has
    // nothing to free.
    array(const array& other) { *this = other; }

    array(array&& other) noexcept { takeFrom(other); }

    ~array() { clear(); }

    array& operator=(const array& other)
    {
        if (this == &other)
            return *this;
        clear();
        // The copy gets other's full capacity, not just its size; a source with no storage leaves
        // this array with none.
        if (other.m_allocated > 0) {
            m_data = allocateStorage(other.m_allocated);
            m_ownsStorage = true;
            // Only the m_used live elements are copied; the spare slots up to the capacity stay
            // unconstructed.
            copyConstruct(m_data, other.m_data, other.m_used);
        }
        m_used = other.m_used;
        m_allocated = other.m_allocated;
        m_isSorted = other.m_isSorted;
        return *this;
    }

    array& operator=(array&& other) noexcept
    {
        if (this != &other) {
            // Clearing first frees this array's own block, which takeFrom would otherwise
            // overwrite without freeing.
            clear();
            takeFrom(other);
        }
        return *this;
    }

    // Destroys the elements, frees the storage and leaves an empty, sorted array.
    void clear()
    {
        if (m_ownsStorage) {
            destroyRange(m_data, m_used);
            std::free(m_data);
        }
        m_data = nullptr;
        m_used = 0;
        m_allocated = 0;
        m_ownsStorage = false;
        m_isSorted = true;
    }

    // Destroys the elements from count on and keeps the storage, so that an
    // array refilled every frame allocates only while it grows. Nothing when
    // count is not below the size.
    void truncate(u32 count)
    {
        if (count >= m_used)
            return;
        destroyRange(m_data + count, m_used - count);
        m_used = count;
    }

    // Capacity becomes exactly n; elements beyond n are dropped.
    void reallocate(u32 n)
    {
        // Worked example: with 10 elements, reallocate(4) keeps 4 and drops 6, while
        // reallocate(20) keeps all 10.
        const u32 keep = m_used < n ? m_used : n;
        // realloc may resize in place and carries the bytes over itself. Dropped elements need no
        // destructor, because trivially copyable types are trivially destructible. On failure
        // realloc leaves the old block intact and this throws.
        if constexpr (std::is_trivially_copyable_v<T>) {
            if (m_ownsStorage && m_data && n > 0) {
                void* grown = std::realloc(m_data, static_cast<std::size_t>(n) * sizeof(T));
                if (!grown)
                    throw std::bad_alloc();
                m_data = static_cast<T*>(grown);
                m_allocated = n;
                m_used = keep;
                return;
            }
        }
        // Otherwise a new block is taken (none when n is 0), the kept elements are moved in, and
        // every old element, moved-from or dropped, is destroyed before the old block is freed.
        T* storage = n > 0 ? allocateStorage(n) : nullptr;
        moveConstruct(storage, m_data, keep);
        if (m_ownsStorage) {
            destroyRange(m_data, m_used);
            std::free(m_data);
        }
        m_data = storage;
        m_allocated = n;
        m_ownsStorage = true;
        m_used = keep;
    }

    void insert(const T& element, u32 index)
    {
        QE_ASSERT(index <= m_used);
        if (m_used + 1 > m_allocated) {
            // The element may live inside this array; copy it before the storage moves.
            T temporary(element);
            // Growth example: the first push_back on an empty array asks for 0 + 1 + 5 = 6 slots.
            reallocate(m_used + 1 + growthExtra());
            openGap(index);
            new (m_data + index) T(std::move(temporary));
        } else {
            // Appending needs no shift; the element is built straight into the raw slot past the
            // end.
            if (index == m_used) {
                new (m_data + index) T(element);
            } else {
                // The copy is taken even here, because openGap moves elements and a reference into
                // this array would then name a shifted or moved-from slot.
                T temporary(element);
                openGap(index);
                new (m_data + index) T(std::move(temporary));
            }
        }
        ++m_used;
        // Any insert clears the mark, even one that keeps the order; erase leaves it, because
        // removing an element keeps the rest in order.
        m_isSorted = false;
    }

    void push_back(const T& element) { insert(element, m_used); }

    void erase(u32 index)
    {
        QE_ASSERT(index < m_used);
        if constexpr (std::is_trivially_copyable_v<T>) {
            // memmove because the ranges overlap; erasing the last element moves zero bytes.
            std::memmove(static_cast<void*>(m_data + index), m_data + index + 1,
                         static_cast<std::size_t>(m_used - index - 1) * sizeof(T));
        } else {
            // Each later element is move-assigned one slot down, then the leftover moved-from last
            // slot is destroyed.
            for (u32 i = index; i + 1 < m_used; ++i)
                m_data[i] = std::move(m_data[i + 1]);
            m_data[m_used - 1].~T();
        }
        --m_used;
    }

    // Removes the first match only; the rest keep their order.
    void eraseValue(const T& value)
    {
        const s32 index = linearSearch(value);
        if (index >= 0)
            erase(static_cast<u32>(index));
    }

    // Index of the first element equal to value, or -1.
    s32 linearSearch(const T& value) const
    {
        for (u32 i = 0; i < m_used; ++i)
            if (m_data[i] == value)
                return static_cast<s32>(i);
        return -1;
    }

    // Heap-sorts the elements by their less-than and marks the array sorted.
    void sort()
    {
        // The flag skips the heap sort when nothing was inserted since the last sort or clear;
        // arrays of 0 or 1 element are simply marked sorted.
        if (!m_isSorted && m_used > 1)
            heapsort(m_data, m_used);
        m_isSorted = true;
    }

    T& operator[](u32 index)
    {
        QE_ASSERT(index < m_used);
        return m_data[index];
    }

    const T& operator[](u32 index) const
    {
        QE_ASSERT(index < m_used);
        return m_data[index];
    }

    T& getLast()
    {
        QE_ASSERT(m_used > 0);
        return m_data[m_used - 1];
    }

    const T& getLast() const
    {
        QE_ASSERT(m_used > 0);
        return m_data[m_used - 1];
    }

    u32 size() const { return m_used; }
    u32 allocatedSize() const { return m_allocated; }
    bool empty() const { return m_used == 0; }
    bool isSorted() const { return m_isSorted; }
    bool ownsStorage() const { return m_ownsStorage; }

    T* pointer() { return m_data; }
    const T* pointer() const { return m_data; }

    T* begin() { return m_data; }
    T* end() { return m_data + m_used; }
    const T* begin() const { return m_data; }
    const T* end() const { return m_data + m_used; }

    // Only the sizes and the elements (by ==) count; capacity, ownership and the sorted flag are
    // ignored.
    bool operator==(const array& other) const
    {
        if (m_used != other.m_used)
            return false;
        for (u32 i = 0; i < m_used; ++i)
            if (!(m_data[i] == other.m_data[i]))
                return false;
        return true;
    }

    bool operator!=(const array& other) const { return !(*this == other); }

private:
    // Worked example: capacities run 6, then 6 + 1 + 6 = 13, then 27. At 600 used and allocated,
    // it grows to 600 + 1 + 150 = 751.
    u32 growthExtra() const
    {
        if (m_allocated < 5)
            return 5;
        if (m_allocated < 500)
            return m_used;
        return m_used / 4;
    }

    // Moves [index, used) up by one slot; slot index is left unconstructed.
    void openGap(u32 index)
    {
        // Moves m_used - index elements, zero when appending. The caller must already have a free
        // slot at m_used, which insert guarantees.
        if constexpr (std::is_trivially_copyable_v<T>) {
            std::memmove(static_cast<void*>(m_data + index + 1), m_data + index,
                         static_cast<std::size_t>(m_used - index) * sizeof(T));
        } else {
            // Example with 3 elements and index 1: slot 3 is move-constructed from slot 2, slot 2
            // is move-assigned from slot 1, and slot 1 is destroyed so the caller can
            // placement-new into it.
            if (index == m_used)
                return;
            new (m_data + m_used) T(std::move(m_data[m_used - 1]));
            for (u32 i = m_used - 1; i > index; --i)
                m_data[i] = std::move(m_data[i - 1]);
            m_data[index].~T();
        }
    }

    // Leaves other empty, sorted and not owning, so its destructor or clear frees nothing.
    void takeFrom(array& other) noexcept
    {
        m_data = other.m_data;
        m_allocated = other.m_allocated;
        m_used = other.m_used;
        m_ownsStorage = other.m_ownsStorage;
        m_isSorted = other.m_isSorted;
        other.m_data = nullptr;
        other.m_allocated = 0;
        other.m_used = 0;
        other.m_ownsStorage = false;
        other.m_isSorted = true;
    }

    // Returns raw, unconstructed memory. The count is widened to size_t before the multiply, and a
    // null result throws bad_alloc.
    static T* allocateStorage(u32 n)
    {
        void* storage = std::malloc(static_cast<std::size_t>(n) * sizeof(T));
        if (!storage)
            throw std::bad_alloc();
        return static_cast<T*>(storage);
    }

    static void copyConstruct(T* to, const T* from, u32 count)
    {
        if (count == 0)
            return;
        if constexpr (std::is_trivially_copyable_v<T>) {
            std::memcpy(static_cast<void*>(to), from, static_cast<std::size_t>(count) * sizeof(T));
        } else {
            for (u32 i = 0; i < count; ++i)
                new (to + i) T(from[i]);
        }
    }

    static void moveConstruct(T* to, T* from, u32 count)
    {
        if (count == 0)
            return;
        if constexpr (std::is_trivially_copyable_v<T>) {
            std::memcpy(static_cast<void*>(to), from, static_cast<std::size_t>(count) * sizeof(T));
        } else {
            for (u32 i = 0; i < count; ++i)
                new (to + i) T(std::move(from[i]));
        }
    }

    static void destroyRange(T* data, u32 count)
    {
        // Types with trivial destructors skip the loop entirely.
        if constexpr (!std::is_trivially_destructible_v<T>) {
            for (u32 i = 0; i < count; ++i)
                data[i].~T();
        }
    }

    // Block holding m_allocated slots, of which the first m_used hold live elements.
    T* m_data = nullptr;
    u32 m_allocated = 0;
    u32 m_used = 0;
    // Only when set do clear and reallocate destroy the elements and free m_data.
    bool m_ownsStorage = false;
    // True only while no insert has happened since the last sort or clear.
    bool m_isSorted = true;
};

} // namespace qe
