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

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <type_traits>
#include <utility>
#include <vector>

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

// The selection sort of lists: each position p, from the first on, takes the first of the smallest
// elements from p on, which changes places with the element at p. A tournament tree over the
// positions finds that element in O(log n) comparisons, so a long list (the variables typed by one
// classifier) costs O(n log n) instead of the plain scan's O(n^2) and still ends in the scan's
// order. The elements are sorted in a vector and written back, also when the comparator throws, so
// that the range always holds every element once.
template <class It, class Less>
void selectionSort(It first, It end, Less& less) {
    using Element = typename std::iterator_traits<It>::value_type;
    std::vector<Element> v(first, end);
    const std::size_t n = v.size();
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    std::size_t leaves = 1;
    while (leaves < n)
        leaves *= 2;
    // tree[k] is the position of the first smallest element below node k (none for no element);
    // the leaves are tree[leaves + i]. A left child holds lower positions than its right sibling.
    std::vector<std::size_t> tree(2 * leaves, none);
    auto winner = [&](std::size_t left, std::size_t right) {
        if (left == none)
            return right;
        if (right == none)
            return left;
        return less(v[right], v[left]) ? right : left;
    };
    auto replay = [&](std::size_t position) {
        for (std::size_t k = (leaves + position) / 2; k >= 1; k /= 2)
            tree[k] = winner(tree[2 * k], tree[2 * k + 1]);
    };
    try {
        for (std::size_t i = 0; i < n; ++i)
            tree[leaves + i] = i;
        for (std::size_t k = leaves - 1; k >= 1; --k)
            tree[k] = winner(tree[2 * k], tree[2 * k + 1]);
        for (std::size_t p = 0; p + 1 < n; ++p) {
            const std::size_t m = tree[1];
            std::swap(v[p], v[m]);
            tree[leaves + p] = none;
            replay(p);
            if (m != p)
                replay(m);
        }
    } catch (...) {
        std::copy(v.begin(), v.end(), first);
        throw;
    }
    std::copy(v.begin(), v.end(), first);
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
