// The live values of the OOVM heap in address order, and the gaps between them (see heap_index.h).
#include "heap_index.h"

#include <algorithm>
#include <climits>

// Leaves seed_ as it is, so the tree may take another shape after a reset; the results of Place
// don't change, since they depend on the gaps and End alone.
void HeapIndex::Reset() {
    base_ = 0;
    digest_ = 0;
    values_.clear();
    live_.clear();
    nodes_.clear();
    spare_.clear();
    root_ = -1;
}

namespace {

std::uint64_t mix64(std::uint64_t x) {
    x ^= x >> 30;
    x *= 0xbf58476d1ce4e5b9ull;
    x ^= x >> 27;
    x *= 0x94d049bb133111ebull;
    x ^= x >> 31;
    return x;
}

// The casts to 32 unsigned bits keep a negative b from sign-extending over the half that holds a.
std::uint64_t pair64(std::int32_t a, std::int32_t b) {
    return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(a)) << 32) | static_cast<std::uint32_t>(b);
}

}  // namespace

std::uint64_t HeapIndex::ValueMix(std::int32_t p, const Value& v) {
    return mix64(mix64(pair64(p, v.words)) ^ pair64(v.kind, v.group) ^ 0x9e3779b97f4a7c15ull);
}

std::int32_t HeapIndex::Place(std::int32_t words) const {
    // 64 bits wide, so that adding the header word can't overflow for the largest request.
    const std::int64_t need = static_cast<std::int64_t>(words) + 1;
    // Once the root promises a large enough gap, each step enters a subtree that holds one, trying
    // the left first for the lowest address. With gaps (10, 2) and (20, 5), a request of 3 words
    // needs 4 and gets address 21, its header at 20.
    if (Largest(root_) >= need) {
        std::int32_t t = root_;
        while (t >= 0) {
            const Node& n = nodes_[static_cast<std::size_t>(t)];
            if (Largest(n.left) >= need) {
                t = n.left;
            } else if (n.size >= need) {
                return n.start + 1;
            } else {
                t = n.right;
            }
        }
    }
    return End() + 1;
}

void HeapIndex::Add(std::int32_t p, const Value& v) {
    if (values_.contains(p)) Remove(p);
    // Must run before the value is entered: Take compares the range with End(), which would
    // otherwise already include the new value.
    Take(p - 1, p + std::max(v.words, 0));
    values_[p] = v;
    digest_ += ValueMix(p, v);
    ++live_[GroupKey(v.kind, v.group)];
}

void HeapIndex::Remove(std::int32_t p) {
    const auto it = values_.find(p);
    if (it == values_.end()) return;
    // A copy, because erasing the entry ends the life of the value it points to.
    const Value v = it->second;
    values_.erase(it);
    digest_ -= ValueMix(p, v);
    if (std::int32_t& n = live_[GroupKey(v.kind, v.group)]; --n <= 0) live_.erase(GroupKey(v.kind, v.group));
    // Read after the erase, so this is the end of the heap without the removed value.
    const std::int32_t end = End();
    if (p + v.words >= end && p - 1 >= end) {
        // It was the highest value: the heap ends lower now, and no gap lies past its end.
        for (std::int32_t g = GapAtOrBelow(INT_MAX); g >= 0 && nodes_[static_cast<std::size_t>(g)].start >= end;
             g = GapAtOrBelow(INT_MAX)) {
            // With values at 11 (3 words) and 21 (2 words), removing the second lowers End from 23
            // to 14, and the gap (14, 6) goes too.
            EraseGap(nodes_[static_cast<std::size_t>(g)].start);
        }
        return;
    }
    Free(p - 1, p + std::max(v.words, 0));
}

std::vector<std::pair<std::int32_t, std::int32_t>> HeapIndex::Gaps() const {
    std::vector<std::pair<std::int32_t, std::int32_t>> gaps;
    std::vector<std::int32_t> path;
    std::int32_t t = root_;
    // An in-order walk with its own stack, which yields the gaps by rising start.
    while (t >= 0 || !path.empty()) {
        while (t >= 0) {
            path.push_back(t);
            t = nodes_[static_cast<std::size_t>(t)].left;
        }
        t = path.back();
        path.pop_back();
        gaps.emplace_back(nodes_[static_cast<std::size_t>(t)].start, nodes_[static_cast<std::size_t>(t)].size);
        t = nodes_[static_cast<std::size_t>(t)].right;
    }
    return gaps;
}

// Reads the children's stored maxima, so they must be up to date first.
void HeapIndex::Update(std::int32_t t) {
    Node& n = nodes_[static_cast<std::size_t>(t)];
    n.largest = std::max({n.size, Largest(n.left), Largest(n.right)});
}

// Sends gaps that start before `start` to below and the others to rest. The references into nodes_
// stay valid through the recursion because no node is added here.
void HeapIndex::Split(std::int32_t t, std::int32_t start, std::int32_t& below, std::int32_t& rest) {
    if (t < 0) {
        below = rest = -1;
        return;
    }
    Node& n = nodes_[static_cast<std::size_t>(t)];
    if (n.start < start) {
        Split(n.right, start, nodes_[static_cast<std::size_t>(t)].right, rest);
        below = t;
    } else {
        Split(n.left, start, below, nodes_[static_cast<std::size_t>(t)].left);
        rest = t;
    }
    Update(t);
}

// Every gap in a must start before every gap in b; the root with the higher priority stays on top.
std::int32_t HeapIndex::Merge(std::int32_t a, std::int32_t b) {
    if (a < 0) return b;
    if (b < 0) return a;
    if (nodes_[static_cast<std::size_t>(a)].priority >= nodes_[static_cast<std::size_t>(b)].priority) {
        const std::int32_t right = Merge(nodes_[static_cast<std::size_t>(a)].right, b);
        nodes_[static_cast<std::size_t>(a)].right = right;
        Update(a);
        return a;
    }
    const std::int32_t left = Merge(a, nodes_[static_cast<std::size_t>(b)].left);
    nodes_[static_cast<std::size_t>(b)].left = left;
    Update(b);
    return b;
}

std::int32_t HeapIndex::GapAtOrBelow(std::int32_t a) const {
    std::int32_t best = -1;
    for (std::int32_t t = root_; t >= 0;) {
        const Node& n = nodes_[static_cast<std::size_t>(t)];
        if (n.start <= a) {
            best = t;
            t = n.right;
        } else {
            t = n.left;
        }
    }
    return best;
}

void HeapIndex::InsertGap(std::int32_t start, std::int32_t size) {
    // Callers pass empty leftovers here without checking them first.
    if (size <= 0) return;
    seed_ ^= seed_ << 13;
    seed_ ^= seed_ >> 17;
    seed_ ^= seed_ << 5;
    std::int32_t k;
    if (!spare_.empty()) {
        k = spare_.back();
        spare_.pop_back();
    } else {
        k = static_cast<std::int32_t>(nodes_.size());
        nodes_.emplace_back();
    }
    nodes_[static_cast<std::size_t>(k)] = Node{start, size, size, seed_, -1, -1};
    std::int32_t below = -1, rest = -1;
    Split(root_, start, below, rest);
    root_ = Merge(Merge(below, k), rest);
}

void HeapIndex::EraseGap(std::int32_t start) {
    std::int32_t below = -1, rest = -1, at = -1, above = -1;
    Split(root_, start, below, rest);
    // Starts are unique, so splitting again at start + 1 isolates at most one node.
    Split(rest, start + 1, at, above);
    if (at >= 0) spare_.push_back(at);
    root_ = Merge(below, above);
}

void HeapIndex::Free(std::int32_t first, std::int32_t last) {
    first = std::max(first, base_);
    if (first >= last) return;
    std::int32_t start = first, end = last;
    // Looks for a gap that ends exactly where the freed words begin, or overlaps them. Freeing 13
    // up to 18 between gaps (10, 3) and (18, 2) leaves the single gap (10, 10).
    if (const std::int32_t g = GapAtOrBelow(first - 1); g >= 0) {
        const Node n = nodes_[static_cast<std::size_t>(g)];
        if (n.start + n.size >= first) {
            start = n.start;
            end = std::max(end, n.start + n.size);
            EraseGap(n.start);
        }
    }
    for (std::int32_t g = GapAtOrBelow(end); g >= 0 && nodes_[static_cast<std::size_t>(g)].start >= start;
         g = GapAtOrBelow(end)) {
        const Node n = nodes_[static_cast<std::size_t>(g)];
        end = std::max(end, n.start + n.size);
        EraseGap(n.start);
    }
    InsertGap(start, end - start);
}

void HeapIndex::Take(std::int32_t first, std::int32_t last) {
    const std::int32_t end = End();
    if (first >= end) {
        // The words skipped between the old end and the new value become a gap; a value placed
        // right at the end skips none.
        if (!values_.empty() || base_ != 0) InsertGap(end, first - end);
        return;
    }
    for (std::int32_t g = GapAtOrBelow(last - 1); g >= 0;) {
        // Copied because EraseGap releases the node's slot, and InsertGap may reuse it or move the
        // whole array.
        const Node n = nodes_[static_cast<std::size_t>(g)];
        if (n.start + n.size <= first) break;
        EraseGap(n.start);
        InsertGap(n.start, first - n.start);
        // Taking 12 up to 15 out of the gap (10, 8) leaves (10, 2) and (15, 3).
        InsertGap(last, n.start + n.size - last);
        // Continues strictly below the gap just cut, so its leftover pieces aren't visited again.
        g = GapAtOrBelow(std::min(last - 1, n.start - 1));
    }
}
