#pragma once

// In-place heap sort by the elements' less-than, on 1-based positions. Not
// stable, but the order it leaves equal keys in is fixed: a tie never swaps.

#include "engine/core/base/Types.h"

#include <utility>

namespace qe {

namespace detail {

// Sifts down from 1-based position i with exclusive bound b; position k is data[k - 1].
template <typename T>
void heapSiftDown(T* data, u32 i, u32 bound)
{
    while (2 * i < bound) {
        u32 j = 2 * i;
        if (j + 1 < bound && data[j - 1] < data[j])
            j = j + 1;
        if (data[i - 1] < data[j - 1]) {
            using std::swap;
            swap(data[i - 1], data[j - 1]);
            i = j;
        } else {
            return;
        }
    }
}

} // namespace detail

template <typename T>
void heapsort(T* data, u32 n)
{
    if (n < 2)
        return;
    for (s64 k = (static_cast<s64>(n) - 1) / 2; k >= 0; --k)
        detail::heapSiftDown(data, static_cast<u32>(k) + 1, n + 1);
    for (s64 m = static_cast<s64>(n) - 1; m >= 0; --m) {
        using std::swap;
        swap(data[0], data[m]);
        detail::heapSiftDown(data, 1, static_cast<u32>(m) + 1);
    }
}

} // namespace qe
