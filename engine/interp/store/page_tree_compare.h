/* The place arithmetic and the comparisons of pages and nodes that the page tree's placement
 * (page_tree.cpp) and its walks (page_tree_walks.cpp) share. Internal to the page tree: included
 * by those two files only.
 */
#pragma once

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
#include <cstdint>

#include "page_tree.h"

namespace page_tree {

// The changes (at least one, in falling order) all lie under the lowest node of the first: its
// last lies there too.
inline bool under_one_lowest_node(const WordChange* begin, const WordChange* end) {
    return ((end - 1)->address >> (kPageShift + kFanShift)) == (begin->address >> (kPageShift + kFanShift));
}

// The child of a node of the given level (1 at least) that holds a place.
inline std::int32_t digit(std::int32_t place, int level) { return (place >> (kFanShift * (level - 1))) & (kFan - 1); }

// The level of the lowest node that holds both of two different places.
inline int lowest_common_level(std::int32_t x, std::int32_t y) {
    return (std::bit_width(static_cast<std::uint32_t>(x ^ y)) + kFanShift - 1) / kFanShift;
}

// Bit k set for each child k whose ids differ in the nodes x and y.
inline std::uint32_t differing_children(const std::uint32_t* x, const std::uint32_t* y) {
    static_assert(kFan == 4);
#if defined(__SSE2__)
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(x));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y));
    return static_cast<std::uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(a, b)))) ^ 0xfu;
#else
    std::uint32_t d = 0;
    for (int k = 0; k < kFan; ++k) d |= static_cast<std::uint32_t>(x[k] != y[k]) << k;
    return d;
#endif
}

// Bit w set for each word w in which the two pages differ.
__attribute__((always_inline)) inline std::uint32_t differing_words(const std::int32_t* x, const std::int32_t* y) {
#if defined(__SSE2__)
    static_assert(kPageWords == 16);
    const auto equal = [x, y](int j) {
        return _mm_cmpeq_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(x + j)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + j)));
    };
    // The words' all-ones or zero, narrowed to a byte each (saturated, so kept).
    const __m128i bytes = _mm_packs_epi16(_mm_packs_epi32(equal(0), equal(4)), _mm_packs_epi32(equal(8), equal(12)));
    return static_cast<std::uint32_t>(_mm_movemask_epi8(bytes)) ^ 0xffffu;
#else
    std::uint32_t d = 0;
    for (int w = 0; w < kPageWords; ++w) d |= static_cast<std::uint32_t>(x[w] != y[w]) << w;
    return d;
#endif
}

}  // namespace page_tree
