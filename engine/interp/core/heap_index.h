/* The live values of the OOVM heap, in address order, and the gaps between them.
 *
 * A value of n words at address p takes the words p - 1 (its header) .. p + n - 1. The heap starts
 * at a base word (the header word of the first value a run places: the heap top when the index is
 * first used after a reset) and ends after its highest live value (End). The free runs of words
 * between base and End are the gaps; a request of n words takes the lowest gap of n + 1 words or
 * more (Place, first fit in address order), else End. So where a value lands follows from the
 * live values alone, whatever the path that made and deleted values before.
 *
 * The index is derived data: allocator_log's value facts (kValueWord) set and clear its entries,
 * so that a search's moves, which put those facts back or make them again, move it with the
 * state. The gaps sit in a treap by start address whose nodes know the largest gap below them:
 * placing, adding and removing a value cost O(log n) in the number of gaps.
 *
 * Memory does not show every live value (one of no words reads as nothing; an object and an array
 * of one element can hold the same words), so the index also keeps a digest of its values: a sum
 * of a mix of each value's address, words, kind and group, added as the value enters and taken
 * off as it leaves. It depends on the live values only, not on the order they came and went, and
 * the state hash mixes it in so that states with other live values never meet as duplicates.
 */
#pragma once

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

// The kinds of heap values.
enum HeapValueKind : std::int32_t {
    kObjectValue = 0,
    kArrayValue = 1,
    kBlockValue = 2,
};

class HeapIndex {
public:
    // A live value: its words (the header not counted), its kind and its group (the class index of
    // an object, 0 for a type without a class; the type index of an array; the size of a block).
    struct Value {
        std::int32_t words;
        std::int32_t kind;
        std::int32_t group;
    };

    // Forgets every value and the base.
    void Reset();
    // The base word; set to `top` when the index has none yet.
    void Anchor(std::int32_t top) {
        if (base_ == 0) base_ = top;
    }
    std::int32_t Base() const { return base_; }
    // The word after the highest live value (the header word of a value placed at the end), the
    // base when no value lives.
    std::int32_t End() const { return values_.empty() ? base_ : values_.rbegin()->first + values_.rbegin()->second.words; }
    // The address a value of n words gets: the lowest gap of n + 1 words or more, else End() + 1.
    std::int32_t Place(std::int32_t words) const;
    // The live value at p, or null.
    const Value* At(std::int32_t p) const {
        const auto it = values_.find(p);
        return it != values_.end() ? &it->second : nullptr;
    }
    // How many values of the kind and group live.
    std::int32_t Live(std::int32_t kind, std::int32_t group) const {
        const auto it = live_.find(GroupKey(kind, group));
        return it != live_.end() ? it->second : 0;
    }
    std::size_t Count() const { return values_.size(); }
    // The digest of the live values (0 when none lives).
    std::uint64_t Digest() const { return digest_; }
    // Adds the value at p (a value already there is replaced) and removes it.
    void Add(std::int32_t p, const Value& v);
    void Remove(std::int32_t p);

    // The gaps in address order, as (first word, words) (for tests and checks).
    std::vector<std::pair<std::int32_t, std::int32_t>> Gaps() const;

private:
    struct Node {
        std::int32_t start;
        std::int32_t size;
        std::int32_t largest;  // the largest gap of the subtree
        std::uint32_t priority;
        std::int32_t left;
        std::int32_t right;
    };
    static std::uint64_t GroupKey(std::int32_t kind, std::int32_t group) {
        return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(kind)) << 32) | static_cast<std::uint32_t>(group);
    }
    static std::uint64_t ValueMix(std::int32_t p, const Value& v);
    std::int32_t Largest(std::int32_t t) const { return t < 0 ? 0 : nodes_[static_cast<std::size_t>(t)].largest; }
    void Update(std::int32_t t);
    void Split(std::int32_t t, std::int32_t start, std::int32_t& below, std::int32_t& rest);
    std::int32_t Merge(std::int32_t a, std::int32_t b);
    // The gap with the largest start <= a, or -1.
    std::int32_t GapAtOrBelow(std::int32_t a) const;
    void InsertGap(std::int32_t start, std::int32_t size);
    void EraseGap(std::int32_t start);
    // Frees the words first .. last - 1 (inside the heap) as a gap joined with its neighbours.
    void Free(std::int32_t first, std::int32_t last);
    // Takes the words first .. last - 1 out of the gaps (or out of the space past End).
    void Take(std::int32_t first, std::int32_t last);

    std::int32_t base_ = 0;
    std::uint64_t digest_ = 0;
    std::map<std::int32_t, Value> values_;
    std::unordered_map<std::uint64_t, std::int32_t> live_;
    std::vector<Node> nodes_;
    std::vector<std::int32_t> spare_;
    std::int32_t root_ = -1;
    std::uint32_t seed_ = 2463534242u;
};
