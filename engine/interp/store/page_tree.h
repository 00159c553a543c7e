/* The memory words of stored states as shared trees of interned pages, so that two states'
 * words are compared by one number, however far apart the states lie in the search tree.
 *
 * The memory is cut into pages of kPageWords words. A page gets a place (a leaf position of the
 * tree) the first time a state holds a non-zero word in it or a step writes it; pages without a
 * place are zero in every state seen so far. The tree has kFan children per inner node over the
 * places, kFan^level leaves wide: a leaf is the id of the page's contents, an inner node the id of
 * its children's ids. Pages and nodes are interned (one id per distinct contents), so two trees of
 * one level hold the same words exactly when their root ids are equal.
 *
 * When the places outgrow the tree it gets one level more: a root of a lower level stands for the
 * same words as the node (root, all-zero subtrees) one level up (Lift).
 *
 * A successor's root is built from its parent's root and the words its step changed: only the
 * pages it wrote and the nodes above them are looked up, never the whole memory.
 */
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace page_tree {

inline constexpr std::int32_t kPageShift = 4;
inline constexpr std::int32_t kPageWords = 1 << kPageShift;
// The root of a state whose words the tree does not know.
inline constexpr std::uint32_t kNoRoot = 0xFFFFFFFFu;
// An inner node has kFan children.
inline constexpr std::int32_t kFanShift = 2;
inline constexpr std::int32_t kFan = 1 << kFanShift;
using Node = std::array<std::uint32_t, kFan>;

// A tree root and the level it was built at.
struct Root {
    std::uint32_t id = kNoRoot;
    std::uint8_t level = 0;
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
    // The root of the given words (memoryWords of them), placing every non-zero page.
    Root Build(const std::int32_t* words);
    // The root of the words of base with the given changes applied (addresses in any order, each
    // at most once, every value differing from base's word).
    Root Apply(Root base, std::vector<WordChange>& changes);
    // The id at the tree's current level of root r (kNoRoot stays kNoRoot).
    std::uint32_t Lift(Root r);
    // Writes into memory (indexed by word address) the words of every page whose contents differ
    // between the trees of roots from and to (either may be of a lower level), as they are in to.
    // Only subtrees whose ids differ are visited; pages equal in both trees are left as they are.
    // Both roots must be roots of this tree (nothing is written when either is kNoRoot).
    void CopyDifferentPages(Root from, Root to, std::int32_t* memory) const;
    std::uint8_t Level() const { return level_; }
    // Reset has been called since construction.
    bool Ready() const { return !leafIndex_.empty(); }
    // The bytes the pages, nodes and their indexes take.
    std::int64_t Bytes() const;
    std::size_t PageCount() const { return leafWords_.size() / kPageWords; }
    std::size_t NodeCount() const { return nodes_.size(); }

private:
    std::uint32_t InternLeaf(const std::int32_t* words);
    std::uint32_t InternNode(const Node& node);
    std::uint32_t ZeroAt(std::uint8_t level);
    std::int32_t PlaceOf(std::int32_t page);
    void CopyDifferent(Root from, Root to, std::uint8_t level, std::int32_t firstPlace, std::int32_t* memory) const;
    std::uint32_t Rebuild(std::uint32_t node, std::uint8_t level, const WordChange* begin, const WordChange* end,
                          std::int32_t firstPlace);
    void GrowLeafIndex();
    void GrowNodeIndex();

    std::int32_t memoryWords_ = 0;
    std::vector<std::int32_t> leafWords_;  // kPageWords words per leaf id
    std::vector<std::uint32_t> leafIndex_;  // open addressing: leaf id + 1, 0 free
    std::vector<Node> nodes_;               // the children per node id
    std::vector<std::uint32_t> nodeIndex_;  // open addressing: node id + 1, 0 free
    std::vector<std::uint32_t> zero_;       // the all-zero subtree per level
    std::vector<std::int32_t> placeOfPage_;  // -1 for a page without a place
    std::vector<std::int32_t> pageOfPlace_;
    std::uint8_t level_ = 0;
    std::vector<std::int32_t> scratch_;
};

}  // namespace page_tree
