// Interned page trees of the memory words (see page_tree.h): building, applying and placing
// changes, interning pages and nodes. The walks that compare and copy trees are page_tree_walks.cpp.
#include "page_tree.h"
#include "page_tree_compare.h"
#include "prefetch_line.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <new>

namespace page_tree {

namespace {

// Indexes start with this many slots and grow before they are more than four fifths full.
constexpr std::size_t kIndexStart = 1024;
// A search has few distinct pages: the leaves' index starts smaller.
constexpr std::size_t kLeafIndexStart = 256;

constexpr std::uint64_t kMul[8] = {0x9E3779B97F4A7C15ull, 0xC2B2AE3D27D4EB4Full, 0x165667B19E3779F9ull,
                                   0xD6E8FEB86659FD93ull, 0xA0761D6478BD642Full, 0xE7037ED1A0B428DBull,
                                   0x8EBC6AF09C88C6E3ull, 0x589965CC75374CC3ull};

// Words taken two by two, each pair multiplied by its own odd constant and turned by its own
// amount (the products' low bits are weak), summed and mixed once: no long chain of multiplies.
// The index takes a hash's top bits for the home slot and the bits below them for the tag.
template <std::size_t Pairs>
__attribute__((always_inline)) inline std::uint64_t hash_pairs(const void* words) {
    std::uint64_t h = 0;
    // Unrolled, so that the constants and turns are immediates (GCC keeps the loop at -O2).
#pragma GCC unroll 16
    for (std::size_t j = 0; j < Pairs; ++j) {
        std::uint64_t w;
        std::memcpy(&w, static_cast<const unsigned char*>(words) + sizeof w * j, sizeof w);
        const std::uint64_t p = w * kMul[j % 8];
        const unsigned turn = static_cast<unsigned>((j * 23) % 64);
        h += turn == 0 ? p : (p << turn) | (p >> (64 - turn));
    }
    // Folded and multiplied once more: the top bits (the index's home slot) then depend on every
    // bit of the sum.
    h += Pairs;
    return (h ^ (h >> 29)) * 0xBF58476D1CE4E5B9ull;
}

__attribute__((always_inline)) inline std::uint64_t leaf_hash(const std::int32_t* words) {
    return hash_pairs<kPageWords / 2>(words);
}

static_assert(kFan % 2 == 0 && sizeof(Node) == kFan * sizeof(std::uint32_t));

__attribute__((always_inline)) inline std::uint64_t node_hash(const Node& n) {
    return hash_pairs<kFan / 2>(n.data());
}

// node_hash of the node whose children 0 and 1 are low's low and high half, 2 and 3 high's.
__attribute__((always_inline)) inline std::uint64_t node_hash_halves(std::uint64_t low, std::uint64_t high) {
    const std::uint64_t halves[2] = {low, high};
    return hash_pairs<kFan / 2>(halves);
}

}  // namespace

PageTree::NodeArray& PageTree::NodeArray::operator=(NodeArray&& other) noexcept {
    if (this != &other) {
        big_memory::Free(at, room * sizeof(Node));
        at = std::exchange(other.at, nullptr);
        room = std::exchange(other.room, 0);
    }
    return *this;
}

// Apart, so that AddNode keeps few registers.
__attribute__((noinline)) void PageTree::NodeArray::Grow() {
    static_assert(kChunkNodes * sizeof(Node) == big_memory::kHugePage);
    const std::size_t newRoom = room + kChunkNodes;
    // Ids are 32 bits.
    if (newRoom > (std::size_t{1} << 32)) throw std::bad_alloc();
    // The pages are moved, not copied, and the array stays one mapping, which a later growth
    // needs (big_memory::Grow).
    at = static_cast<Node*>(big_memory::Grow(at, room * sizeof(Node), newRoom * sizeof(Node)));
    room = newRoom;
}

PageTree::InternIndex& PageTree::InternIndex::operator=(InternIndex&& other) noexcept {
    if (this != &other) {
        big_memory::Free(slots, size * sizeof(std::uint32_t));
        slots = std::exchange(other.slots, nullptr);
        size = std::exchange(other.size, 0);
        count = std::exchange(other.count, 0);
        shift = std::exchange(other.shift, 0);
        homeShift = std::exchange(other.homeShift, 64);
        idMask = std::exchange(other.idMask, 0);
        limit = std::exchange(other.limit, 0);
    }
    return *this;
}

void PageTree::InternIndex::Renew(std::size_t newSize) {
    if (newSize > (std::size_t{1} << 31) || (newSize & (newSize - 1)) != 0) throw std::bad_alloc();
    slots = static_cast<std::uint32_t*>(
        big_memory::Renew(slots, size * sizeof(std::uint32_t), newSize * sizeof(std::uint32_t)));
    size = newSize;
    count = 0;
    shift = 0;
    while ((std::size_t{1} << shift) < size) ++shift;
    homeShift = 64 - shift;
    idMask = static_cast<std::uint32_t>(size - 1);
    limit = static_cast<std::uint32_t>(size - size / 5);
}

void PageTree::Reset(std::int32_t memoryWords) {
    memoryWords_ = std::max(memoryWords, 0);
    leafWords_.clear();
    leafIndex_.Renew(kLeafIndexStart);
    patchMemo_.fill(kNoLeaf);
    nodes_ = NodeArray{};
    nodeCount_ = 0;
    nodeIndex_.Renew(kIndexStart);
    zero_.clear();
    // The zero page is leaf 0: every page's first words until a state is built.
    ZeroAt(0);
    const auto pages = static_cast<std::int32_t>((memoryWords_ + kPageWords - 1) / kPageWords);
    pageMoves_.resize(static_cast<std::size_t>(pages));
    for (std::int32_t p = 0; p < pages; ++p) pageMoves_[static_cast<std::size_t>(p)] = PageMoves{kNoPlace, -p * kPageWords};
    placed_.clear();
    firstPages_.clear();
    groupUsed_.clear();
    roomFrom_ = 0;
    built_ = false;
    level_ = 1;
}

Root PageTree::Build(const std::int32_t* words, const std::vector<written_pages::Span>* spans) {
    const auto n = static_cast<std::size_t>(memoryWords_);
    const std::vector<written_pages::Span> all{{0, n}};
    // The words by page (the pages with a non-zero word only).
    std::map<std::int32_t, std::array<std::int32_t, kPageWords>> now;
    for (const written_pages::Span& s : spans != nullptr ? *spans : all) {
        for (std::size_t a = s.begin; a < std::min(s.end, n); ++a) {
            if (words[a] != 0) now[static_cast<std::int32_t>(a >> kPageShift)][a & (kPageWords - 1)] = words[a];
        }
    }
    std::vector<WordChange> changes;
    if (!built_) {
        // The first state: the words the tree holds the differences from, none of them placed.
        for (const auto& [page, pageWords] : now) {
            const std::uint32_t leaf = InternLeaf(pageWords.data());
            PageMoves& m = pageMoves_[static_cast<std::size_t>(page)];
            m.toFirst = (static_cast<std::int32_t>(leaf) - page) * kPageWords;
            // A page placed before (by a Place with no state built yet) reads its place's words
            // against this leaf too.
            if (m.toPlace != kNoPlace) placed_[static_cast<std::size_t>(page + m.toPlace / kPageWords)].first = leaf;
            firstPages_.push_back(page);
        }
        built_ = true;
    } else {
        // A later one: its words that differ from the first state's, in its pages or the first's.
        for (const std::int32_t page : firstPages_) now.try_emplace(page);
        for (const auto& [page, pageWords] : now) {
            const std::int32_t* const first =
                leafWords_.data() + page * kPageWords + pageMoves_[static_cast<std::size_t>(page)].toFirst;
            for (std::int32_t w = 0; w < kPageWords && static_cast<std::size_t>(page * kPageWords + w) < n; ++w) {
                if (pageWords[static_cast<std::size_t>(w)] != first[w]) {
                    changes.push_back(WordChange{page * kPageWords + w, pageWords[static_cast<std::size_t>(w)]});
                }
            }
        }
    }
    if (!Place(changes)) return Root{};
    Root zero;
    zero.child.fill(ZeroAt(static_cast<std::uint8_t>(level_ - 1)));
    zero.level = level_;
    return ApplyPlaced(zero, changes);
}

Root PageTree::Apply(const Root& base, std::vector<WordChange>& changes) {
    if (!base.Known() || !Place(changes)) return Root{};
    return ApplyPlaced(base, changes);
}

// Place from change k on (the ones before it placed and in order), placing new pages; a list
// longer than the insertion is for is placed first and sorted after.
__attribute__((noinline)) bool PageTree::PlaceRest(std::vector<WordChange>& changes, std::size_t k) {
    WordChange* const first = changes.data();
    const std::size_t n = changes.size();
    const bool insert = n <= kInsertedChanges;
    for (; k < n; ++k) {
        WordChange c = first[k];
        const std::int32_t page = c.address >> kPageShift;
        if (c.address < 0 || static_cast<std::size_t>(page) >= pageMoves_.size()) {
            // The changes placed so far (the first k) get their word addresses and values back, so
            // that a list that cannot be placed still tells which words changed and to what
            // (held_step puts them back from it).
            for (std::size_t j = 0; j < k; ++j) {
                const std::int32_t a = first[j].address;
                const std::int32_t p = placed_[static_cast<std::size_t>(a >> kPageShift)].page;
                first[j].address = (p << kPageShift) | (a & (kPageWords - 1));
                first[j].value ^= leafWords_[static_cast<std::size_t>(first[j].address + pageMoves_[static_cast<std::size_t>(p)].toFirst)];
            }
            return false;
        }
        if (pageMoves_[static_cast<std::size_t>(page)].toPlace == kNoPlace) PlaceNew(page, first, k, n);
        const PageMoves m = pageMoves_[static_cast<std::size_t>(page)];
        c.value ^= leafWords_[static_cast<std::size_t>(c.address + m.toFirst)];
        c.address += m.toPlace;
        std::size_t j = k;
        if (insert) {
            for (; j != 0 && first[j - 1].address < c.address; --j) first[j] = first[j - 1];
        }
        first[j] = c;
    }
    if (!insert) {
        std::sort(first, first + n, [](const WordChange& x, const WordChange& y) { return x.address > y.address; });
    }
    return true;
}

Node PageTree::LiftedChildren(const Root& r) {
    if (r.level == level_) return r.child;
    // The root's node is interned at its level and lifted, as the first child of the new root.
    std::uint32_t id = InternNode(r.child);
    for (auto l = r.level; l + 1 < level_; ++l) {
        Node n;
        n.fill(ZeroAt(l));
        n[0] = id;
        id = InternNode(n);
    }
    Node top;
    top.fill(ZeroAt(static_cast<std::uint8_t>(level_ - 1)));
    top[0] = id;
    return top;
}

Root PageTree::ApplyPlaced(const Root& base, const std::vector<WordChange>& placed) {
    if (!base.Known()) return Root{};
    Root r;
    r.child = base.level == level_ ? base.child : LiftedChildren(base);
    r.level = level_;
    const WordChange* begin = placed.data();
    const WordChange* end = begin + placed.size();
    switch (level_) {
        case 1: RebuildNode<1>(r.child, begin, end); break;
        case 2: RebuildNode<2>(r.child, begin, end); break;
        case 3: RebuildNode<3>(r.child, begin, end); break;
        case 4: RebuildNode<4>(r.child, begin, end); break;
        default: RebuildChildren(r.child, level_, begin, end); break;
    }
    return r;
}

std::int64_t PageTree::Bytes() const {
    return static_cast<std::int64_t>(leafWords_.capacity() * sizeof(std::int32_t) + sizeof(patchMemo_) +
                                     leafIndex_.size * sizeof(std::uint32_t) +
                                     nodes_.room * sizeof(Node) +
                                     nodeIndex_.size * sizeof(std::uint32_t) +
                                     pageMoves_.capacity() * sizeof(PageMoves) +
                                     placed_.capacity() * sizeof(Placed) + groupUsed_.capacity() +
                                     firstPages_.capacity() * sizeof(std::int32_t));
}

std::uint32_t PageTree::Rebuild(std::uint32_t node, std::uint8_t level, const WordChange* begin,
                                const WordChange* end) {
    if (level == 0) return PatchLeaf(node, begin, end, std::numeric_limits<std::int32_t>::min());
    Node children = NodeAt(node);
    RebuildChildren(children, level, begin, end);
    return InternNode(children);
}

// The id of leaf's words with the changes from c (at least one, in the leaf's page) down to the
// first below floor or end applied; c is moved to that first change. A search makes the same
// few pages from the same few again and again: the leaf last made from leaf by the same changes
// (word and value) is looked up by them in a small table, and taken when its words are leaf's
// with the changes, without hashing them. (InternLeaf would have found it: the ids stay as they
// were.) That is told in place: the made leaf differs from leaf in changed words only and has
// the changes' values (a patched copy would be read whole right after its words are stored, and
// the load would wait for the stores).
__attribute__((always_inline)) inline std::uint32_t PageTree::PatchLeaf(std::uint32_t leaf, const WordChange*& c,
                                                                        const WordChange* end, std::int32_t floor) {
    const WordChange* const begin = c;
    std::uint64_t key = (std::uint64_t{leaf} + 1) * 0x9E3779B97F4A7C15ull;
    do {
        // The change's value and its word in the page, its page left out.
        std::uint64_t w;
        std::memcpy(&w, c, sizeof w);
        key = (key ^ (w & 0xffffffff0000000full)) * 0xC2B2AE3D27D4EB4Full;
    } while (++c != end && c->address >= floor);
    const std::int32_t* const from = leafWords_.data() + static_cast<std::size_t>(leaf) * kPageWords;
    std::uint32_t& made = patchMemo_[key >> (64 - kPatchMemoShift)];
    if (made < leafWords_.size() / kPageWords) {
        const std::int32_t* const m = leafWords_.data() + static_cast<std::size_t>(made) * kPageWords;
        std::uint32_t changed = 0;
        const WordChange* k = begin;
        for (; k != c; ++k) {
            const std::int32_t w = k->address & (kPageWords - 1);
            if (m[w] != k->value) break;
            changed |= std::uint32_t{1} << w;
        }
        if (k == c && (differing_words(m, from) & ~changed) == 0) return made;
    }
    std::int32_t words[kPageWords];
    std::memcpy(words, from, sizeof words);
    for (const WordChange* k = begin; k != c; ++k) words[k->address & (kPageWords - 1)] = k->value;
    made = InternLeaf(words);
    return made;
}

// A node's ids held in a register while it is rebuilt: setting a child, hashing the node and
// comparing it with an interned one do not pass through memory (a load of the whole node right
// after the store of one child would wait for the store).
struct PageTree::NodeValue {
#if defined(__SSE2__) && defined(__x86_64__)
    __m128i ids;
    static NodeValue Of(const std::uint32_t* node) {
        return NodeValue{_mm_loadu_si128(reinterpret_cast<const __m128i*>(node))};
    }
    NodeValue With(std::int32_t k, std::uint32_t id) const {
        alignas(16) static constexpr std::uint32_t kLane[kFan][kFan] = {
            {~0u, 0, 0, 0}, {0, ~0u, 0, 0}, {0, 0, ~0u, 0}, {0, 0, 0, ~0u}};
        const __m128i lane = _mm_load_si128(reinterpret_cast<const __m128i*>(kLane[k]));
        const __m128i put = _mm_set1_epi32(static_cast<int>(id));
        return NodeValue{_mm_or_si128(_mm_andnot_si128(lane, ids), _mm_and_si128(lane, put))};
    }
    std::uint64_t Hash() const {
        const auto low = static_cast<std::uint64_t>(_mm_cvtsi128_si64(ids));
        const auto high = static_cast<std::uint64_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(ids, ids)));
        return node_hash_halves(low, high);
    }
    bool Is(const Node& node) const {
        const __m128i n = _mm_loadu_si128(reinterpret_cast<const __m128i*>(node.data()));
        return _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(n, ids))) == 0xf;
    }
    void Store(Node& node) const { _mm_storeu_si128(reinterpret_cast<__m128i*>(node.data()), ids); }
#else
    Node ids;
    static NodeValue Of(const std::uint32_t* node) {
        NodeValue v;
        std::memcpy(v.ids.data(), node, sizeof(Node));
        return v;
    }
    NodeValue With(std::int32_t k, std::uint32_t id) const {
        NodeValue v = *this;
        v.ids[static_cast<std::size_t>(k)] = id;
        return v;
    }
    std::uint64_t Hash() const { return node_hash(ids); }
    bool Is(const Node& node) const { return node == ids; }
    void Store(Node& node) const { node = ids; }
#endif
};

// RebuildChildren for a level known when compiled, as one pass over the changes (as HoldsNode):
// copies of the nodes on the path to the current changed page are kept, and a node is interned
// into its parent's copy when the next changed page lies outside it, so that pages and nodes are
// interned in the order of a walk that rebuilds each child before its parent.
template <int Level>
void PageTree::RebuildNode(Node& children, const WordChange* begin, const WordChange* end) {
    if (begin == end) return;
    const WordChange* c = begin;
    std::int32_t page = c->address >> kPageShift;
    // A step's changes mostly lie under one lowest node (as in HoldsNode): its path is gone down
    // directly, and the nodes rebuilt are kept in registers (NodeValue), not in copies whose
    // whole ids are read right after one is stored. A node on the path is read again by its id
    // on the way up: interning a node may move the nodes.
    if constexpr (Level > 1) {
        if (under_one_lowest_node(begin, end)) {
            std::uint32_t ids[Level];  // by level, the ids of the nodes on the path below the root
            const std::uint32_t* node = children.data();
#pragma GCC unroll 16
            for (int l = Level; l > 1; --l) {
                ids[l - 1] = node[digit(page, l)];
                node = NodeAt(ids[l - 1]).data();
            }
            // Interning leaves adds no node: node stays where it is until the lowest is interned.
            NodeValue lowest = NodeValue::Of(node);
            for (;;) {
                const std::int32_t k = page & (kFan - 1);
                lowest = lowest.With(k, PatchLeaf(node[k], c, end, page << kPageShift));
                if (c == end) break;
                page = c->address >> kPageShift;
            }
            std::uint32_t id = InternNode(lowest);
#pragma GCC unroll 16
            for (int l = 2; l < Level; ++l) id = InternNode(NodeValue::Of(NodeAt(ids[l]).data()).With(digit(page, l), id));
            NodeValue::Of(children.data()).With(digit(page, Level), id).Store(children);
            return;
        }
    }
    Node path[Level + 1];  // by level; the root's children at Level
    path[Level] = children;
    int open = Level;  // the nodes below this level are on the path anew
    for (;;) {
        // The loops over the levels are unrolled (as HoldsNode's).
#pragma GCC unroll 16
        for (int l = Level; l > 1; --l) {
            if (l <= open) path[l - 1] = NodeAt(path[l][digit(page, l)]);
        }
        std::uint32_t& leaf = path[1][digit(page, 1)];
        leaf = PatchLeaf(leaf, c, end, page << kPageShift);
        if (c == end) break;
        const std::int32_t next = c->address >> kPageShift;
        open = lowest_common_level(page, next);
#pragma GCC unroll 16
        for (int l = 1; l < Level; ++l) {
            if (l >= open) break;
            path[l + 1][digit(page, l + 1)] = InternNode(path[l]);
        }
        page = next;
    }
#pragma GCC unroll 16
    for (int l = 1; l < Level; ++l) path[l + 1][digit(page, l + 1)] = InternNode(path[l]);
    children = path[Level];
}

// The children of a node of the given level with the changes (all in the node's places, in order)
// applied: each child with changes is rebuilt; a change's child is read from its place's digits.
void PageTree::RebuildChildren(Node& children, std::uint8_t level, const WordChange* begin, const WordChange* end) {
    const auto below = static_cast<std::uint8_t>(level - 1);
    const int shift = kPageShift + kFanShift * below;
    for (const WordChange* c = begin; c != end;) {
        const auto k = static_cast<std::size_t>((c->address >> shift) & (kFan - 1));
        const WordChange* to = c + 1;
        while (to != end && static_cast<std::size_t>((to->address >> shift) & (kFan - 1)) == k) ++to;
        children[k] = Rebuild(children[k], below, c, to);
        c = to;
    }
}

std::uint32_t PageTree::InternLeaf(const std::int32_t* words) {
    const std::uint64_t h = leaf_hash(words);
    const std::size_t mask = leafIndex_.Mask();
    const std::uint32_t tag = leafIndex_.Tag(h);
    const std::uint32_t idMask = leafIndex_.IdMask();
    std::size_t s = leafIndex_.Home(h);
    for (std::uint32_t v; (v = leafIndex_.slots[s]) != 0; s = (s + 1) & mask) {
        if ((v & ~idMask) != tag) continue;
        const std::uint32_t id = (v & idMask) - 1;
        if (std::memcmp(leafWords_.data() + static_cast<std::size_t>(id) * kPageWords, words,
                        sizeof(std::int32_t) * kPageWords) == 0) {
            return id;
        }
    }
    return AddLeaf(words, h, s);
}

// New contents, for the empty slot s the probe ended at: everything that can fail happens
// before the index takes the id. Apart from the lookup, so that the lookup keeps few registers.
__attribute__((noinline)) std::uint32_t PageTree::AddLeaf(const std::int32_t* words, std::uint64_t h, std::size_t s) {
    if (leafIndex_.count == leafIndex_.limit) {
        GrowLeafIndex();
        return InternLeaf(words);
    }
    const auto id = static_cast<std::uint32_t>(leafWords_.size() / kPageWords);
    leafWords_.insert(leafWords_.end(), words, words + kPageWords);
    leafIndex_.slots[s] = leafIndex_.Tag(h) | (id + 1);
    ++leafIndex_.count;
    return id;
}

std::uint32_t PageTree::InternNode(const Node& node) { return InternNode(NodeValue::Of(node.data())); }

std::uint32_t PageTree::InternNode(const NodeValue& node) {
    const std::uint64_t h = node.Hash();
    const std::size_t mask = nodeIndex_.Mask();
    const std::uint32_t tag = nodeIndex_.Tag(h);
    const std::uint32_t idMask = nodeIndex_.IdMask();
    std::size_t s = nodeIndex_.Home(h);
    for (std::uint32_t v; (v = nodeIndex_.slots[s]) != 0; s = (s + 1) & mask) {
        if ((v & ~idMask) != tag) continue;
        const std::uint32_t id = (v & idMask) - 1;
        if (node.Is(NodeAt(id))) return id;
    }
    Node n;
    node.Store(n);
    return AddNode(n, h, s);
}

// As AddLeaf.
// The node is taken by value: the array may move when it grows.
__attribute__((noinline)) std::uint32_t PageTree::AddNode(Node node, std::uint64_t h, std::size_t s) {
    if (nodeIndex_.count == nodeIndex_.limit) {
        GrowNodeIndex();
        return InternNode(node);
    }
    const std::uint32_t id = nodeCount_;
    if (id == nodes_.room) nodes_.Grow();
    new (&nodes_.at[id]) Node(node);
    ++nodeCount_;
    nodeIndex_.slots[s] = nodeIndex_.Tag(h) | (id + 1);
    ++nodeIndex_.count;
    return id;
}

namespace {

// Makes the index anew, twice the size, from the hashes of ids 0..n-1; it stays as it was when
// the room cannot be had.
template <typename Index, typename HashOf>
void grow_index(Index& index, HashOf hash_of) {
    const std::uint32_t n = index.count;
    index.Renew(2 * index.size);
    const std::size_t mask = index.Mask();
    // The slots land all over the index: each id's home is fetched kAhead ids ahead (its hash
    // kept until then), so that many misses are under way at once.
    constexpr std::uint32_t kAhead = 64;
    std::uint64_t ahead[kAhead];
    for (std::uint32_t id = 0; id < n && id < kAhead; ++id) ahead[id] = hash_of(id);
    for (std::uint32_t id = 0; id < n; ++id) {
        const std::uint64_t h = ahead[id % kAhead];
        if (id + kAhead < n) {
            const std::uint64_t later = hash_of(id + kAhead);
            prefetch_line_for_write(&index.slots[index.Home(later)]);
            ahead[id % kAhead] = later;
        }
        std::size_t s = index.Home(h);
        while (index.slots[s] != 0) s = (s + 1) & mask;
        index.slots[s] = index.Tag(h) | (id + 1);
    }
    index.count = n;
}

}  // namespace

void PageTree::GrowLeafIndex() {
    grow_index(leafIndex_, [this](std::uint32_t id) {
        return leaf_hash(leafWords_.data() + static_cast<std::size_t>(id) * kPageWords);
    });
}

void PageTree::GrowNodeIndex() {
    grow_index(nodeIndex_, [this](std::uint32_t id) { return node_hash(NodeAt(id)); });
}

std::uint32_t PageTree::ZeroAt(std::uint8_t level) {
    while (zero_.size() <= level) {
        if (zero_.empty()) {
            const std::int32_t words[kPageWords] = {};
            zero_.push_back(InternLeaf(words));
        } else {
            Node n;
            n.fill(zero_.back());
            const std::uint32_t id = InternNode(n);
            zero_.push_back(id);
        }
    }
    return zero_[level];
}

// The list's pages with a place, in the list's order: the first whose group has room takes the
// page; a new group when none has. A group's places are handed out from its first on. Only the
// changes near k are asked, so that a long list (a state built) is placed in linear time.
void PageTree::PlaceNew(std::int32_t page, const WordChange* list, std::size_t k, std::size_t n) {
    std::size_t group = groupUsed_.size();
    const std::size_t last = std::min(n, k + kInsertedChanges);
    for (std::size_t j = k > kInsertedChanges ? k - kInsertedChanges : 0; j < last && group == groupUsed_.size(); ++j) {
        std::int32_t place = list[j].address >> kPageShift;
        if (j >= k) {
            if (list[j].address < 0 || static_cast<std::size_t>(place) >= pageMoves_.size()) continue;
            const std::int32_t move = pageMoves_[static_cast<std::size_t>(place)].toPlace;
            if (move == kNoPlace) continue;
            place += move / kPageWords;
        }
        const auto g = static_cast<std::size_t>(place) >> kFanShift;
        if (groupUsed_[g] < kFan) group = g;
    }
    if (group == groupUsed_.size() && group == kMostGroups) {
        // Every group is open: a place address must stay an int32. The memory has no more pages
        // than places, so some group has room; groups only fill, so the ones before roomFrom_
        // stay full.
        while (groupUsed_[roomFrom_] == kFan) ++roomFrom_;
        group = roomFrom_;
    }
    if (group == groupUsed_.size()) {
        // Listed first: when the lists cannot grow, the page stays without a place.
        placed_.resize(placed_.size() + kFan, Placed{-1, 0});
        groupUsed_.push_back(0);
    }
    const auto place = static_cast<std::int32_t>(group * kFan + groupUsed_[group]);
    ++groupUsed_[group];
    PageMoves& m = pageMoves_[static_cast<std::size_t>(page)];
    placed_[static_cast<std::size_t>(place)] = Placed{page, static_cast<std::uint32_t>(m.toFirst / kPageWords + page)};
    m.toPlace = (place - page) * kPageWords;
    while (level_ < 15 && place >= (std::int32_t{1} << (kFanShift * level_))) ++level_;
}

}  // namespace page_tree
