// The walks of interned page trees (see page_tree.h): whether a stored tree holds a base tree
// with a step's changes (Holds), whether two trees are the same, and the copy of the pages in
// which two trees differ.
#include "page_tree.h"
#include "page_tree_compare.h"

#include <cstring>

namespace page_tree {

PageTree::Children PageTree::ChildrenOf(const Sub& r, std::uint8_t level) const {
    const auto below = static_cast<std::uint8_t>(level - 1);
    if (r.level == level) return Children{r.top != nullptr ? r.top->child.data() : NodeAt(r.id).data(), {}, 0, below};
    return Children{nullptr, r, zero_[0], below};
}

// Holds for roots of a lower level than the tree's, or unknown ones: apart, so that the common
// case needs no frame.
__attribute__((noinline)) bool PageTree::HoldsLifted(const Root& stored, const Root& base, const WordChange* begin,
                                                     const WordChange* end) const {
    if (!stored.Known() || !base.Known() || zero_.empty()) return false;
    return HoldsAt(TopOf(stored), TopOf(base), level_, 0, begin, end);
}

// HoldsChildren for a level known when compiled (the trees of a few pages to a few hundred).
template <int Level>
bool PageTree::HoldsNode(const std::uint32_t* stored, const std::uint32_t* base, const WordChange* begin,
                         const WordChange* end) const {
    if (begin == end) return SameUnchanged(stored, base, 0);
    std::int32_t page = begin->address >> kPageShift;
    // A step's changes mostly lie under one lowest node (the changes fall: when the last is under
    // the first's, all are): its path is gone down directly, each node's other children compared
    // on the way, and its pages are compared.
    if constexpr (Level > 1) {
        if (under_one_lowest_node(begin, end)) {
#pragma GCC unroll 16
            for (int l = Level; l > 1; --l) {
                const std::int32_t k = digit(page, l);
                if (!SameUnchanged(stored, base, std::uint32_t{1} << k)) return false;
                stored = NodeAt(stored[k]).data();
                base = NodeAt(base[k]).data();
            }
            std::uint32_t changed = 0;
            const WordChange* c = begin;
            for (;;) {
                const std::int32_t k = page & (kFan - 1);
                changed |= std::uint32_t{1} << k;
                c = LeafHolds(stored[k], base[k], c, end, page << kPageShift);
                if (c == nullptr) return false;
                if (c == end) return SameUnchanged(stored, base, changed);
                page = c->address >> kPageShift;
            }
        }
    }
    return HoldsPaths<Level>(stored, base, begin, end);
}

// HoldsNode for changes under more than one lowest node, as one pass over the changes: the nodes
// on the path to a changed page are read once for all the changed pages below them, and a node is
// left (its children without changes compared) when the next changed page lies outside it. Apart,
// so that the direct path keeps few registers.
template <int Level>
__attribute__((noinline)) bool PageTree::HoldsPaths(const std::uint32_t* stored, const std::uint32_t* base,
                                                    const WordChange* begin, const WordChange* end) const {
    std::int32_t page = begin->address >> kPageShift;
    // The nodes of each level on the path to the current page, in both trees, and their
    // children with changes (bits).
    const std::uint32_t* s[Level + 1];
    const std::uint32_t* b[Level + 1];
    std::uint32_t changed[Level + 1] = {};
    s[Level] = stored;
    b[Level] = base;
    const WordChange* c = begin;
    int open = Level;  // the nodes below this level are on the path anew
    for (;;) {
        // The loops over the levels are unrolled: the arrays' indexes are constants, so that
        // they can live in registers.
#pragma GCC unroll 16
        for (int l = Level; l > 1; --l) {
            if (l > open) continue;
            const std::int32_t k = digit(page, l);
            changed[l] |= std::uint32_t{1} << k;
            s[l - 1] = NodeAt(s[l][k]).data();
            b[l - 1] = NodeAt(b[l][k]).data();
        }
        const std::int32_t k = digit(page, 1);
        changed[1] |= std::uint32_t{1} << k;
        c = LeafHolds(s[1][k], b[1][k], c, end, page << kPageShift);
        if (c == nullptr) return false;
        if (c == end) break;
        const std::int32_t next = c->address >> kPageShift;
        // The nodes below the lowest one that holds both pages are left.
        open = lowest_common_level(page, next);
#pragma GCC unroll 16
        for (int l = 1; l < Level; ++l) {
            if (l >= open) break;
            if (!SameUnchanged(s[l], b[l], changed[l])) return false;
            changed[l] = 0;
        }
        page = next;
    }
#pragma GCC unroll 16
    for (int l = 1; l <= Level; ++l) {
        if (!SameUnchanged(s[l], b[l], changed[l])) return false;
    }
    return true;
}

// Holds (inline in the header) calls these.
template bool PageTree::HoldsNode<1>(const std::uint32_t*, const std::uint32_t*, const WordChange*,
                                     const WordChange*) const;
template bool PageTree::HoldsNode<2>(const std::uint32_t*, const std::uint32_t*, const WordChange*,
                                     const WordChange*) const;
template bool PageTree::HoldsNode<3>(const std::uint32_t*, const std::uint32_t*, const WordChange*,
                                     const WordChange*) const;
template bool PageTree::HoldsNode<4>(const std::uint32_t*, const std::uint32_t*, const WordChange*,
                                     const WordChange*) const;

// The children without changes (bit k of changed clear) are the same id in stored and base: a
// bit per child whose ids are equal, the changed ones' bits added.
__attribute__((always_inline)) inline bool PageTree::SameUnchanged(const std::uint32_t* stored,
                                                                   const std::uint32_t* base, std::uint32_t changed) {
    static_assert(kFan == 4 && sizeof(Node) == 16);
#if defined(__SSE2__)
    const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(stored));
    const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base));
    const auto equal = static_cast<std::uint32_t>(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(x, y))));
    return (equal | changed) == 0xfu;
#else
    for (int k = 0; k < kFan; ++k) {
        if (((changed >> k) & 1u) == 0 && stored[k] != base[k]) return false;
    }
    return true;
#endif
}

// Leaf stored holds leaf base with the changes from begin (in the page) on, down to the first
// below floor or end, applied: returns that first change below the page, or null when stored does not.
// The pages are compared in place, not by a patched copy of base (a load of the copy's whole
// words right after the stores of its changed ones would wait for the stores): stored holds them
// exactly when it has each change's value and differs from base in changed words only (the
// changes name each word once at most: Holds).
__attribute__((always_inline)) inline const WordChange* PageTree::LeafHolds(std::uint32_t stored, std::uint32_t base,
                                                                            const WordChange* begin,
                                                                            const WordChange* end,
                                                                            std::int32_t floor) const {
    const std::int32_t* const s = leafWords_.data() + static_cast<std::size_t>(stored) * kPageWords;
    const std::uint32_t differing =
        differing_words(s, leafWords_.data() + static_cast<std::size_t>(base) * kPageWords);
    std::uint32_t changed = 0;
    const WordChange* c = begin;
    std::int32_t address = c->address;
    for (;;) {
        const std::int32_t w = address & (kPageWords - 1);
        if (s[w] != c->value) return nullptr;
        changed |= std::uint32_t{1} << w;
        if (++c == end || (address = c->address) < floor) break;
    }
    return (differing & ~changed) == 0 ? c : nullptr;
}

// The children of two nodes of the given level: stored's hold base's with the changes (all in
// the node's places) applied. Children without changes must be the same id. A change's child is
// read from its place's digits.
bool PageTree::HoldsChildren(const std::uint32_t* stored, const std::uint32_t* base, std::uint8_t level,
                             const WordChange* begin, const WordChange* end) const {
    const auto below = static_cast<std::uint8_t>(level - 1);
    const int shift = kPageShift + kFanShift * below;
    std::int32_t k = kFan - 1;
    for (const WordChange* c = begin; c != end;) {
        const std::int32_t changed = (c->address >> shift) & (kFan - 1);
        for (; k > changed; --k) {
            if (stored[k] != base[k]) return false;
        }
        const WordChange* to = c + 1;
        while (to != end && ((to->address >> shift) & (kFan - 1)) == changed) ++to;
        if (!HoldsIds(stored[changed], base[changed], below, c, to)) return false;
        k = changed - 1;
        c = to;
    }
    for (; k >= 0; --k) {
        if (stored[k] != base[k]) return false;
    }
    return true;
}

// Interned subtree stored holds interned subtree base (of the same level) with the changes
// (at least one) applied.
bool PageTree::HoldsIds(std::uint32_t stored, std::uint32_t base, std::uint8_t level, const WordChange* begin,
                        const WordChange* end) const {
    if (level == 0) return LeafHolds(stored, base, begin, end, std::numeric_limits<std::int32_t>::min()) != nullptr;
    return HoldsChildren(NodeAt(stored).data(), NodeAt(base).data(), level, begin, end);
}

bool PageTree::HoldsAt(const Sub& stored, const Sub& base, std::uint8_t level, std::int32_t firstPlace,
                       const WordChange* begin, const WordChange* end) const {
    if (begin == end) return SameWords(stored, base, level, firstPlace);
    if (level == 0) {
        std::int32_t words[kPageWords];
        std::memcpy(words, leafWords_.data() + static_cast<std::size_t>(base.id) * kPageWords, sizeof(words));
        for (const WordChange* c = begin; c != end; ++c) words[c->address & (kPageWords - 1)] = c->value;
        return std::memcmp(words, leafWords_.data() + static_cast<std::size_t>(stored.id) * kPageWords,
                           sizeof(words)) == 0;
    }
    const std::int32_t part = std::int32_t{1} << (kFanShift * (level - 1));
    const Children storedChildren = ChildrenOf(stored, level);
    const Children baseChildren = ChildrenOf(base, level);
    const WordChange* from = begin;
    // The changes come in falling order: the last child's first.
    for (std::int32_t k = kFan - 1; k >= 0; --k) {
        const std::int32_t split = (firstPlace + k * part) << kPageShift;
        const WordChange* to = from;
        while (to != end && to->address >= split) ++to;
        if (!HoldsAt(storedChildren.At(k), baseChildren.At(k), static_cast<std::uint8_t>(level - 1),
                     firstPlace + k * part, from, to)) {
            return false;
        }
        from = to;
    }
    return true;
}

bool PageTree::Same(const Root& x, const Root& y) const {
    if (!x.Known() || !y.Known() || zero_.empty()) return false;
    return SameWords(TopOf(x), TopOf(y), level_, 0);
}

// Subtrees x and y seen at the given level hold the same words. Interned subtrees of one level
// are decided by their ids (interned contents), roots of one level by their children; otherwise
// they are compared child by child.
bool PageTree::SameWords(const Sub& x, const Sub& y, std::uint8_t level, std::int32_t firstPlace) const {
    if (x.level == y.level && (x.top == nullptr) == (y.top == nullptr)) return SameSub(x, y);
    if (static_cast<std::size_t>(firstPlace) >= placed_.size()) return true;
    const std::int32_t part = std::int32_t{1} << (kFanShift * (level - 1));
    const Children xs = ChildrenOf(x, level);
    const Children ys = ChildrenOf(y, level);
    for (std::int32_t k = 0; k < kFan; ++k) {
        if (!SameWords(xs.At(k), ys.At(k), static_cast<std::uint8_t>(level - 1), firstPlace + k * part)) {
            return false;
        }
    }
    return true;
}

void PageTree::CopyDifferentPages(const Root& from, const Root& to, std::int32_t* memory) const {
    CopyDifferentPages(from, to, memory, nullptr);
}

void PageTree::CopyDifferentPages(const Root& from, const Root& to, std::int32_t* memory, std::int32_t* mirror) const {
    if (!from.Known() || !to.Known() || zero_.empty()) return;
    if (from.level == to.level) {
        const std::uint32_t* f = from.child.data();
        const std::uint32_t* t = to.child.data();
        const CopyTarget target{nodes_.at,    leafWords_.data(), placed_.data(), placed_.size(),
                                memoryWords_, memory,            mirror};
        switch (from.level) {
            case 1: CopyNode<1>(f, t, 0, target); break;
            case 2: CopyNode<2>(f, t, 0, target); break;
            case 3: CopyNode<3>(f, t, 0, target); break;
            case 4: CopyNode<4>(f, t, 0, target); break;
            default: CopyChildren(f, t, from.level, 0, target); break;
        }
        return;
    }
    CopyDifferent(TopOf(from), TopOf(to), std::max(from.level, to.level), 0, memory);
    if (mirror != nullptr) CopyDifferent(TopOf(from), TopOf(to), std::max(from.level, to.level), 0, mirror);
}

// The children of two nodes of the given level over the places from firstPlace on: every child
// whose id differs is copied.
void PageTree::CopyChildren(const std::uint32_t* from, const std::uint32_t* to, std::uint8_t level,
                            std::int32_t firstPlace, CopyTarget target) {
    const auto below = static_cast<std::uint8_t>(level - 1);
    const std::int32_t part = std::int32_t{1} << (kFanShift * below);
    for (std::int32_t k = 0; k < kFan; ++k) {
        if (from[k] != to[k]) CopyIds(from[k], to[k], below, firstPlace + k * part, target);
    }
}

void PageTree::CopyIds(std::uint32_t from, std::uint32_t to, std::uint8_t level, std::int32_t firstPlace,
                       CopyTarget target) {
    // Places nobody holds are zero in every tree.
    if (static_cast<std::size_t>(firstPlace) >= target.places) return;
    if (level == 0) {
        CopyPage(to, firstPlace, target);
        return;
    }
    CopyChildren(target.nodes[from].data(), target.nodes[to].data(), level, firstPlace, target);
}

// Writes the words of leaf to (its page's first words with the leaf's differences) at the page of
// the given place (a place someone holds); a whole page is read once and written whole, the
// memory's partial last page by its words.
__attribute__((always_inline)) inline void PageTree::CopyPage(std::uint32_t to, std::int32_t place,
                                                              CopyTarget target) {
    const Placed p = target.placed[static_cast<std::size_t>(place)];
    const std::int32_t first = p.page * kPageWords;
    const std::int32_t* words = target.leaves + static_cast<std::size_t>(to) * kPageWords;
    const std::int32_t* was = target.leaves + static_cast<std::size_t>(p.first) * kPageWords;
    std::int32_t* const memory = target.memory + first;
    std::int32_t* const mirror = target.mirror;
    const std::int32_t count = std::min(kPageWords, target.memoryWords - first);
#if defined(__SSE2__)
    if (count == kPageWords) {
        static_assert(kPageWords == 16);
        const auto* const w = reinterpret_cast<const __m128i*>(words);
        const auto* const f = reinterpret_cast<const __m128i*>(was);
        const __m128i w0 = _mm_xor_si128(_mm_loadu_si128(w), _mm_loadu_si128(f));
        const __m128i w1 = _mm_xor_si128(_mm_loadu_si128(w + 1), _mm_loadu_si128(f + 1));
        const __m128i w2 = _mm_xor_si128(_mm_loadu_si128(w + 2), _mm_loadu_si128(f + 2));
        const __m128i w3 = _mm_xor_si128(_mm_loadu_si128(w + 3), _mm_loadu_si128(f + 3));
        auto* m = reinterpret_cast<__m128i*>(memory);
        _mm_storeu_si128(m, w0);
        _mm_storeu_si128(m + 1, w1);
        _mm_storeu_si128(m + 2, w2);
        _mm_storeu_si128(m + 3, w3);
        if (mirror != nullptr) {
            m = reinterpret_cast<__m128i*>(mirror + first);
            _mm_storeu_si128(m, w0);
            _mm_storeu_si128(m + 1, w1);
            _mm_storeu_si128(m + 2, w2);
            _mm_storeu_si128(m + 3, w3);
        }
        return;
    }
#endif
    for (std::int32_t w = 0; w < count; ++w) {
        memory[w] = words[w] ^ was[w];
        if (mirror != nullptr) mirror[first + w] = memory[w];
    }
}

// CopyChildren for a level known when compiled (as HoldsNode): the children whose ids differ are
// found at once, and only they are visited. A subtree past the places anybody holds is the zero
// subtree in every tree, so a child whose ids differ holds a place: only a page's place is
// checked, before its page is read.
template <int Level>
__attribute__((always_inline)) inline void PageTree::CopyNode(const std::uint32_t* from, const std::uint32_t* to,
                                                              std::int32_t firstPlace, CopyTarget target) {
    constexpr std::int32_t part = std::int32_t{1} << (kFanShift * (Level - 1));
    for (std::uint32_t d = differing_children(from, to); d != 0; d &= d - 1) {
        const int k = std::countr_zero(d);
        const std::int32_t place = firstPlace + k * part;
        if constexpr (Level == 1) {
            if (static_cast<std::size_t>(place) >= target.places) return;
            CopyPage(to[k], place, target);
        } else {
            CopyNode<Level - 1>(target.nodes[from[k]].data(), target.nodes[to[k]].data(), place, target);
        }
    }
}

// from and to are subtrees seen at the given level over the places from firstPlace on; a subtree
// of a lower level stands for itself in its first child and zeros in the others.
void PageTree::CopyDifferent(const Sub& from, const Sub& to, std::uint8_t level, std::int32_t firstPlace,
                             std::int32_t* memory) const {
    if (SameSub(from, to)) return;
    // Places nobody holds are zero in every tree.
    if (static_cast<std::size_t>(firstPlace) >= placed_.size()) return;
    if (level == 0) {
        const Placed p = placed_[static_cast<std::size_t>(firstPlace)];
        const std::int32_t first = p.page * kPageWords;
        const std::int32_t count = std::min(kPageWords, memoryWords_ - first);
        const std::int32_t* words = leafWords_.data() + static_cast<std::size_t>(to.id) * kPageWords;
        const std::int32_t* was = leafWords_.data() + static_cast<std::size_t>(p.first) * kPageWords;
        for (std::int32_t w = 0; w < count; ++w) memory[first + w] = words[w] ^ was[w];
        return;
    }
    const auto below = static_cast<std::uint8_t>(level - 1);
    const std::int32_t part = std::int32_t{1} << (kFanShift * below);
    const Children fromChildren = ChildrenOf(from, level);
    const Children toChildren = ChildrenOf(to, level);
    for (std::int32_t k = 0; k < kFan; ++k) {
        CopyDifferent(fromChildren.At(k), toChildren.At(k), below, firstPlace + k * part, memory);
    }
}

}  // namespace page_tree
