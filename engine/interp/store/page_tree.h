/* The memory words of stored states as shared trees of interned pages, so that two states'
 * words are compared by a few numbers, however far apart the states lie in the search tree.
 *
 * The memory is cut into pages of kPageWords words. The tree holds each word as its difference
 * (exclusive or) from the word of the first state built after Reset, so that the first state's
 * words are the all-zero tree and a page the search never changes takes no part in it. A page
 * gets a place (a leaf position of the tree) the first time a step changes it, or a later built
 * state differs from the first in it; pages without a place are as in the first state in every
 * state seen so far. The tree has kFan children per inner node over the places, kFan^level leaves
 * wide (level 1 at least): a leaf is the id of the page's difference, an inner node the id of its
 * children's ids. Pages and inner nodes are interned (one id per distinct contents). A state's
 * root node is not: every state has a root of its own, so the state keeps the root's children and
 * level itself (Root), and two roots of one level hold the same words exactly when their children
 * are equal. This keeps one node and its index entry per state out of the tree, and a duplicate
 * check reads the stored root from the state's own record.
 *
 * Places are handed out by groups of kFan (the leaves of one lowest node): a page is placed in the
 * group of a page written in the same step when that group has room, else it opens a group. The
 * pages a step writes together (a thread's own pages, say) then mostly share their lowest node,
 * and a step's walks (Holds, ApplyPlaced, CopyDifferentPages) go down one path instead of several.
 *
 * When the places outgrow the tree it gets one level more: a root of a lower level stands for the
 * same words as the node (root, all-zero subtrees) one level up.
 *
 * A successor's root is built from its parent's root and the words its step changed: only the
 * pages it wrote and the nodes above them are looked up, never the whole memory. Whether a stored
 * tree holds a successor's words can be asked before that root is built (Holds): it reads the
 * stored tree's nodes along the written pages only, so a duplicate successor interns nothing.
 *
 * Threads: a tree belongs to the thread that runs the interpreter; nothing in it is locked.
 *
 * A refused allocation throws std::bad_alloc out of the call that places, builds or applies (Reset,
 * Place, Build, Apply, ApplyPlaced). An intern does what can fail before its index takes the new
 * id, and a page takes a place only once the place lists have room, so the interned pages and
 * nodes and the places stay consistent and every root made before stays valid; the root that was
 * being made is not made, and a list given to Place may be left partly placed (its caller drops
 * it).
 */
#pragma once

#include <array>
#include <cstring>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

#include "big_memory.h"
#include "written_pages.h"

namespace page_tree {

inline constexpr std::int32_t kPageShift = 4;
inline constexpr std::int32_t kPageWords = 1 << kPageShift;
// An inner node has kFan children.
inline constexpr std::int32_t kFanShift = 2;
inline constexpr std::int32_t kFan = 1 << kFanShift;
using Node = std::array<std::uint32_t, kFan>;

// A state's words: the children of its root node and the level the root was built at (1 to 15);
// level 0 for a state whose words the tree does not know.
struct Root {
    Node child{};
    std::uint8_t level = 0;
    bool Known() const { return level != 0; }
    // Equal roots hold equal words (a root and one of another level may too: PageTree::Same).
    bool operator==(const Root&) const = default;
};

// One changed word: its address and new value.
struct WordChange {
    std::int32_t address;
    std::int32_t value;
};

class PageTree {
public:
    // Forgets every page and node; the memory has memoryWords words.
    void Reset(std::int32_t memoryWords);
    // The root of the given words (memoryWords of them), placing every non-zero page; only the
    // words of the spans are read when spans are given (all others are zero).
    Root Build(const std::int32_t* words, const std::vector<written_pages::Span>* spans = nullptr);
    // The root of the words of base with the given changes applied (addresses in any order, each
    // at most once, every value differing from base's word).
    Root Apply(const Root& base, std::vector<WordChange>& changes);
    // The two halves of Apply, so that a successor can be compared with stored states before (or
    // without) building its root. Place turns the changes' addresses into place addresses, in
    // falling order, and their values into the tree's (their difference from the first state's
    // words); false when a page cannot have a place: the list then holds the changes as given,
    // their order not kept. ApplyPlaced builds the root from them.
    bool Place(std::vector<WordChange>& changes);
    Root ApplyPlaced(const Root& base, const std::vector<WordChange>& placed);
    // True when the tree of root stored holds the words of base with the placed changes applied
    // (each address once at most, as for Apply: a stored page is matched by having each change's
    // value and differing from base's page in changed words only): reads stored's nodes along
    // the changed places only, and interns nothing.
    bool Holds(const Root& stored, const Root& base, const std::vector<WordChange>& placed) const;
    // The two roots hold the same words (false when either is unknown).
    bool Same(const Root& x, const Root& y) const;
    // Writes into memory (indexed by word address) the words of every page whose contents differ
    // between the trees of roots from and to (either may be of a lower level), as they are in to.
    // Only subtrees whose ids differ are visited; pages equal in both trees are left as they are.
    // Both roots must be roots of this tree (nothing is written when either is unknown).
    void CopyDifferentPages(const Root& from, const Root& to, std::int32_t* memory) const;
    // The same for two memories at once (the pages are written into both, in one walk).
    void CopyDifferentPages(const Root& from, const Root& to, std::int32_t* memory, std::int32_t* mirror) const;
    std::uint8_t Level() const { return level_; }
    // Reset has been called since construction.
    bool Ready() const { return leafIndex_.size != 0; }
    // The bytes the pages, nodes and their indexes take.
    std::int64_t Bytes() const;
    std::size_t PageCount() const { return leafWords_.size() / kPageWords; }
    // The interned inner nodes (the states' roots are not among them).
    std::size_t NodeCount() const { return nodeCount_; }

private:
    // Per page: what a word address in the page is moved by to its place address ((place - page)
    // * kPageWords), or kNoPlace; and what it is moved by to its word in the first state's page
    // in leafWords_ ((leaf - page) * kPageWords; leaf 0 is the zero page).
    struct PageMoves {
        std::int32_t toPlace;
        std::int32_t toFirst;
    };
    // Per place: its page (-1 for a place of a group not handed out) and the leaf of the page's
    // words in the first state.
    struct Placed {
        std::int32_t page;
        std::uint32_t first;
    };

    // An open-addressing index of interned ids. A slot holds id + 1 in its low bits (as many as
    // the index has slots, so the load factor keeps it in range) and more bits of the
    // contents' hash above them: a probe past other contents seldom reads them. The index doubles
    // when it grows, made anew from the ids' contents in the old one's pages (moved and
    // cleared): it never holds the old and the new index side by side.
    struct InternIndex {
        InternIndex() = default;
        InternIndex(InternIndex&& other) noexcept { *this = std::move(other); }
        InternIndex& operator=(InternIndex&& other) noexcept;
        ~InternIndex() { big_memory::Free(slots, size * sizeof(std::uint32_t)); }

        std::uint32_t* slots = nullptr;
        std::size_t size = 0;
        std::uint32_t count = 0;
        std::uint32_t shift = 0;  // log2 of the slot count
        std::uint32_t limit = 0;  // grows past this many ids
        // Of the slot count, kept so that a lookup need not make them: 64 - shift, and the low
        // shift bits.
        std::uint32_t homeShift = 64;
        std::uint32_t idMask = 0;

        // newSize empty slots in place of the old ones (which stay when the room is refused).
        void Renew(std::size_t newSize);
        std::size_t Mask() const { return size - 1; }
        // The home slot is the hash's top bits (a product's low bits are weak), the tag the bits
        // below bit 48 that fit beside the id.
        std::size_t Home(std::uint64_t hash) const { return static_cast<std::size_t>(hash >> homeShift); }
        // The tag where a slot keeps it, above the id's bits.
        std::uint32_t Tag(std::uint64_t hash) const { return static_cast<std::uint32_t>(hash >> 16) & ~idMask; }
        std::uint32_t IdMask() const { return idMask; }
    };

    // A subtree: an interned page or node (id) of some level, or a state's root (top; its level
    // is the root's).
    struct Sub {
        std::uint32_t id;
        std::uint8_t level;
        const Root* top = nullptr;
    };
    static Sub TopOf(const Root& r) { return Sub{0, r.level, &r}; }

    const Node& NodeAt(std::uint32_t id) const { return nodes_.at[id]; }
    std::uint32_t InternLeaf(const std::int32_t* words);
    __attribute__((always_inline)) inline std::uint32_t InternNode(const Node& node);
    struct NodeValue;
    __attribute__((always_inline)) inline std::uint32_t InternNode(const NodeValue& node);
    std::uint32_t AddLeaf(const std::int32_t* words, std::uint64_t hash, std::size_t slot);
    std::uint32_t AddNode(Node node, std::uint64_t hash, std::size_t slot);
    std::uint32_t ZeroAt(std::uint8_t level);
    // Gives the page a place, in the group of a page of the list (which is placed up to k, in
    // place addresses, and holds word addresses from k on) when one has room.
    void PlaceNew(std::int32_t page, const WordChange* list, std::size_t k, std::size_t n);
    // Lists of up to this many changes are placed by insertion.
    static constexpr std::size_t kInsertedChanges = 16;
    bool PlaceRest(std::vector<WordChange>& changes, std::size_t k);
    // The children of the root at the tree's level: a lower root's node interned and lifted.
    Node LiftedChildren(const Root& r);
    void CopyDifferent(const Sub& from, const Sub& to, std::uint8_t level, std::int32_t firstPlace,
                       std::int32_t* memory) const;
    bool SameWords(const Sub& x, const Sub& y, std::uint8_t level, std::int32_t firstPlace) const;
    bool HoldsLifted(const Root& stored, const Root& base, const WordChange* begin, const WordChange* end) const;
    bool HoldsAt(const Sub& stored, const Sub& base, std::uint8_t level, std::int32_t firstPlace,
                 const WordChange* begin, const WordChange* end) const;
    // HoldsAt and CopyDifferent for interned subtrees of one level (the case of roots of one
    // level): ids only, no lifting of lower subtrees.
    bool HoldsIds(std::uint32_t stored, std::uint32_t base, std::uint8_t level, const WordChange* begin,
                  const WordChange* end) const;
    bool HoldsChildren(const std::uint32_t* stored, const std::uint32_t* base, std::uint8_t level,
                       const WordChange* begin, const WordChange* end) const;
    template <int Level>
    bool HoldsNode(const std::uint32_t* stored, const std::uint32_t* base, const WordChange* begin,
                   const WordChange* end) const;
    template <int Level>
    bool HoldsPaths(const std::uint32_t* stored, const std::uint32_t* base, const WordChange* begin,
                    const WordChange* end) const;
    static inline bool SameUnchanged(const std::uint32_t* stored, const std::uint32_t* base, std::uint32_t changed);
    inline const WordChange* LeafHolds(std::uint32_t stored, std::uint32_t base, const WordChange* begin,
                                const WordChange* end, std::int32_t floor) const;
    // What a copy of the different pages reads and writes, the tree's members read once: the
    // copies into the memories would otherwise make them be read anew after each page.
    struct CopyTarget {
        const Node* nodes;
        const std::int32_t* leaves;
        const Placed* placed;
        std::size_t places;
        std::int32_t memoryWords;
        std::int32_t* memory;
        std::int32_t* mirror;  // or null
    };
    static void CopyIds(std::uint32_t from, std::uint32_t to, std::uint8_t level, std::int32_t firstPlace,
                        CopyTarget target);
    static void CopyChildren(const std::uint32_t* from, const std::uint32_t* to, std::uint8_t level,
                             std::int32_t firstPlace, CopyTarget target);
    template <int Level>
    static inline void CopyNode(const std::uint32_t* from, const std::uint32_t* to, std::int32_t firstPlace,
                                CopyTarget target);
    static inline void CopyPage(std::uint32_t to, std::int32_t place, CopyTarget target);
    // Two subtrees of one level that are surely the same (equal ids, or equal roots' children).
    static bool SameSub(const Sub& x, const Sub& y) {
        if (x.level != y.level || (x.top == nullptr) != (y.top == nullptr)) return false;
        return x.top == nullptr ? x.id == y.id : x.top->child == y.top->child;
    }
    // The children of a subtree seen at some level: a subtree of a lower level stands for itself
    // in its first child and zeros in the others.
    struct Children {
        const std::uint32_t* id;  // the node's children (one level below), or null: the first, then zeros
        Sub first;
        std::uint32_t zero;
        std::uint8_t below;
        Sub At(std::int32_t k) const {
            if (id != nullptr) return Sub{id[k], below};
            return k == 0 ? first : Sub{zero, 0};
        }
    };
    Children ChildrenOf(const Sub& r, std::uint8_t level) const;
    // Rebuild's changes are non-empty, in falling order and all within the subtree's places.
    std::uint32_t Rebuild(std::uint32_t node, std::uint8_t level, const WordChange* begin, const WordChange* end);
    void RebuildChildren(Node& children, std::uint8_t level, const WordChange* begin, const WordChange* end);
    template <int Level>
    void RebuildNode(Node& children, const WordChange* begin, const WordChange* end);
    inline std::uint32_t PatchLeaf(std::uint32_t leaf, const WordChange*& c, const WordChange* end, std::int32_t floor);
    void GrowLeafIndex();
    void GrowNodeIndex();

    // The nodes, in one array (a node is read at its id, without a table of parts), that grows
    // a huge page at a time (big_memory): the kernel moves its pages to the larger place, nothing
    // is copied and the old and new array never take memory side by side.
    static constexpr std::size_t kChunkNodes = big_memory::kHugePage / sizeof(Node);
    struct NodeArray {
        NodeArray() = default;
        NodeArray(NodeArray&& other) noexcept { *this = std::move(other); }
        NodeArray& operator=(NodeArray&& other) noexcept;
        ~NodeArray() { big_memory::Free(at, room * sizeof(Node)); }
        // Room for kChunkNodes nodes more, the nodes kept; throws std::bad_alloc when refused
        // (the array then stays as it was).
        void Grow();

        Node* at = nullptr;
        std::size_t room = 0;  // nodes
    };

    std::int32_t memoryWords_ = 0;
    std::vector<std::int32_t, big_memory::Allocator<std::int32_t>> leafWords_;  // kPageWords words per leaf id
    InternIndex leafIndex_;
    NodeArray nodes_;
    // Leaves made by RebuildNode, by a hash of the leaf and changes they were made from (kNoLeaf
    // for none): PatchLeaf.
    static constexpr int kPatchMemoShift = 9;
    static constexpr std::uint32_t kNoLeaf = ~std::uint32_t{0};
    std::array<std::uint32_t, std::size_t{1} << kPatchMemoShift> patchMemo_{};
    std::uint32_t nodeCount_ = 0;
    InternIndex nodeIndex_;
    std::vector<std::uint32_t> zero_;       // the all-zero subtree per level
    // Per page, what a word address in the page is moved by to its place address ((place - page)
    // * kPageWords), or kNoPlace for a page without a place.
    static constexpr std::int32_t kNoPlace = std::numeric_limits<std::int32_t>::min();
    std::vector<PageMoves> pageMoves_;
    std::vector<Placed> placed_;
    // Per group of places (the leaves of one lowest node): how many are handed out.
    std::vector<std::uint8_t> groupUsed_;
    // At most this many groups: a place's word addresses (place << kPageShift) are int32, and a
    // memory of up to 2^31 words has no more pages than these groups have places.
    static constexpr std::size_t kMostGroups = std::size_t{1} << (31 - kPageShift - kFanShift);
    // The groups before this one are full (asked only once kMostGroups are open).
    std::size_t roomFrom_ = 0;
    // The pages with a non-zero word in the first state.
    std::vector<std::int32_t> firstPages_;
    // A state has been built since Reset (its words are the first state's).
    bool built_ = false;
    std::uint8_t level_ = 1;
};

// A step changes a few words, most of them in pages placed before: each is placed and inserted
// into the ones before it, kept in falling order (the order a step's words mostly come in, the
// order it first wrote them), so that the insertion seldom moves any. The first change in a page
// without a place, or a long list, goes on in PlaceRest: the common case calls nothing. Inline:
// it runs once per step.
__attribute__((always_inline)) inline bool PageTree::Place(std::vector<WordChange>& changes) {
    WordChange* const first = changes.data();
    WordChange* const last = first + changes.size();
    if (static_cast<std::size_t>(last - first) > kInsertedChanges) return PlaceRest(changes, 0);
    if (first == last) return true;
    // The lists are read through locals (the changes' stores could otherwise be taken to move them).
    const PageMoves* const moves = pageMoves_.data();
    const auto pages = static_cast<std::uint32_t>(pageMoves_.size());
    const std::int32_t* const leaves = leafWords_.data();
    // Change k as one word (its address in the low half, its value in the high half) with its
    // place address and the value's difference from the first state's word; false when its page
    // has no place yet.
    const auto placed = [moves, pages, leaves](const WordChange* k, std::uint64_t& c) {
        std::memcpy(&c, k, sizeof c);
        // Unsigned: a negative address lies past the pages too.
        const std::uint32_t address = static_cast<std::uint32_t>(c);
        const std::uint32_t page = address >> kPageShift;
        if (page >= pages) return false;
        const PageMoves m = moves[page];
        if (m.toPlace == kNoPlace) return false;
        const auto was = static_cast<std::uint32_t>(leaves[static_cast<std::int32_t>(address) + m.toFirst]);
        // The address and its place address lie in 0 .. 2^31: adding the move to the whole word
        // changes its low half only.
        c = (c ^ (std::uint64_t{was} << 32)) + static_cast<std::uint64_t>(static_cast<std::int64_t>(m.toPlace));
        return true;
    };
    std::uint64_t c;
    if (!placed(first, c)) return PlaceRest(changes, 0);
    std::memcpy(first, &c, sizeof c);
    for (WordChange* k = first + 1; k != last; ++k) {
        if (!placed(k, c)) return PlaceRest(changes, static_cast<std::size_t>(k - first));
        const auto address = static_cast<std::int32_t>(c);
        WordChange* j = k;
        while ((j - 1)->address < address) {
            *j = *(j - 1);
            if (--j == first) break;
        }
        std::memcpy(j, &c, sizeof c);
    }
    return true;
}

// Instantiated in page_tree.cpp.
extern template bool PageTree::HoldsNode<1>(const std::uint32_t*, const std::uint32_t*, const WordChange*,
                                            const WordChange*) const;
extern template bool PageTree::HoldsNode<2>(const std::uint32_t*, const std::uint32_t*, const WordChange*,
                                            const WordChange*) const;
extern template bool PageTree::HoldsNode<3>(const std::uint32_t*, const std::uint32_t*, const WordChange*,
                                            const WordChange*) const;
extern template bool PageTree::HoldsNode<4>(const std::uint32_t*, const std::uint32_t*, const WordChange*,
                                            const WordChange*) const;

// Inline: the duplicate check of a successor goes straight to the walk of the tree's level.
inline bool PageTree::Holds(const Root& stored, const Root& base, const std::vector<WordChange>& placed) const {
    const WordChange* begin = placed.data();
    const WordChange* end = begin + placed.size();
    // Roots of the tree's level (nearly always; known, as the tree's level is 1 at least): their
    // children are interned subtrees of one level.
    if (stored.level == level_ && base.level == level_ && !zero_.empty()) {
        const std::uint32_t* s = stored.child.data();
        const std::uint32_t* b = base.child.data();
        switch (level_) {
            case 1: return HoldsNode<1>(s, b, begin, end);
            case 2: return HoldsNode<2>(s, b, begin, end);
            case 3: return HoldsNode<3>(s, b, begin, end);
            case 4: return HoldsNode<4>(s, b, begin, end);
            default: return HoldsChildren(s, b, level_, begin, end);
        }
    }
    return HoldsLifted(stored, base, begin, end);
}

}  // namespace page_tree
