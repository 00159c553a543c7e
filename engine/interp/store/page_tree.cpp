// Interned page trees of the memory words (see page_tree.h).
#include "page_tree.h"

#include <algorithm>
#include <cstring>

namespace page_tree {

namespace {

constexpr std::size_t kIndexStart = 1024;

std::uint64_t mix(std::uint64_t x) {
    x ^= x >> 33;
    x *= 0xff51afd7ed558ccdull;
    x ^= x >> 33;
    x *= 0xc4ceb9fe1a85ec53ull;
    x ^= x >> 33;
    return x;
}

std::uint64_t leaf_hash(const std::int32_t* words) {
    std::uint64_t h = 0x9E3779B97F4A7C15ull;
    for (std::int32_t k = 0; k < kPageWords; ++k) h = mix(h ^ static_cast<std::uint32_t>(words[k])) + k;
    return h;
}

static_assert(sizeof(Node) == 2 * sizeof(std::uint64_t));

bool same_node(const Node& x, const Node& y) {
    std::uint64_t a[2];
    std::uint64_t b[2];
    std::memcpy(a, x.data(), sizeof a);
    std::memcpy(b, y.data(), sizeof b);
    return a[0] == b[0] && a[1] == b[1];
}

std::uint64_t node_hash(const Node& n) {
    const std::uint64_t a = (static_cast<std::uint64_t>(n[0]) << 32) | n[1];
    const std::uint64_t b = (static_cast<std::uint64_t>(n[2]) << 32) | n[3];
    return mix(mix(a) ^ b);
}

}  // namespace

void PageTree::Reset(std::int32_t memoryWords) {
    memoryWords_ = std::max(memoryWords, 0);
    leafWords_.clear();
    leafIndex_.assign(kIndexStart, 0u);
    nodes_.clear();
    nodeIndex_.assign(kIndexStart, 0u);
    zero_.clear();
    placeOfPage_.assign(static_cast<std::size_t>((memoryWords_ + kPageWords - 1) / kPageWords), -1);
    pageOfPlace_.clear();
    level_ = 0;
}

Root PageTree::Build(const std::int32_t* words) {
    std::vector<WordChange> changes;
    for (std::int32_t a = 0; a < memoryWords_; ++a) {
        if (words[a] != 0) changes.push_back(WordChange{a, words[a]});
    }
    return Apply(Root{ZeroAt(0), 0}, changes);
}

Root PageTree::Apply(Root base, std::vector<WordChange>& changes) {
    if (base.id == kNoRoot) return Root{};
    // Places first: the tree may grow a level, and the base is then lifted to it.
    for (WordChange& c : changes) {
        const std::int32_t place = PlaceOf(c.address >> kPageShift);
        if (place < 0) return Root{};
        c.address = (place << kPageShift) | (c.address & (kPageWords - 1));
    }
    std::sort(changes.begin(), changes.end(),
              [](const WordChange& x, const WordChange& y) { return x.address < y.address; });
    const std::uint32_t id = Lift(base);
    return Root{Rebuild(id, level_, changes.data(), changes.data() + changes.size(), 0), level_};
}

std::uint32_t PageTree::Lift(Root r) {
    if (r.id == kNoRoot) return kNoRoot;
    std::uint32_t id = r.id;
    for (std::uint8_t l = r.level; l < level_; ++l) {
        const std::uint32_t z = ZeroAt(l);
        id = InternNode(Node{id, z, z, z});
    }
    return id;
}

void PageTree::CopyDifferentPages(Root from, Root to, std::int32_t* memory) const {
    if (from.id == kNoRoot || to.id == kNoRoot || zero_.empty()) return;
    CopyDifferent(from, to, std::max(from.level, to.level), 0, memory);
}

// from and to are subtrees seen at the given level over the places from firstPlace on; a subtree
// of a lower level stands for itself in its first child and zeros in the others.
void PageTree::CopyDifferent(Root from, Root to, std::uint8_t level, std::int32_t firstPlace,
                             std::int32_t* memory) const {
    if (from.level == to.level && from.id == to.id) return;
    // Places nobody holds are zero in every tree.
    if (static_cast<std::size_t>(firstPlace) >= pageOfPlace_.size()) return;
    if (level == 0) {
        const std::int32_t first = pageOfPlace_[static_cast<std::size_t>(firstPlace)] * kPageWords;
        const std::int32_t count = std::min(kPageWords, memoryWords_ - first);
        std::memcpy(memory + first, leafWords_.data() + static_cast<std::size_t>(to.id) * kPageWords,
                    sizeof(std::int32_t) * static_cast<std::size_t>(count));
        return;
    }
    const auto below = static_cast<std::uint8_t>(level - 1);
    const std::int32_t part = std::int32_t{1} << (kFanShift * below);
    const Root zero{zero_[0], 0};
    for (std::int32_t k = 0; k < kFan; ++k) {
        const auto child = [&](Root r) {
            if (r.level == level) return Root{nodes_[r.id][static_cast<std::size_t>(k)], below};
            return k == 0 ? r : zero;
        };
        CopyDifferent(child(from), child(to), below, firstPlace + k * part, memory);
    }
}

std::int64_t PageTree::Bytes() const {
    return static_cast<std::int64_t>(leafWords_.capacity() * sizeof(std::int32_t) +
                                     leafIndex_.capacity() * sizeof(std::uint32_t) +
                                     nodes_.capacity() * sizeof(Node) +
                                     nodeIndex_.capacity() * sizeof(std::uint32_t) +
                                     placeOfPage_.capacity() * sizeof(std::int32_t) +
                                     pageOfPlace_.capacity() * sizeof(std::int32_t));
}

std::uint32_t PageTree::Rebuild(std::uint32_t node, std::uint8_t level, const WordChange* begin,
                                const WordChange* end, std::int32_t firstPlace) {
    if (begin == end) return node;
    if (level == 0) {
        std::int32_t words[kPageWords];
        std::memcpy(words, leafWords_.data() + static_cast<std::size_t>(node) * kPageWords, sizeof(words));
        for (const WordChange* c = begin; c != end; ++c) words[c->address & (kPageWords - 1)] = c->value;
        return InternLeaf(words);
    }
    const std::int32_t part = std::int32_t{1} << (kFanShift * (level - 1));
    // Read before the children are rebuilt: interning may move the node array.
    Node children = nodes_[node];
    const WordChange* from = begin;
    for (std::int32_t k = 0; k < kFan; ++k) {
        const std::int32_t split = (firstPlace + (k + 1) * part) << kPageShift;
        const WordChange* to = from;
        while (to != end && to->address < split) ++to;
        children[static_cast<std::size_t>(k)] = Rebuild(children[static_cast<std::size_t>(k)],
                                                        static_cast<std::uint8_t>(level - 1), from, to, firstPlace + k * part);
        from = to;
    }
    return InternNode(children);
}

std::uint32_t PageTree::InternLeaf(const std::int32_t* words) {
    std::size_t mask = leafIndex_.size() - 1;
    std::size_t s = static_cast<std::size_t>(leaf_hash(words)) & mask;
    while (leafIndex_[s] != 0) {
        const std::uint32_t id = leafIndex_[s] - 1;
        if (std::memcmp(leafWords_.data() + static_cast<std::size_t>(id) * kPageWords, words,
                        sizeof(std::int32_t) * kPageWords) == 0) {
            return id;
        }
        s = (s + 1) & mask;
    }
    const auto id = static_cast<std::uint32_t>(leafWords_.size() / kPageWords);
    leafWords_.insert(leafWords_.end(), words, words + kPageWords);
    leafIndex_[s] = id + 1;
    if ((static_cast<std::size_t>(id) + 1) * 2 > leafIndex_.size()) GrowLeafIndex();
    return id;
}

std::uint32_t PageTree::InternNode(const Node& node) {
    const std::size_t mask = nodeIndex_.size() - 1;
    std::size_t s = static_cast<std::size_t>(node_hash(node)) & mask;
    while (nodeIndex_[s] != 0) {
        const std::uint32_t id = nodeIndex_[s] - 1;
        if (same_node(nodes_[id], node)) return id;
        s = (s + 1) & mask;
    }
    const auto id = static_cast<std::uint32_t>(nodes_.size());
    nodes_.push_back(node);
    nodeIndex_[s] = id + 1;
    if ((static_cast<std::size_t>(id) + 1) * 2 > nodeIndex_.size()) GrowNodeIndex();
    return id;
}

void PageTree::GrowLeafIndex() {
    leafIndex_.assign(leafIndex_.size() * 2, 0u);
    const std::size_t mask = leafIndex_.size() - 1;
    const std::size_t n = leafWords_.size() / kPageWords;
    for (std::size_t id = 0; id < n; ++id) {
        std::size_t s = static_cast<std::size_t>(leaf_hash(leafWords_.data() + id * kPageWords)) & mask;
        while (leafIndex_[s] != 0) s = (s + 1) & mask;
        leafIndex_[s] = static_cast<std::uint32_t>(id) + 1;
    }
}

void PageTree::GrowNodeIndex() {
    nodeIndex_.assign(nodeIndex_.size() * 2, 0u);
    const std::size_t mask = nodeIndex_.size() - 1;
    for (std::size_t id = 0; id < nodes_.size(); ++id) {
        std::size_t s = static_cast<std::size_t>(node_hash(nodes_[id])) & mask;
        while (nodeIndex_[s] != 0) s = (s + 1) & mask;
        nodeIndex_[s] = static_cast<std::uint32_t>(id) + 1;
    }
}

std::uint32_t PageTree::ZeroAt(std::uint8_t level) {
    while (zero_.size() <= level) {
        if (zero_.empty()) {
            const std::int32_t words[kPageWords] = {};
            zero_.push_back(InternLeaf(words));
        } else {
            const std::uint32_t below = zero_.back();
            zero_.push_back(InternNode(Node{below, below, below, below}));
        }
    }
    return zero_[level];
}

std::int32_t PageTree::PlaceOf(std::int32_t page) {
    if (page < 0 || static_cast<std::size_t>(page) >= placeOfPage_.size()) return -1;
    std::int32_t& place = placeOfPage_[static_cast<std::size_t>(page)];
    if (place < 0) {
        // Listed first: when the list cannot grow, the page stays without a place.
        pageOfPlace_.push_back(page);
        place = static_cast<std::int32_t>(pageOfPlace_.size()) - 1;
        while (level_ < 15 && place >= (std::int32_t{1} << (kFanShift * level_))) ++level_;
    }
    return place;
}

}  // namespace page_tree
