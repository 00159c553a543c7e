// Sort_vector: the library's in-place sorts of element containers with a strict "less than".
//
// A random-access range (a vector) is sorted by a quicksort whose pivot is the last element of each
// part; it is not stable. It recurses into the smaller part and loops over the larger one, so its
// depth stays logarithmic also on sorted input; the partitions, and so the order of equal
// elements, are those of the plain quicksort. Any other range (a list) is sorted by selection: each
// position takes the first of the smallest remaining elements. A range whose elements already sort
// strictly ascending is left as it is after one linear pass, without either sort.
//
// When the comparator throws, the sort logs text 11504 naming "VNPADT::Sort_vector" once and stops;
// the range keeps the order reached so far and nothing reaches the caller.
#pragma once

#include "VNPReports.h"

#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>

namespace VNPADT {

namespace sortdetail {

template <class It, class Less>
std::ptrdiff_t partition(It v, std::ptrdiff_t lo, std::ptrdiff_t hi, Less& less) {
    auto pivot = v[hi];
    std::ptrdiff_t i = lo - 1;
    std::ptrdiff_t j = hi;
    for (;;) {
        do
            ++i;
        while (less(v[i], pivot));
        do
            --j;
        while (j > lo && less(pivot, v[j]));
        if (i >= j)
            break;
        std::swap(v[i], v[j]);
    }
    std::swap(v[i], v[hi]);
    return i;
}

template <class It, class Less>
void quicksort(It v, std::ptrdiff_t lo, std::ptrdiff_t hi, Less& less) {
    while (hi > lo) {
        std::ptrdiff_t p = partition(v, lo, hi, less);
        if (p - lo < hi - p) {
            quicksort(v, lo, p - 1, less);
            lo = p + 1;
        } else {
            quicksort(v, p + 1, hi, less);
            hi = p - 1;
        }
    }
}

template <class It, class Less>
void selectionSort(It first, It end, Less& less) {
    for (It p = first; p != end; ++p) {
        It m = p;
        It s = p;
        for (++s; s != end; ++s)
            if (less(*s, *m))
                m = s;
        std::swap(*p, *m);
    }
}

// True when every element sorts strictly before the next: such a range is already in the only order
// that either sort can give it.
template <class It, class Less>
bool isStrictlyAscending(It first, It end, Less& less) {
    if (first == end)
        return true;
    for (It next = std::next(first); next != end; first = next, ++next)
        if (!less(*first, *next))
            return false;
    return true;
}

} // namespace sortdetail

template <class It, class Less>
void Sort_vector(It first, It end, Less less) {
    try {
        // Sorted input is common (names like "qmx_tc_001", ...) and is the quicksort's worst case;
        // one linear pass leaves it as it is.
        if (sortdetail::isStrictlyAscending(first, end, less))
            return;
        if constexpr (std::is_base_of_v<std::random_access_iterator_tag,
                                        typename std::iterator_traits<It>::iterator_category>) {
            std::ptrdiff_t n = end - first;
            if (n > 1)
                sortdetail::quicksort(first, 0, n - 1, less);
        } else {
            sortdetail::selectionSort(first, end, less);
        }
    } catch (...) {
        reportUnknownException("VNPSort.h", __LINE__, "VNPADT::Sort_vector");
    }
}

} // namespace VNPADT
