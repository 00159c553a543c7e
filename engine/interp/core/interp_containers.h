/* Interpreter containers and hashes: the fixed-capacity bookkeeping that the execution loops use
 * between two instructions, and the hash functions of the state store.
 *
 * IntHashSet: a set of non-zero pointer-wide values (SmiExpr node addresses, memory addresses)
 *   with open addressing and linear probing, plus a member list in insertion order so that
 *   clearing costs the number of members, not the capacity. A removed member leaves a tombstone in
 *   its slot so that later members of its probe chain stay reachable. Invariants: every probe
 *   visits at most capacity slots; the live members plus the tombstones never fill more than three
 *   quarters of the slots (an insert beyond that first drops the tombstones, and grows the set to
 *   twice its capacity when the members alone need the room); Clear drops the tombstones along
 *   with the members. So Contains and Remove always meet an empty slot, and no sequence of
 *   inserts, removals and clears makes a probe run forever.
 *
 * AddressMap: the change set, the memory addresses written during the current step, without
 *   duplicates. Address a belongs to bucket a mod 5000; iteration visits the buckets in the order
 *   in which they received their first address and each bucket's addresses in insertion order. A
 *   bucket keeps its first kAddressMapInlineEntries addresses in place and the rest in its own
 *   overflow list, which grows as needed: a bucket never spills into its neighbour, and after the
 *   first steps of a search nothing allocates. The address list holds the first address of each
 *   bucket in use, in order, and the later addresses of a bucket placed right behind its last
 *   one while that bucket's last address lies near the list's end (a step's few words seldom
 *   share a bucket, and when they do the second usually follows soon): while every address is
 *   so placed, the list is the iteration order and iteration touches no bucket; else iteration
 *   reads an order built from the list and the buckets, kept until the map changes. A bucket is
 *   in use in the round of the map in which it last received an address; Clear starts a new
 *   round, so that it touches no bucket either. There is exactly one map (the functions are
 *   static).
 *
 * StringHashTable: a table from the text of an expression to a value, with linear probing from
 *   the text's lookup2 hash. It owns copies of its key texts. Two policies when it is three quarters
 *   full: a growing table doubles its capacity (the expression-sharing table "SMICache2", whose
 *   answers decide which node a condition is), a caching table stores nothing more until it is
 *   cleared (the solver-result cache "SMICache": a missing entry only costs a solver call).
 *
 * BitSet, BitMatrix: fixed bit arrays; bit i is bit i mod 32 of word i / 32. Out-of-range bits
 *   read as 0 and are never written.
 *
 * oneatatime_words: Bob Jenkins' one-at-a-time hash over 32-bit words; his lookup2 hashes
 *   (lookup2_words, lookup2_bytes) live in lookup2_hash.h, included here.
 *
 * None of these is locked: they belong to the thread that runs the interpreter.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "lookup2_hash.h"
#include "smi_expr.h"

/* ---- IntHashSet ---- */

class IntHashSet {
public:
    using Value = std::uintptr_t;
    // Marks the slot of a removed member. No node address and no memory address equals it.
    static constexpr Value kTombstone = ~Value{0};

    // An empty set with the given number of slots (at least 4).
    explicit IntHashSet(std::int32_t capacity);
    IntHashSet(const IntHashSet&) = delete;
    IntHashSet& operator=(const IntHashSet&) = delete;

    // Enters v (non-zero, not kTombstone). Returns true when v was not a member; a new member is
    // appended to the member list.
    bool Insert(Value v) {
        // The usual case in place: the home slot is empty and the set has room to spare, so that
        // the probe would end at once with that slot.
        if (v != 0 && v != kTombstone) {
            const std::int32_t s = HomeSlot(v);
            if (slots_[s] == 0 && 4 * (static_cast<std::int64_t>(count_) + tombstones_ + 1) <= 3 * std::int64_t{capacity_}) {
                slots_[s] = v;
                members_[count_++] = s;
                ++changes_;
                return true;
            }
        }
        return InsertProbing(v);
    }
    bool Insert(const SmiExpr* e) { return Insert(reinterpret_cast<Value>(e)); }

    // Removes v when it is a member (its slot becomes a tombstone, later members move one place
    // down the member list). Returns true when it was a member.
    bool Remove(Value v);
    bool Remove(const SmiExpr* e) { return Remove(reinterpret_cast<Value>(e)); }

    bool Contains(Value v) const;
    bool Contains(const SmiExpr* e) const { return Contains(reinterpret_cast<Value>(e)); }

    // Empties the set in time proportional to its members and tombstones (an empty set without
    // tombstones costs one test: every tombstone is in the grave list).
    void Clear() {
        if ((count_ | graveCount_) != 0) ClearSlots();
    }

    std::int32_t Count() const { return count_; }
    std::int32_t Capacity() const { return capacity_; }
    // Counts the changes of the member list (inserts, removals, clears of a non-empty set): while
    // it stays, so do the members and their order.
    std::uint64_t Changes() const { return changes_; }
    // The i-th member in insertion order (0 <= i < Count()).
    Value MemberAt(std::int32_t i) const { return slots_[members_[i]]; }
    SmiExpr* ExprAt(std::int32_t i) const { return reinterpret_cast<SmiExpr*>(MemberAt(i)); }
    // Removes the i-th member.
    void RemoveAt(std::int32_t i) { Remove(MemberAt(i)); }

    // The slot where probing for v begins: a multiplicative hash of v, so that node addresses
    // (multiples of 16) and strided memory addresses spread over all slots.
    std::int32_t HomeSlot(Value v) const {
        const std::uint64_t h = (static_cast<std::uint64_t>(v) * 0x9E3779B97F4A7C15ull) >> 32;
        return static_cast<std::int32_t>(h % static_cast<std::uint64_t>(capacity_));
    }
    // The slot holding member v, or -1 (for tests of the probing).
    std::int32_t SlotOf(Value v) const;

private:
    bool InsertProbing(Value v);
    void ClearSlots();
    void Rebuild(std::int32_t capacity);

    std::int32_t capacity_;
    std::int32_t count_ = 0;
    std::int32_t tombstones_ = 0;       // slots holding kTombstone
    std::int32_t graveCount_ = 0;       // entries of graves_ (a slot may be listed twice), never below tombstones_
    std::uint64_t changes_ = 0;
    std::unique_ptr<Value[]> slots_;    // 0 empty, kTombstone removed, else a member
    std::unique_ptr<std::int32_t[]> members_;  // slot indices in insertion order
    std::unique_ptr<std::int32_t[]> graves_;   // slots that received a tombstone since the last clear
};

/* ---- AddressMap ---- */

inline constexpr std::int32_t kAddressMapBuckets = 5000;
inline constexpr std::int32_t kAddressMapInlineEntries = 7;

class AddressMap {
public:
    // Records that memory word a was written; an address already present changes nothing.
    static void Insert(std::int32_t a) {
        // The usual case, a bucket not yet in use in this round, takes five stores. The state is
        // one object, so that its parts are reached from one base address.
        State& s = state_;
        const std::uint32_t b = static_cast<std::uint32_t>(a) % kAddressMapBuckets;
        Bucket& bucket = s.buckets[b];
        const std::uint32_t round = round_;
        if (bucket.round != round) {
            // The list count is read once: the stores into the lists could otherwise be taken to
            // change it.
            bucket.round = round;
            bucket.count = 1;
            bucket.entries[0] = a;
            const std::int32_t listed = s.listCount;
            s.addresses[listed] = a;
            s.listCount = listed + 1;
            return;
        }
        InsertShared(bucket, a);
    }

    // Insert for an address that is usually the first since Clear: a map that holds nothing (no
    // bucket in use in this round) is opened with no further check.
    static void InsertFirst(std::int32_t a) {
        State& s = state_;
        if (s.listCount != 0) {
            Insert(a);
            return;
        }
        Bucket& bucket = s.buckets[static_cast<std::uint32_t>(a) % kAddressMapBuckets];
        bucket.round = round_;
        bucket.count = 1;
        bucket.entries[0] = a;
        s.addresses[0] = a;
        s.listCount = 1;
    }

    // Empties the map: the buckets in use and the address list.
    static void Clear() {
        State& s = state_;
        s.listCount = 0;
        s.unlisted = false;
        if (++round_ == 0) RestartRounds();
    }

    // Calls f(address) for every address: buckets in the order of their first address, each in
    // insertion order. f does not change the map (the list count is read once: the words f
    // writes could otherwise be taken to change it).
    template <typename F>
    static void ForEach(F&& f) {
        // One loop, so that f is inlined once: while every address is listed the address list
        // is the order, else the order built from the list and the buckets.
        const State& s = state_;
        const std::int32_t* addresses = s.addresses;
        std::int32_t n = s.listCount;
        if (s.unlisted) addresses = Ordered(n);
        for (std::int32_t k = 0; k < n; ++k) f(addresses[k]);
    }

    // Number of addresses in the map, and of addresses in bucket b.
    static std::int32_t Size();
    static std::int32_t BucketSize(std::int32_t b) {
        return state_.buckets[b].round == round_ ? state_.buckets[b].count : 0;
    }
    // Entries of the address list: the buckets in use and the later addresses placed with them.
    static std::int32_t BucketListCount() { return state_.listCount; }

private:
    // The list length up to which a later address of a bucket is placed in the address list
    // (so that the list never holds more than kPlacedMost of them), and how far from the list's
    // end the bucket's last address may lie.
    static constexpr std::int32_t kPlacedMost = 64;
    static constexpr std::int32_t kPlaceReach = 16;

    // A bucket is in use in the round of the map in which it last received an address; a bucket
    // of another round holds nothing, whatever its count says.
    struct Bucket {
        std::uint32_t round;
        std::int32_t count;
        std::int32_t entries[kAddressMapInlineEntries];
    };
    // The buckets; the address list (the first address of each bucket in use in the order of
    // first use, each followed by the later addresses of its bucket that were placed: a bucket
    // is known from its first address); and whether some address is not in the list.
    struct State {
        Bucket buckets[kAddressMapBuckets];
        std::int32_t addresses[kAddressMapBuckets + kPlacedMost];
        std::int32_t listCount;
        bool unlisted;
    };
    static std::int32_t BucketOf(std::int32_t a) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) % kAddressMapBuckets);
    }
    // A second or later address of a bucket in use: kept out of line.
    static void InsertShared(Bucket& bucket, std::int32_t a);
    // The same for a bucket whose place part is full: its own list, searched and extended. False
    // when a is there already; else `last` is the address that was the bucket's last.
    [[gnu::noinline]] static bool InsertOverflow(Bucket& bucket, std::int32_t a, std::int32_t& last);
    // Enters a, added to a bucket behind its address `last`, into the address list, or counts
    // it as unlisted (and drops the built order).
    static void ListLater(std::int32_t last, std::int32_t a);
    // Every address in iteration order, and their number in n; built again only after the map
    // changed.
    static const std::int32_t* Ordered(std::int32_t& n);
    [[gnu::noinline]] static void BuildOrder();
    static void RestartRounds();

    // Defined here (inline): a member only declared here is reached through the global offset
    // table, one load more on each use.
    static inline State state_{};
    // The round of the map, never 0 (beside the state, which starts as zeros).
    static inline std::uint32_t round_ = 1;
    static inline std::vector<std::int32_t> overflow_[kAddressMapBuckets];
    // What Ordered built, for the round and the list count it was built at (round 0: nothing;
    // an unlisted address sets it to 0).
    static inline std::vector<std::int32_t> ordered_;
    static inline std::uint32_t orderedRound_ = 0;
    static inline std::int32_t orderedListCount_ = 0;
    static inline std::int32_t orderedCount_ = 0;
    // The unlisted addresses, counted in round unlistedRound_ (round 0: none).
    static inline std::uint32_t unlistedRound_ = 0;
    static inline std::int32_t unlistedCount_ = 0;
};

/* ---- StringHashTable ---- */

class StringHashTable {
public:
    enum class WhenFull { Grow, Refuse };

    StringHashTable(std::int32_t capacity, WhenFull policy);
    ~StringHashTable();
    StringHashTable(const StringHashTable&) = delete;
    StringHashTable& operator=(const StringHashTable&) = delete;

    // Key = the expression's printed text. Insert: when the text is stored, returns its value and
    // counts a hit; otherwise stores (text, value), counts a miss and returns 0 (also when a
    // refusing table is full and stores nothing).
    std::intptr_t Insert(const SmiExpr* e, std::intptr_t value);
    // The value stored under the text, counting a hit, or -1, counting a miss.
    std::intptr_t Lookup(const SmiExpr* e);
    // Stores (text, value) without looking for an equal key; for use after a Lookup that missed.
    // Counts an entry. A refusing table that is full stores nothing.
    void Put(const SmiExpr* e, std::intptr_t value);

    // The same operations on a text.
    std::intptr_t InsertText(std::string_view key, std::intptr_t value);
    std::intptr_t LookupText(std::string_view key);
    void PutText(std::string_view key, std::intptr_t value);

    // Frees every key and sets entries, hits and misses to 0. A grown table keeps its capacity.
    void Clear();

    std::int32_t Entries() const { return entries_; }
    std::int32_t Hits() const { return hits_; }
    std::int32_t Misses() const { return misses_; }
    std::int32_t Capacity() const { return capacity_; }
    // Pairs held, from Put and Insert alike.
    std::int32_t Stored() const { return stored_; }

    // The slot where probing for a key with this hash begins.
    std::int32_t HomeSlot(std::uint32_t hash) const;

    // Calls f(key, value) for every stored pair in slot order.
    template <typename F>
    void ForEach(F&& f) const {
        for (std::int32_t s = 0; s < capacity_; ++s) {
            if (slots_[s].key != nullptr) f(std::string_view(slots_[s].key, slots_[s].length), slots_[s].value);
        }
    }

private:
    struct Slot {
        char* key;  // owned copy, null for an empty slot
        std::uint32_t length;
        std::uint32_t hash;
        std::intptr_t value;
    };
    // The slot holding key, or the empty slot where the probe ended (-1 when none is met).
    std::int32_t Probe(std::string_view key, std::uint32_t hash, bool* found) const;
    // Whether one more pair may be stored (growing first when the policy allows).
    bool MakeRoom();
    void Store(std::int32_t slot, std::string_view key, std::uint32_t hash, std::intptr_t value);

    std::int32_t capacity_;
    WhenFull policy_;
    std::unique_ptr<Slot[]> slots_;
    std::int32_t entries_ = 0;
    std::int32_t stored_ = 0;
    std::int32_t hits_ = 0;
    std::int32_t misses_ = 0;
};

/* ---- BitSet and BitMatrix ---- */

class BitSet {
public:
    // Sets the size to n bits, all clear (n / 32 + 1 words).
    void Init(std::int32_t n);
    void Set(std::int32_t i) {
        if (i >= 0 && i < size_) words_[static_cast<std::size_t>(i) / 32] |= std::uint32_t{1} << (i % 32);
    }
    int Test(std::int32_t i) const {
        return i >= 0 && i < size_ && (words_[static_cast<std::size_t>(i) / 32] >> (i % 32) & 1u) != 0;
    }
    void Free();
    std::int32_t Size() const { return size_; }

private:
    std::int32_t size_ = 0;
    std::vector<std::uint32_t> words_;
};

class BitMatrix {
public:
    void Init(std::int32_t rows, std::int32_t columns);
    void Set(std::int32_t r, std::int32_t c) {
        if (c >= 0 && c < columns_ && r >= 0 && r < rows_) bits_.Set(r * columns_ + c);
    }
    int Test(std::int32_t r, std::int32_t c) const {
        return c >= 0 && c < columns_ && r >= 0 && r < rows_ && bits_.Test(r * columns_ + c);
    }
    std::int32_t Rows() const { return rows_; }
    std::int32_t Columns() const { return columns_; }

private:
    std::int32_t rows_ = 0;
    std::int32_t columns_ = 0;
    BitSet bits_;
};

/* ---- Hashes ---- */

std::uint32_t oneatatime_words(std::uint32_t seed, const std::uint32_t* k, std::size_t n);

inline float float_abs(float x) { return x < 0.0f ? -x : x; }
