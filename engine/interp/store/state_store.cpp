// The visited-state store: hashing, storing, duplicate checks and moves between stored states.
#include "state_store.h"
#include "store_ops.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "OOVMSourceInfo.h"
#include "allocator_log.h"
#include "big_memory.h"
#include "engine_errors.h"
#include "linsolve.h"
#include "listlib.h"
#include "machine_setup.h"
#include "profile_clock.h"
#include "program_setup.h"
#include "sarnol_values.h"
#include "written_pages.h"

StoreGoalHooks store_goal_hooks;

namespace {

using I = OOVMInterpreter;

// Arrays of T handed out from chunks that grow from small to large; released all at once.
template <typename T>
class Arena {
public:
    static constexpr std::size_t kFirstChunk = std::size_t{1} << 10;
    static constexpr std::size_t kChunk = std::size_t{1} << 18;

    // Room for n elements at the returned place; Commit(k) keeps the first k of them. May throw
    // std::bad_alloc.
    T* Reserve(std::size_t n) {
        if (capacity_ - used_ < n) NewChunk(n);
        return chunk_ + used_;
    }
    void Commit(std::size_t n) { used_ += n; }
    void Release() {
        chunks_.clear();
        chunk_ = nullptr;
        used_ = capacity_ = 0;
        bytes_ = 0;
    }
    std::int64_t Bytes() const { return bytes_; }

private:
    void NewChunk(std::size_t n) {
        const std::size_t next = chunks_.empty() ? kFirstChunk : std::min(kChunk, 2 * capacity_);
        const std::size_t size = std::max(n, next);
        std::unique_ptr<T[]> chunk(new T[size]);
        chunks_.push_back(std::move(chunk));
        chunk_ = chunks_.back().get();
        used_ = 0;
        capacity_ = size;
        bytes_ += static_cast<std::int64_t>(size * sizeof(T));
    }
    std::vector<std::unique_ptr<T[]>> chunks_;
    T* chunk_ = nullptr;
    std::size_t used_ = 0;
    std::size_t capacity_ = 0;
    std::int64_t bytes_ = 0;
};

// Address -> value (a memory word or a flags entry) in some stored state, cleared in constant time
// by a generation stamp.
template <typename V>
class WordScratch {
public:
    void Begin() {
        if (++generation_ == 0) {
            std::fill(stamps_.begin(), stamps_.end(), 0u);
            generation_ = 1;
        }
        used_.clear();
    }
    // The entry of address a; inserted (not fixed) when missing.
    std::int32_t Find(std::int32_t a, bool& inserted) {
        if ((used_.size() + 1) * 2 > stamps_.size()) Grow();
        std::size_t s = Home(a);
        while (stamps_[s] == generation_) {
            if (addresses_[s] == a) {
                inserted = false;
                return static_cast<std::int32_t>(s);
            }
            s = (s + 1) & mask_;
        }
        stamps_[s] = generation_;
        addresses_[s] = a;
        fixed_[s] = 0;
        used_.push_back(static_cast<std::int32_t>(s));
        inserted = true;
        return static_cast<std::int32_t>(s);
    }
    bool Contains(std::int32_t a) const {
        if (stamps_.empty()) return false;
        for (std::size_t s = Home(a); stamps_[s] == generation_; s = (s + 1) & mask_) {
            if (addresses_[s] == a) return true;
        }
        return false;
    }
    V& Value(std::int32_t slot) { return values_[static_cast<std::size_t>(slot)]; }
    std::uint8_t& Fixed(std::int32_t slot) { return fixed_[static_cast<std::size_t>(slot)]; }
    std::int32_t Address(std::int32_t slot) const { return addresses_[static_cast<std::size_t>(slot)]; }
    const std::vector<std::int32_t>& Used() const { return used_; }

private:
    std::size_t Home(std::int32_t a) const {
        return static_cast<std::size_t>((static_cast<std::uint32_t>(a) * 0x9E3779B1u) >> 7) & mask_;
    }
    // All new arrays are made before any is swapped in: a failed allocation leaves the map as it was.
    void Grow() {
        const std::size_t size = stamps_.empty() ? 4096 : stamps_.size() * 2;
        std::vector<std::int32_t> entries;
        std::vector<V> values;
        std::vector<std::uint8_t> fixed;
        for (std::int32_t s : used_) {
            entries.push_back(addresses_[static_cast<std::size_t>(s)]);
            values.push_back(values_[static_cast<std::size_t>(s)]);
            fixed.push_back(fixed_[static_cast<std::size_t>(s)]);
        }
        std::vector<std::uint32_t> stamps(size, 0u);
        std::vector<std::int32_t> addresses(size, 0);
        std::vector<V> newValues(size, V{});
        std::vector<std::uint8_t> newFixed(size, 0);
        std::vector<std::int32_t> used;
        used.reserve(entries.size());
        stamps_.swap(stamps);
        addresses_.swap(addresses);
        values_.swap(newValues);
        fixed_.swap(newFixed);
        used_.swap(used);
        mask_ = size - 1;
        generation_ = 1;
        for (std::size_t k = 0; k < entries.size(); ++k) {
            bool inserted = false;
            const std::int32_t s = Find(entries[k], inserted);
            values_[static_cast<std::size_t>(s)] = values[k];
            fixed_[static_cast<std::size_t>(s)] = fixed[k];
        }
    }
    std::vector<std::uint32_t> stamps_;
    std::vector<std::int32_t> addresses_;
    std::vector<V> values_;
    std::vector<std::uint8_t> fixed_;
    std::vector<std::int32_t> used_;
    std::size_t mask_ = 0;
    std::uint32_t generation_ = 0;
};

// The store holds one record per state, in two parts: 32 bytes of what duplicate checks and
// moves read (one cache line: the hash, the root's children, the parent's record and the flags)
// and 12 bytes of what the readers of the search tree read. What few states have (the word
// triples of a state without a root, symbolic value changes, object events, a path condition
// other than the first record's, a thread or branch decision beyond the packed widths) lies in
// the side table, in record order.
struct StoredRecord {
    std::uint64_t hash;
    page_tree::Node root;  // the root's children (page_tree::Root); level 0 below: no root
    std::int32_t parentRecord;
    std::int16_t thread;
    std::int8_t branchDecision;
    std::uint8_t levelAndSide;  // the root's level, and the four flags below
};
struct RecordTail {
    std::int32_t parent;
    std::int32_t depth;
    std::int32_t step;
};
// The side table has an entry for the record.
inline constexpr std::uint8_t kHasSide = 0x80;
// The record's path condition is the first record's (all of them in a concrete search).
inline constexpr std::uint8_t kFirstCondition = 0x40;
// The record changed symbolic values, objects' lists or the allocator (its side changes).
inline constexpr std::uint8_t kSideSelf = 0x20;
// The record or one of its ancestors has side changes: the record has a side link (see Store).
inline constexpr std::uint8_t kSideOnPath = 0x10;
// The root's level: 1 .. 15, 0 for a record without a root.
inline constexpr std::uint8_t kLevelBits = 0x0F;

struct SideEntry {
    std::int32_t record;
    std::int32_t changeCount;
    std::int32_t flagChangeCount;
    std::int32_t thread;
    std::int16_t branchDecision;
    std::int32_t* changes;
    FlagChange* flagChanges;
    std::int32_t* objectEvents;
    SmiExpr* pathCondition;
};

// The records (and the side links): blocks that never move, the first of 256 elements, each next
// one twice as large up to 65536, then 65536 each. A block is raw memory: an element is made in it
// when it is stored (it needs no destruction), so that no page is touched before it is needed.
template <typename T>
class Blocks {
public:
    T* At(std::int32_t k) const {
        if (k < kGrowing) {
            const auto u = static_cast<std::uint32_t>(k) + (1u << kFirstShift);
            const int b = 31 - __builtin_clz(u) - kFirstShift;
            return Block(static_cast<std::size_t>(b)) + (u - (1u << (b + kFirstShift)));
        }
        const std::int32_t j = k - kGrowing;
        return Block(static_cast<std::size_t>(kGrowingBlocks + (j >> kLastShift))) + (j & ((1 << kLastShift) - 1));
    }
    // Room for element k, the one after the last; may throw std::bad_alloc.
    void Reserve(std::int32_t k) {
        if (k < capacity_) return;
        const std::size_t b = blocks_.size();
        const std::int32_t size = b < kGrowingBlocks ? (1 << (kFirstShift + static_cast<int>(b))) : (1 << kLastShift);
        blocks_.reserve(blocks_.size() + 1);
        blocks_.push_back(RawBlock{big_memory::Allocate(static_cast<std::size_t>(size) * sizeof(T)),
                                static_cast<std::size_t>(size) * sizeof(T)});
        capacity_ += size;
    }
    void Release() {
        blocks_.clear();
        capacity_ = 0;
    }
    std::int64_t Bytes() const {
        return static_cast<std::int64_t>(capacity_) * static_cast<std::int64_t>(sizeof(T));
    }

private:
    static constexpr int kFirstShift = 8;
    static constexpr int kLastShift = 16;
    static constexpr std::size_t kGrowingBlocks = kLastShift - kFirstShift + 1;
    // The records of the growing blocks: 256 * (2^9 - 1).
    static constexpr std::int32_t kGrowing = (1 << (kLastShift + 1)) - (1 << kFirstShift);
    static_assert(std::is_trivially_destructible_v<T>);
    // Raw memory of a block and its size in bytes, given back when the block goes.
    class RawBlock {
    public:
        RawBlock(void* memory, std::size_t bytes) : memory_(memory), bytes_(bytes) {}
        RawBlock(RawBlock&& other) noexcept : memory_(std::exchange(other.memory_, nullptr)), bytes_(other.bytes_) {}
        RawBlock& operator=(RawBlock&&) = delete;
        ~RawBlock() { big_memory::Free(memory_, bytes_); }
        T* Get() const { return static_cast<T*>(memory_); }

    private:
        void* memory_;
        std::size_t bytes_;
    };
    T* Block(std::size_t b) const { return blocks_[b].Get(); }
    std::vector<RawBlock> blocks_;
    std::int32_t capacity_ = 0;
};

static_assert(sizeof(StoredRecord) == 32 && sizeof(RecordTail) == 12);

// Slot -> record for the states numbered by their slot: open addressing with linear probing,
// doubled at 70 % load. An entry is placed by its slot's position in the table (the home of slot
// s lies at s * size / table size), so the entries of consecutive slots lie side by side and the
// duplicate check's walk along a run of taken slots stays in a few cache lines. Each entry keeps
// the top bits of its state's hash beside the record number (slot-numbered records are fewer than
// 2^24), so the walk reads a record only when those bits match.
class SlotIndex {
public:
    static constexpr std::uint32_t kRecordBits = 24;
    static constexpr std::uint32_t kRecordMask = (std::uint32_t{1} << kRecordBits) - 1;
    static std::uint32_t Tag(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 56); }

    // The table the slots belong to; the index must be empty.
    void SetTableSize(std::int32_t tableSize) {
        tableSize_ = static_cast<std::uint64_t>(std::max(tableSize, 1));
        Scale();
    }
    // The record of slot s (0 <= s < the table size), or -1; tag receives the hash bits kept.
    std::int32_t Find(std::int32_t s, std::uint32_t& tag) const {
        if (entries_.empty()) return -1;
        for (std::size_t p = Home(s);; p = (p + 1) & mask_) {
            const Entry& e = entries_[p];
            if (e.slot == s) {
                tag = e.recordAndTag >> kRecordBits;
                return static_cast<std::int32_t>(e.recordAndTag & kRecordMask);
            }
            if (e.slot < 0) return -1;
        }
    }
    std::int32_t Find(std::int32_t s) const {
        std::uint32_t tag = 0;
        return Find(s, tag);
    }
    // Starts fetching the index entries of slot s into the cache.
    void Prefetch(std::int32_t s) const {
        if (!entries_.empty()) __builtin_prefetch(&entries_[Home(s)]);
    }
    // Room for one more entry; may throw std::bad_alloc.
    void Reserve() {
        if ((count_ + 1) * 10 > entries_.size() * 7) Grow();
    }
    // Enters a slot that is not in the index yet (after Reserve), for a record below 2^24.
    void Put(std::int32_t s, std::int32_t record, std::uint32_t tag) {
        std::size_t p = Home(s);
        while (entries_[p].slot >= 0) p = (p + 1) & mask_;
        entries_[p] = Entry{s, (tag << kRecordBits) | static_cast<std::uint32_t>(record)};
        ++count_;
    }
    void Release() {
        entries_ = std::vector<Entry, big_memory::Allocator<Entry>>();
        count_ = 0;
        mask_ = 0;
        scale_ = 0;
    }
    std::int64_t Bytes() const { return static_cast<std::int64_t>(entries_.size() * sizeof(Entry)); }

private:
    struct Entry {
        std::int32_t slot = -1;
        std::uint32_t recordAndTag = 0;
    };
    // s * size / table size in fixed point (32 fraction bits): never decreasing in s, below size.
    std::size_t Home(std::int32_t s) const {
        return static_cast<std::size_t>((static_cast<unsigned __int128>(static_cast<std::uint32_t>(s)) * scale_) >> 32);
    }
    void Scale() { scale_ = (static_cast<std::uint64_t>(entries_.size()) << 32) / tableSize_; }
    void Grow() {
        const std::size_t size = entries_.empty() ? 1024 : 2 * entries_.size();
        std::vector<Entry, big_memory::Allocator<Entry>> old(size);
        old.swap(entries_);
        mask_ = size - 1;
        Scale();
        count_ = 0;
        for (const Entry& e : old) {
            if (e.slot >= 0) Put(e.slot, static_cast<std::int32_t>(e.recordAndTag & kRecordMask), e.recordAndTag >> kRecordBits);
        }
    }
    std::vector<Entry, big_memory::Allocator<Entry>> entries_;
    std::size_t count_ = 0;
    std::size_t mask_ = 0;
    std::uint64_t tableSize_ = 1;
    std::uint64_t scale_ = 0;
};
static_assert(kStateSlotNumbered <= (std::int32_t{1} << SlotIndex::kRecordBits));

// Full hash -> records, for the states numbered on from the table size (the others are found
// through their slots): open addressing with linear probing, placed by the hash's upper half,
// which each entry keeps, so that a probe past another hash touches no record (a record is read
// only when the upper halves are equal). Records of one hash lie along the probe run in the order
// stored (kept when the table doubles, at 70 % load).
class HashIndex {
public:
    static std::uint32_t Tag(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }
    // The first record of the hash's tag, from the hash's home on, that accept takes, or -1.
    template <typename Accept>
    std::int32_t First(std::uint64_t hash, Accept&& accept) const {
        if (entries_.empty()) return -1;
        const std::uint32_t tag = Tag(hash);
        for (std::size_t p = Home(tag);; p = (p + 1) & mask_) {
            const Entry& e = entries_[p];
            if (e.record < 0) return -1;
            if (e.tag == tag && accept(e.record)) return e.record;
        }
    }
    void Reserve() {
        if ((count_ + 1) * 10 > entries_.size() * 7) Grow();
    }
    void Put(std::uint32_t tag, std::int32_t record) {
        std::size_t p = Home(tag);
        while (entries_[p].record >= 0) p = (p + 1) & mask_;
        entries_[p] = Entry{tag, record};
        ++count_;
    }
    void Release() {
        entries_ = std::vector<Entry, big_memory::Allocator<Entry>>();
        count_ = 0;
        mask_ = 0;
        shift_ = 64;
    }
    std::int64_t Bytes() const { return static_cast<std::int64_t>(entries_.size() * sizeof(Entry)); }

private:
    struct Entry {
        std::uint32_t tag = 0;
        std::int32_t record = -1;
    };
    std::size_t Home(std::uint32_t tag) const {
        return static_cast<std::size_t>((std::uint64_t{tag} * 0x9E3779B97F4A7C15ull) >> shift_);
    }
    void Grow() {
        const std::size_t size = entries_.empty() ? 1024 : 2 * entries_.size();
        std::vector<Entry, big_memory::Allocator<Entry>> old(size);
        old.swap(entries_);
        mask_ = size - 1;
        shift_ = 64 - __builtin_ctzll(size);
        count_ = 0;
        if (old.empty()) return;
        // From a free entry on, once round: a probe run is never split, so the records of one
        // hash keep their order.
        std::size_t start = 0;
        while (old[start].record >= 0) ++start;
        for (std::size_t k = 1; k <= old.size(); ++k) {
            const Entry& e = old[(start + k) % old.size()];
            if (e.record >= 0) Put(e.tag, e.record);
        }
    }
    std::vector<Entry, big_memory::Allocator<Entry>> entries_;
    std::size_t count_ = 0;
    std::size_t mask_ = 0;
    int shift_ = 64;
};

struct Store {
    std::int32_t tableSize = 0;
    // States numbered by their slot at most, and the states numbered on from tableSize so far.
    std::int32_t slotNumbered = 0;
    std::int32_t overflow = 0;
    std::int32_t limit = kStateStoreNoLimit;
    Blocks<StoredRecord> records;
    Blocks<RecordTail> tails;
    // Slot -> record for the states numbered by their slot; hash -> record for the later ones.
    SlotIndex bySlot;
    HashIndex laterByHash;
    std::int32_t recordCount = 0;
    Arena<std::int32_t> words;     // memory triples and object events
    Arena<FlagChange> flagWords;
    std::vector<SideEntry> side;
    SmiExpr* firstCondition = nullptr;
    // Over the states stored after an initial one: their count, and their words as the record
    // layout of 5 words, 3 per changed word and 8 per flag entry would take.
    std::int64_t stepRecords = 0;
    std::int64_t stepRecordWords = 0;
    bool full = false;
    // The words of the stored states as page trees; symbolic turns true once a state of the
    // search holds a symbolic value (from then on, equal roots are confirmed along the path).
    page_tree::PageTree tree;
    bool symbolic = false;
    // The side links of the records from linkBase on (the first record whose path has side
    // changes; -1 while none has): for a record with kSideOnPath, its nearest proper ancestor with
    // side changes, or -1. The records with side changes so form a tree of their own, and the side
    // changes between two states lie along its path between their nearest such records: moves and
    // the symbolic values' check walk that path, not the search tree's. A concrete search has none.
    Blocks<std::int32_t> sideLinks;
    // A stored state changed symbolic values, objects' lists or the allocator (then moves between
    // states with roots also redo those along the path; their words come from the tree) exactly
    // when linkBase >= 0.
    std::int32_t linkBase = -1;
    // Initial states stored: with one, every two records have a common ancestor.
    std::int32_t initialRecords = 0;
    // The stored state whose words memoryBackup holds, its record and its hash.
    std::int32_t baseState = -1;
    std::int32_t baseRecord = -1;
    std::uint64_t baseHash = 0;
    // The free slot the last duplicate check ended on, for the hash it checked, while no state
    // has been stored since (so StoreState need not probe again).
    std::uint64_t freeSlotHash = 0;
    std::int32_t freeSlot = -1;
    std::int32_t freeSlotRecords = -1;
};

Store store;
std::atomic<std::int32_t> store_stop{0};
std::atomic<std::int32_t> new_states{0};
std::atomic<std::int32_t> duplicate_states{0};
std::vector<std::int32_t> heuristic_values;
WordScratch<std::int32_t> scratch;
WordScratch<SmiExpr*> flag_values;
std::vector<std::int32_t> path_scratch;
std::vector<std::int32_t> flag_scratch;
std::vector<const SmiExpr*> literal_stack;
std::vector<page_tree::WordChange> change_scratch;

// Totals of the profiling report: storing, moving between states, and the duplicate check's solver.
std::int64_t storing_ns = 0;
std::int64_t moving_ns = 0;
std::int64_t dup_check_solver_ns = 0;
std::int32_t dup_check_solver_calls = 0;

// The storing of a successor (with the move back to its parent) and the moves into a state to
// expand (GotoState) are timed for a sample of them: a clock read costs about as much as storing a
// duplicate.
ProfileSample successor_sampler;
ProfileSample move_sampler;

// Reads the clock for a timed successor only (0 for the others).
std::int64_t sample_ns(bool timed) { return timed ? profile_ns() : 0; }
void add_storing(bool timed, std::int64_t started) {
    if (timed) storing_ns += (profile_ns() - started) * ProfileSample::kWeight;
}

StoredRecord& rec(std::int32_t k) { return *store.records.At(k); }
RecordTail& tail(std::int32_t k) { return *store.tails.At(k); }
std::int32_t depth_of(std::int32_t k) { return tail(k).depth; }

// The side entry of record k, or null.
const SideEntry* side_of(std::int32_t k) {
    if ((rec(k).levelAndSide & kHasSide) == 0) return nullptr;
    const auto it = std::lower_bound(store.side.begin(), store.side.end(), k,
                                     [](const SideEntry& e, std::int32_t r) { return e.record < r; });
    return it != store.side.end() && it->record == k ? &*it : nullptr;
}

SmiExpr* path_condition_of(std::int32_t k) {
    if ((rec(k).levelAndSide & kFirstCondition) != 0) return store.firstCondition;
    const SideEntry* e = side_of(k);
    return e != nullptr ? e->pathCondition : nullptr;
}

page_tree::Root root_of(std::int32_t k) {
    return page_tree::Root{rec(k).root, static_cast<std::uint8_t>(rec(k).levelAndSide & kLevelBits)};
}
bool rooted(std::int32_t k) { return (rec(k).levelAndSide & kLevelBits) != 0; }

// The nearest proper ancestor of record k with side changes (k has kSideOnPath), or -1.
std::int32_t side_link(std::int32_t k) { return *store.sideLinks.At(k - store.linkBase); }
// The nearest ancestor-or-self of record k with side changes, or -1.
std::int32_t nearest_side(std::int32_t k) {
    const std::uint8_t bits = rec(k).levelAndSide;
    if ((bits & kSideOnPath) == 0) return -1;
    return (bits & kSideSelf) != 0 ? k : side_link(k);
}

// Record k as the readers see it.
OOVMStateRecord view_of(std::int32_t k) {
    const StoredRecord& r = rec(k);
    OOVMStateRecord v;
    v.parent = tail(k).parent;
    v.step = tail(k).step;
    v.thread = r.thread;
    v.depth = tail(k).depth;
    v.parentRecord = r.parentRecord;
    v.hash = r.hash;
    v.root = root_of(k);
    v.branchDecision = r.branchDecision;
    v.pathCondition = path_condition_of(k);
    if (const SideEntry* e = side_of(k)) {
        v.changeCount = e->changeCount;
        v.flagChangeCount = e->flagChangeCount;
        v.thread = e->thread;
        v.branchDecision = e->branchDecision;
        v.changes = e->changes;
        v.flagChanges = e->flagChanges;
        v.objectEvents = e->objectEvents;
    }
    return v;
}

// The place among the records of state s, or -1. States numbered on from the table size are
// the records from slotNumbered on, in the order stored.
std::int32_t record_index(std::int32_t s) {
    if (s < 0) return -1;
    if (s == store.baseState) return store.baseRecord;
    if (s < store.tableSize) return store.bySlot.Find(s);
    const std::int64_t k = std::int64_t{s} - store.tableSize + store.slotNumbered;
    return k < store.recordCount ? static_cast<std::int32_t>(k) : -1;
}


// The number of record k (see record_index).
std::int32_t number_of_later(std::int32_t k) { return store.tableSize + (k - store.slotNumbered); }

std::int32_t parent_of(std::int32_t k) { return rec(k).parentRecord; }

std::int32_t home_slot(std::uint64_t hash) {
    return static_cast<std::int32_t>(hash % static_cast<std::uint64_t>(store.tableSize));
}

void refuse_state(StateStoreStop why) {
    // The reason is kept whenever none is set: a search that made no store of its own may follow
    // one whose store was full, and its stop must still be reported.
    if (store_stop.load(std::memory_order_relaxed) == 0) {
        store_stop.store(static_cast<std::int32_t>(why), std::memory_order_relaxed);
    }
    if (!store.full) {
        try {
            errorcontainer_add(why == StateStoreStop::Memory ? kStateStoreMemoryMessage : kStateStoreFullMessage);
        } catch (const std::bad_alloc&) {
            // No room for the message either: the stop above still tells why.
        }
    }
    store.full = true;
}

// Room for one more element, so that the push_back after a state is stored cannot fail.
template <typename T>
void room_for_one(std::vector<T>& v) {
    if (v.size() == v.capacity()) v.reserve(std::max<std::size_t>(16, 2 * v.size()));
}

// The machine now holds stored state s (record k).
void set_base(std::int32_t s, std::int32_t k, std::uint64_t hash) {
    store.baseState = s;
    store.baseRecord = k;
    store.baseHash = hash;
}

/* ---- Moving along the tree ---- */

// Class classIndex's instance list (the count, then the objects in the order made), or null.
std::int32_t* instance_list(std::int32_t classIndex) {
    if (classIndex <= 0 || static_cast<std::size_t>(classIndex) >= I::classInstances.size()) return nullptr;
    return I::classInstances[static_cast<std::size_t>(classIndex)].get();
}

void list_remove(std::int32_t* list, std::int32_t object) {
    const std::int32_t n = std::min(list[0], kClassListWords - 1);
    for (std::int32_t k = 1; k <= n; ++k) {
        if (list[k] != object) continue;
        std::memmove(list + k, list + k + 1, static_cast<std::size_t>(n - k) * sizeof(std::int32_t));
        list[n] = 0;
        list[0] = n - 1;
        return;
    }
}

// Puts object at the given place (1-based) of the list; at its end for a place outside it.
void list_insert(std::int32_t* list, std::int32_t object, std::int32_t place) {
    const std::int32_t n = list[0];
    if (n < 0 || n >= kClassListWords - 1) return;
    if (place < 1 || place > n) place = n + 1;
    std::memmove(list + place + 1, list + place, static_cast<std::size_t>(n + 1 - place) * sizeof(std::int32_t));
    list[place] = object;
    list[0] = n + 1;
}

// Applies (redo) or takes back (undo) a construction (classIndex > 0) or destruction (negated
// class, with the place the object held) on the list that list_of gives for the class (null: the
// class is left alone). A destruction taken back puts the object back where it was.
template <typename ListOf>
void apply_object_event(std::int32_t classIndex, std::int32_t object, std::int32_t place, bool redo, ListOf&& list_of) {
    const bool construction = classIndex > 0;
    std::int32_t* list = list_of(construction ? classIndex : -classIndex);
    if (list == nullptr) return;
    if (construction == redo) {
        list_insert(list, object, construction ? 0 : place);
    } else {
        list_remove(list, object);
    }
}

// The object events of a record (objectEvents: 2n, n pairs, then the allocator changes, then the
// place of each destruction in order) applied (redo, in order) or taken back (the last first).
template <typename ListOf>
void apply_record_events(const std::int32_t* events, bool redo, ListOf&& list_of) {
    if (events == nullptr) return;
    const std::int32_t n = events[0] / 2;
    const std::int32_t* allocator = events + events[0] + 1;
    const std::int32_t* places = allocator + 1 + kAllocatorChangeWords * allocator[0];
    std::int32_t destructions = 0;
    for (std::int32_t k = 1; k <= n; ++k) destructions += events[2 * k - 1] < 0 ? 1 : 0;
    if (redo) {
        std::int32_t d = 0;
        for (std::int32_t k = 1; k <= n; ++k) {
            const bool destruction = events[2 * k - 1] < 0;
            apply_object_event(events[2 * k - 1], events[2 * k], destruction ? places[d] : 0, true, list_of);
            d += destruction ? 1 : 0;
        }
    } else {
        std::int32_t d = destructions;
        for (std::int32_t k = n; k >= 1; --k) {
            const bool destruction = events[2 * k - 1] < 0;
            d -= destruction ? 1 : 0;
            apply_object_event(events[2 * k - 1], events[2 * k], destruction ? places[d] : 0, false, list_of);
        }
    }
}

// Takes back the current step's object events on the lists list_of gives.
template <typename ListOf>
void undo_step_events(ListOf&& list_of) {
    for (auto it = I::objectEventLog.rbegin(); it != I::objectEventLog.rend(); ++it) {
        apply_object_event(it->first, it->second, it->place, false, list_of);
    }
}

// The allocator changes of a record's object events: their count, their words after it.
void apply_allocator_changes(const OOVMStateRecord& r, bool redo) {
    if (r.objectEvents == nullptr) return;
    const std::int32_t* at = r.objectEvents + r.objectEvents[0] + 1;
    allocator_log::Apply(at + 1, at[0], redo);
}

// Writes into the machine (words and their backups) every page whose contents differ between the
// two roots, as it is in to.
void copy_pages(const page_tree::Root& from, const page_tree::Root& to) {
    store.tree.CopyDifferentPages(from, to, I::memory, I::memoryBackup);
}

// The record's word changes: its triples for a state stored without a root; otherwise the pages
// its root and its parent's differ in (a state with a root has a parent with one, or none).
void undo_words(const OOVMStateRecord& r) {
    if (r.root.Known()) {
        if (r.parentRecord >= 0) copy_pages(r.root, root_of(r.parentRecord));
        return;
    }
    for (std::int32_t k = 0; k < r.changeCount && r.changes != nullptr; ++k) {
        const std::int32_t* c = r.changes + 3 * k;
        I::memory[c[0]] = I::memoryBackup[c[0]] = c[1];
    }
}
void redo_words(const OOVMStateRecord& r) {
    if (r.root.Known()) {
        if (r.parentRecord >= 0) copy_pages(root_of(r.parentRecord), r.root);
        return;
    }
    for (std::int32_t k = 0; k < r.changeCount && r.changes != nullptr; ++k) {
        const std::int32_t* c = r.changes + 3 * k;
        I::memory[c[0]] = I::memoryBackup[c[0]] = c[2];
    }
}

// The record's other changes: symbolic values, objects' lists, the allocator.
void undo_side(const OOVMStateRecord& r) {
    for (std::int32_t k = 0; k < r.flagChangeCount; ++k) {
        const FlagChange& f = r.flagChanges[k];
        I::flags[f.address] = I::flagsBackup[f.address] = f.before;
    }
    if (r.objectEvents != nullptr) {
        apply_allocator_changes(r, false);
        apply_record_events(r.objectEvents, false, instance_list);
    }
}

void redo_side(const OOVMStateRecord& r) {
    for (std::int32_t k = 0; k < r.flagChangeCount; ++k) {
        const FlagChange& f = r.flagChanges[k];
        I::flags[f.address] = I::flagsBackup[f.address] = f.after;
    }
    if (r.objectEvents != nullptr) {
        apply_record_events(r.objectEvents, true, instance_list);
        apply_allocator_changes(r, true);
    }
}

void undo_record(std::int32_t k) {
    const OOVMStateRecord r = view_of(k);
    undo_words(r);
    undo_side(r);
}
void redo_record(std::int32_t k) {
    const OOVMStateRecord r = view_of(k);
    redo_words(r);
    redo_side(r);
}

// The nearest common ancestor of records a and b (a record is its own ancestor); -1 when none.
std::int32_t common_ancestor(std::int32_t a, std::int32_t b) {
    while (a != b && a >= 0 && b >= 0) {
        if (depth_of(a) >= depth_of(b)) {
            a = parent_of(a);
        } else {
            b = parent_of(b);
        }
    }
    return a == b ? a : -1;
}

/* ---- The current step ---- */

// Puts the machine back into the state whose words the backups hold (a discarded step).
void discard_step(SmiExpr* previousPathCondition) {
    AddressMap::ForEach([](std::int32_t a) { I::memory[a] = I::memoryBackup[a]; });
    for (std::int32_t k = 0; k < I::FlagChangeSet.Count(); ++k) {
        const auto a = static_cast<std::size_t>(I::FlagChangeSet.MemberAt(k));
        I::flags[a] = I::flagsBackup[a];
    }
    undo_step_events(instance_list);
    allocator_log::Undo();
    I::pathCondition = previousPathCondition;
}

// Fills the record's change arrays from the change sets of the step. The changed words are kept
// as triples only for a state without a root (the tree holds the words of the others): for those
// only their count is kept.
void build_step_record(OOVMStateRecord& r) {
    std::int32_t n = 0;
    r.changes = nullptr;
    if (r.root.Known()) {
        // The root was built from the step's changed words, which current_step listed.
        n = static_cast<std::int32_t>(change_scratch.size());
    } else {
        const std::size_t most = static_cast<std::size_t>(AddressMap::Size()) * 3;
        std::int32_t* changes = most > 0 ? store.words.Reserve(most) : nullptr;
        AddressMap::ForEach([&](std::int32_t a) {
            if (I::memory[a] == I::memoryBackup[a]) return;
            changes[3 * n] = a;
            changes[3 * n + 1] = I::memoryBackup[a];
            changes[3 * n + 2] = I::memory[a];
            ++n;
        });
        store.words.Commit(static_cast<std::size_t>(n) * 3);
        r.changes = n > 0 ? changes : nullptr;
    }
    r.changeCount = n;

    flag_scratch.clear();
    for (std::int32_t k = 0; k < I::FlagChangeSet.Count(); ++k) {
        flag_scratch.push_back(static_cast<std::int32_t>(I::FlagChangeSet.MemberAt(k)));
    }
    std::sort(flag_scratch.begin(), flag_scratch.end());
    r.flagChangeCount = static_cast<std::int32_t>(flag_scratch.size());
    r.flagChanges = nullptr;
    if (!flag_scratch.empty()) {
        FlagChange* f = store.flagWords.Reserve(flag_scratch.size());
        for (std::size_t k = 0; k < flag_scratch.size(); ++k) {
            const std::int32_t a = flag_scratch[k];
            f[k] = FlagChange{a, I::flagsBackup[a], I::flags[a]};
        }
        store.flagWords.Commit(flag_scratch.size());
        r.flagChanges = f;
    }

    r.objectEvents = nullptr;
    if (!I::objectEventLog.empty() || !allocator_log::changes.empty()) {
        const std::size_t m = I::objectEventLog.size();
        const std::size_t a = allocator_log::changes.size();
        const auto destructions = static_cast<std::size_t>(
            std::count_if(I::objectEventLog.begin(), I::objectEventLog.end(),
                          [](const I::ObjectEvent& e) { return e.first < 0; }));
        const std::size_t words = 2 * m + 2 + kAllocatorChangeWords * a + destructions;
        std::int32_t* e = store.words.Reserve(words);
        e[0] = static_cast<std::int32_t>(2 * m);
        for (std::size_t k = 0; k < m; ++k) {
            e[2 * k + 1] = I::objectEventLog[k].first;
            e[2 * k + 2] = I::objectEventLog[k].second;
        }
        std::int32_t* c = e + 2 * m + 1;
        *c++ = static_cast<std::int32_t>(a);
        for (const AllocatorChange& change : allocator_log::changes) {
            *c++ = change.kind;
            *c++ = change.key;
            *c++ = change.place;
            *c++ = change.before;
            *c++ = change.after;
        }
        for (const I::ObjectEvent& event : I::objectEventLog) {
            if (event.first < 0) *c++ = event.place;
        }
        store.words.Commit(words);
        r.objectEvents = e;
    }
}

/* ---- Duplicate checks ---- */

// Two symbolic values (flags entries) are the same when both are absent, or they are equal
// expressions (identifiers by identity: one node per variable).
bool same_symbolic_value(const SmiExpr* x, const SmiExpr* y) {
    return x == y || (x != nullptr && y != nullptr && I::ExprEqual(x, y));
}

// Notes the value an address holds in the stored state. The two sides of the path are climbed
// together, so notes of either side may come first: on the stored state's side the value nearest
// to it wins (the first noted there, then fixed); on the base state's side, for addresses the
// stored side leaves alone, the value before the record nearest to the common ancestor (the last
// noted there).
template <typename V>
void note_stored_side(WordScratch<V>& map, std::int32_t address, V after) {
    bool inserted = false;
    const std::int32_t slot = map.Find(address, inserted);
    if (map.Fixed(slot) == 0) {
        map.Value(slot) = after;
        map.Fixed(slot) = 1;
    }
}
template <typename V>
void note_base_side(WordScratch<V>& map, std::int32_t address, V before) {
    bool inserted = false;
    const std::int32_t slot = map.Find(address, inserted);
    if (map.Fixed(slot) == 0) map.Value(slot) = before;
}

// The records with object events passed on the way from the machine's base state (nearest
// first) and from the stored state (nearest first) to where their paths meet.
std::vector<std::int32_t> base_side_events;
std::vector<std::int32_t> stored_side_events;
// A class's instance list as the stored state holds it, and the classes to compare.
std::vector<std::int32_t> list_copy;
std::vector<std::int32_t> list_classes;

bool has_object_events(const SideEntry* r) { return r->objectEvents != nullptr && r->objectEvents[0] > 0; }

void note_stored_record(std::int32_t record) {
    const SideEntry* r = side_of(record);
    if (r == nullptr) return;
    if (has_object_events(r)) stored_side_events.push_back(record);
    for (std::int32_t k = 0; k < r->changeCount && r->changes != nullptr; ++k) {
        note_stored_side(scratch, r->changes[3 * k], r->changes[3 * k + 2]);
    }
    for (std::int32_t k = 0; k < r->flagChangeCount; ++k) {
        note_stored_side(flag_values, r->flagChanges[k].address, r->flagChanges[k].after);
    }
}
void note_base_record(std::int32_t record) {
    const SideEntry* r = side_of(record);
    if (r == nullptr) return;
    if (has_object_events(r)) base_side_events.push_back(record);
    for (std::int32_t k = 0; k < r->changeCount && r->changes != nullptr; ++k) {
        note_base_side(scratch, r->changes[3 * k], r->changes[3 * k + 1]);
    }
    for (std::int32_t k = 0; k < r->flagChangeCount; ++k) {
        note_base_side(flag_values, r->flagChanges[k].address, r->flagChanges[k].before);
    }
}

// True when every memory word of the current machine equals that word in stored state c, and
// every flags entry holds the same symbolic value. The machine holds base state P plus the step's
// changes; words no record between P and c touches and the step did not write are equal in both,
// so only those words are compared, in one walk of the path. With wordsEqual (equal roots) only
// the symbolic values are compared. Without it, the records of the path are states without a
// root, which keep their word triples.
// The noted symbolic values of the stored state (flag_values) against the current machine's: the
// noted addresses, and the step's changed ones that no record of the path touches.
bool noted_flags_match() {
    for (std::int32_t slot : flag_values.Used()) {
        if (!same_symbolic_value(I::flags[flag_values.Address(slot)], flag_values.Value(slot))) return false;
    }
    for (std::int32_t k = 0; k < I::FlagChangeSet.Count(); ++k) {
        const auto w = static_cast<std::int32_t>(I::FlagChangeSet.MemberAt(k));
        if (!flag_values.Contains(w) && !same_symbolic_value(I::flags[w], I::flagsBackup[w])) return false;
    }
    return true;
}

// Starts a walk of the path between the machine's base state and a stored state.
void begin_path_notes() {
    scratch.Begin();
    flag_values.Begin();
    base_side_events.clear();
    stored_side_events.clear();
}

// True when the current machine's instance lists are those of the stored state whose path from
// the machine's base state was noted: for every class that an object event on the path or of the
// step touches, the machine's list with the step's and the base side's events taken back and the
// stored side's made again is the machine's list. Equal words do not imply equal lists: the
// lists keep the order the objects were made in, and addresses are reused.
bool same_instance_lists() {
    list_classes.clear();
    for (const I::ObjectEvent& e : I::objectEventLog) list_classes.push_back(std::abs(e.first));
    for (const auto* side : {&base_side_events, &stored_side_events}) {
        for (std::int32_t k : *side) {
            const std::int32_t* events = side_of(k)->objectEvents;
            for (std::int32_t j = 1; j <= events[0] / 2; ++j) list_classes.push_back(std::abs(events[2 * j - 1]));
        }
    }
    if (list_classes.empty()) return true;
    std::sort(list_classes.begin(), list_classes.end());
    list_classes.erase(std::unique(list_classes.begin(), list_classes.end()), list_classes.end());
    list_copy.resize(kClassListWords);
    for (std::int32_t c : list_classes) {
        const std::int32_t* live = instance_list(c);
        if (live == nullptr) continue;
        const std::int32_t words = std::clamp(live[0], 0, kClassListWords - 1) + 1;
        std::copy_n(live, words, list_copy.data());
        const auto only_c = [&](std::int32_t k) { return k == c ? list_copy.data() : nullptr; };
        undo_step_events(only_c);
        for (std::int32_t k : base_side_events) apply_record_events(side_of(k)->objectEvents, false, only_c);
        for (auto it = stored_side_events.rbegin(); it != stored_side_events.rend(); ++it) {
            apply_record_events(side_of(*it)->objectEvents, true, only_c);
        }
        if (list_copy[0] != live[0] || !std::equal(live, live + words, list_copy.data())) return false;
    }
    return true;
}

bool same_words(std::int32_t c, bool wordsEqual) {
    std::int32_t p = store.baseRecord;
    if (p < 0) return false;
    begin_path_notes();
    // One climb from both ends to the common ancestor, noting each record as it is passed.
    while (p != c) {
        if (p < 0 || c < 0) return false;
        // A record with a root keeps no triples: without equal roots its words are not known here.
        const std::int32_t r = depth_of(p) >= depth_of(c) ? p : c;
        if (!wordsEqual && rooted(r) && rec(r).parentRecord >= 0) return false;
        if (depth_of(p) >= depth_of(c)) {
            note_base_record(p);
            p = parent_of(p);
        } else {
            note_stored_record(c);
            c = parent_of(c);
        }
    }
    if (!wordsEqual) {
        for (std::int32_t slot : scratch.Used()) {
            if (I::memory[scratch.Address(slot)] != scratch.Value(slot)) return false;
        }
        bool same = true;
        AddressMap::ForEach([&](std::int32_t w) {
            if (same && I::memory[w] != I::memoryBackup[w] && !scratch.Contains(w)) same = false;
        });
        if (!same) return false;
    }
    return noted_flags_match() && same_instance_lists();
}

// True when the current machine holds the symbolic values and instance lists of stored
// state c, a state with a root below the same initial state as the machine's base state (whose
// words are known to be equal). Only records with side changes change them: the two sides of
// their path are noted as in same_words, and when neither state has one above it, they are the
// initial state's.
bool same_side_state(std::int32_t c) {
    std::int32_t p = nearest_side(store.baseRecord);
    c = nearest_side(c);
    begin_path_notes();
    while (p != c) {
        if (c < 0 || (p >= 0 && depth_of(p) >= depth_of(c))) {
            note_base_record(p);
            p = side_link(p);
        } else {
            note_stored_record(c);
            c = side_link(c);
        }
    }
    return noted_flags_match() && same_instance_lists();
}

// The current machine as the page tree sees it: its base state's root and the step's changes
// (in change_scratch, placed); known is false when the base state has no root. Notes a symbolic
// value the step leaves in the machine.
struct TreeStep {
    page_tree::Root base;
    bool known = false;
};

// The step's changed words are walked once: they give the machine's hash (as HashState) and the
// changes. The hash's home slot is fetched into the cache while the changes are placed.
TreeStep current_step(std::uint64_t& hash) {
    for (std::int32_t k = 0; k < I::FlagChangeSet.Count() && !store.symbolic; ++k) {
        if (I::flags[I::FlagChangeSet.MemberAt(k)] != nullptr) store.symbolic = true;
    }
    std::uint64_t h = store.baseHash;
    change_scratch.clear();
    AddressMap::ForEach([&h](std::int32_t a) {
        const auto now = static_cast<std::uint32_t>(I::memory[a]);
        const auto was = static_cast<std::uint32_t>(I::memoryBackup[a]);
        if (now == was) return;
        h += state_word_hash(static_cast<std::uint32_t>(a), now) - state_word_hash(static_cast<std::uint32_t>(a), was);
        change_scratch.push_back(page_tree::WordChange{a, static_cast<std::int32_t>(now)});
    });
    hash = h;
    if (store.slotNumbered > 0) store.bySlot.Prefetch(home_slot(h));
    if (store.baseRecord < 0 || !rooted(store.baseRecord)) return TreeStep{};
    if (!store.tree.Place(change_scratch)) return TreeStep{};
    return TreeStep{root_of(store.baseRecord), true};
}
TreeStep current_step() {
    std::uint64_t hash = 0;
    return current_step(hash);
}

// The tree root of the current machine (built only for a state that is stored).
page_tree::Root current_root(const TreeStep& step) {
    return step.known ? store.tree.ApplyPlaced(step.base, change_scratch) : page_tree::Root{};
}

// True when the current machine holds the words and symbolic values of stored state c. A state
// with a root and one without never share an ancestor (a state gets a root when its parent has
// one), so they are told apart without a walk.
bool same_state(std::int32_t c, const TreeStep& step) {
    if (step.known != rooted(c)) return false;
    if (step.known) {
        if (!store.tree.Holds(root_of(c), step.base, change_scratch)) return false;
        // Without symbolic values or object events anywhere, equal words are the whole state (the
        // allocator's facts follow from the live values).
        if (!store.symbolic && store.linkBase < 0 && I::objectEventLog.empty()) {
            return true;
        }
        // Below one initial state every two records meet: only the side changes are walked.
        if (store.initialRecords == 1) return same_side_state(c);
    }
    return same_words(c, step.known);
}

// "hashpcond": the shorter printed text (the stored one at equal lengths) inside the longer.
bool texts_overlap(const SmiExpr* current, const SmiExpr* stored) {
    char* a = smi_expr_to_string(current);
    char* b = smi_expr_to_string(stored);
    bool found = false;
    if (a != nullptr && b != nullptr) {
        const std::size_t la = std::strlen(a);
        const std::size_t lb = std::strlen(b);
        found = lb <= la ? std::strstr(a, b) != nullptr : std::strstr(b, a) != nullptr;
    }
    std::free(a);
    std::free(b);
    return found;
}

// "checkpcond": the conjunction of both conditions is satisfiable.
bool conjunction_satisfiable(SmiExpr* current, SmiExpr* stored) {
    if (current == nullptr || stored == nullptr) return false;
    SmiExpr* both = smi_expr_new_binary(SMI_EXPR_AND, current, stored);
    if (both == nullptr) return false;
    const std::int64_t started = profile_ns();
    int code = 0;
    list_t solution = linsolve_solve(&code, both, I::symtab);
    if (solution != nullptr) list_free(solution);
    dup_check_solver_ns += profile_ns() - started;
    ++dup_check_solver_calls;
    smi_expr_left_set(both, nullptr);
    smi_expr_right_set(both, nullptr);
    smi_expr_free(both);
    return code == 1;
}

// The first member of the set structurally equal to e, or null.
const SmiExpr* equal_member(const IntHashSet& set, const SmiExpr* e) {
    for (std::int32_t k = 0; k < set.Count(); ++k) {
        if (I::ExprEqual(set.ExprAt(k), e)) return set.ExprAt(k);
    }
    return nullptr;
}

// "checkpcondbool": no literal of the stored condition conflicts with the current condition sets.
// The sets are only read.
bool literals_compatible(const SmiExpr* stored) {
    const std::int64_t started = profile_ns();
    bool compatible = true;
    literal_stack.clear();
    if (stored != nullptr) literal_stack.push_back(stored);
    while (compatible && !literal_stack.empty()) {
        const SmiExpr* e = literal_stack.back();
        literal_stack.pop_back();
        if (smi_expr_type_get(e) == SMI_EXPR_AND) {
            if (smi_expr_right_get(e) != nullptr) literal_stack.push_back(smi_expr_right_get(e));
            if (smi_expr_left_get(e) != nullptr) literal_stack.push_back(smi_expr_left_get(e));
            continue;
        }
        if (smi_expr_type_get(e) == SMI_EXPR_NOT) {
            if (equal_member(I::positiveConditions, smi_expr_left_get(e)) != nullptr) compatible = false;
        } else if (equal_member(I::positiveConditions, e) == nullptr &&
                   equal_member(I::negativeConditions, e) != nullptr) {
            compatible = false;
        }
    }
    dup_check_solver_ns += profile_ns() - started;
    return compatible;
}

bool path_conditions_merge(std::int32_t k) {
    SmiExpr* stored = path_condition_of(k);
    if (stored == I::pathCondition) return true;
    switch (I::duplicateCheckMode) {
        case sarnol::kDuplicatesOnlyConcrete: return true;
        case sarnol::kDuplicatesHashPCond: return texts_overlap(I::pathCondition, stored);
        case sarnol::kDuplicatesCheckPCond: return conjunction_satisfiable(I::pathCondition, stored);
        case sarnol::kDuplicatesCheckPCondBool: return literals_compatible(stored);
        default: return false;
    }
}

// The stored twin of the current state (whose hash and tree view are given): the first stored
// state of equal hash that counts as a duplicate. Its number, or -1.
std::int32_t find_duplicate(std::uint64_t hash, const TreeStep& step) {
    if (store.tableSize <= 0 || I::duplicateCheckMode < sarnol::kDuplicatesOnlyConcrete ||
        I::duplicateCheckMode > sarnol::kDuplicatesCheckPCondBool) {
        return -1;
    }
    const auto twin = [&](std::int32_t k) {
        return rec(k).hash == hash && same_state(k, step) && path_conditions_merge(k);
    };
    // The states numbered by their slot: in the table they would fill, every state of this hash
    // lies in the run of taken slots from its home slot on (in the order stored), and the run
    // ends at the slot a new state of this hash takes.
    if (store.slotNumbered > 0) {
        std::int32_t s = home_slot(hash);
        const std::uint32_t tag = SlotIndex::Tag(hash);
        for (;;) {
            std::uint32_t kept = 0;
            const std::int32_t k = store.bySlot.Find(s, kept);
            if (k < 0) break;
            if (kept == tag && twin(k)) return s;
            s = s + 1 == store.tableSize ? 0 : s + 1;
        }
        store.freeSlotHash = hash;
        store.freeSlot = s;
        store.freeSlotRecords = store.recordCount;
    }
    const std::int32_t k = store.laterByHash.First(hash, twin);
    return k >= 0 ? number_of_later(k) : -1;
}

// Appends the error state to the error file (the goals-result file name with ".err").
void write_error_state(std::int32_t code, std::int32_t pc) {
    if (sarnol_options.goalsErrorFile.empty()) return;
    const std::string& path = sarnol_options.goalsErrorFile.str();
    std::FILE* f = std::fopen(path.c_str(), "a+");
    if (f == nullptr) return;
    const char* kind = error_kind_name(code);
    std::fprintf(f, "%s\n", kind != nullptr ? kind : "UNE");
    std::fprintf(f, "%d\n", pc);
    std::fprintf(f, "%s\n", source_line_of_pc(pc));
    std::fclose(f);
}

}  // namespace

namespace {

// Moves the machine from stored state from to stored state to; the move's time counts from
// started, weight times (0: the move is not timed).
void move_to_state(std::int32_t from, std::int32_t to, std::int64_t started, std::int64_t weight = 1) {
    const std::int32_t kt = record_index(to);
    const std::int32_t kf = record_index(from);
    if (kt < 0 || kf < 0) return;
    I::pathCondition = path_condition_of(kt);
    if (from == to) {
        // The machine may have left the state's words: take it back to the parent and forward.
        if (tail(kt).parent >= 0) {
            undo_record(kt);
            redo_record(kt);
        }
    } else if (rooted(kf) && rooted(kt)) {
        // The words differ in the pages the roots differ in; the other changes lie along the path.
        copy_pages(root_of(kf), root_of(kt));
        if (store.linkBase >= 0) {
            // Up from the two states' nearest records with side changes to where their side
            // paths meet (the nearest such ancestor of their common ancestor): what lies on
            // from's side is taken back, nearest first, what lies on to's side is redone after.
            std::int32_t a = nearest_side(kf);
            std::int32_t b = nearest_side(kt);
            path_scratch.clear();
            while (a != b) {
                if (b < 0 || (a >= 0 && depth_of(a) >= depth_of(b))) {
                    undo_side(view_of(a));
                    a = side_link(a);
                } else {
                    path_scratch.push_back(b);
                    b = side_link(b);
                }
            }
            for (auto it = path_scratch.rbegin(); it != path_scratch.rend(); ++it) redo_side(view_of(*it));
        }
    } else if (tail(kf).parent == to) {
        undo_record(kf);
    } else if (tail(kt).parent == from) {
        redo_record(kt);
    } else {
        const std::int32_t a = common_ancestor(kf, kt);
        for (std::int32_t r = kf; r != a && r >= 0; r = parent_of(r)) undo_record(r);
        path_scratch.clear();
        for (std::int32_t r = kt; r != a && r >= 0; r = parent_of(r)) path_scratch.push_back(r);
        for (auto it = path_scratch.rbegin(); it != path_scratch.rend(); ++it) redo_record(*it);
    }
    set_base(to, kt, rec(kt).hash);
    if (weight > 0) moving_ns += (profile_ns() - started) * weight;
}

}  // namespace

void StoreOps::GotoState(std::int32_t from, std::int32_t to) {
    const bool timed = move_sampler.Next();
    move_to_state(from, to, sample_ns(timed), timed ? ProfileSample::kWeight : 0);
}

std::uint64_t full_state_hash() {
    std::uint64_t h = 0;
    // Only the pages some run wrote can hold a word other than 0, which adds nothing.
    for (const written_pages::Span& s : written_pages::Of(I::memory, static_cast<std::size_t>(std::max(0, I::memorySize)))) {
        for (std::size_t a = s.begin; a < s.end; ++a) {
            const auto v = static_cast<std::uint32_t>(I::memory[a]);
            if (v != 0) h += state_word_hash(static_cast<std::uint32_t>(a), v);
        }
    }
    return h;
}

std::uint64_t StoreOps::HashState(std::uint32_t& key2) {
    std::uint64_t h = store.baseHash;
    AddressMap::ForEach([&h](std::int32_t a) {
        const auto now = static_cast<std::uint32_t>(memory[a]);
        const auto was = static_cast<std::uint32_t>(memoryBackup[a]);
        if (now != was) h += state_word_hash(static_cast<std::uint32_t>(a), now) - state_word_hash(static_cast<std::uint32_t>(a), was);
    });
    key2 = static_cast<std::uint32_t>(h >> 32);
    return h;
}

std::int32_t StoreOps::StoreState(std::uint64_t hash, const OOVMStateRecord& record) {
    if (store.tableSize <= 0) return -1;
    const bool bySlot = store.recordCount < store.slotNumbered;
    if (store.full || store.recordCount >= store.limit ||
        (!bySlot && store.overflow >= std::numeric_limits<std::int32_t>::max() - store.tableSize)) {
        refuse_state(StateStoreStop::Full);
        return -1;
    }
    const std::int32_t k = store.recordCount;
    const std::int32_t up = record.parent < 0                    ? -1
                            : record.parent == store.baseState ? store.baseRecord
                                                               : record_index(record.parent);
    page_tree::Root root = record.root;
    std::int32_t* changes = record.changes;
    const bool sideSelf = record.flagChangeCount > 0 || record.objectEvents != nullptr;
    const std::int32_t sideUp = up >= 0 ? nearest_side(up) : -1;
    const bool sideOnPath = sideSelf || sideUp >= 0;
    try {
        store.records.Reserve(k);
        store.tails.Reserve(k);
        if (sideOnPath || store.linkBase >= 0) store.sideLinks.Reserve(store.linkBase >= 0 ? k - store.linkBase : 0);
        if (bySlot) {
            store.bySlot.Reserve();
        } else {
            store.laterByHash.Reserve();
        }
        if (!root.Known() && up >= 0 && rooted(up)) {
            // A record given without a root below one with a root gets its root from its triples
            // (StoreSuccessorState gives every state a root when its parent has one).
            change_scratch.clear();
            for (std::int32_t c = 0; c < record.changeCount && changes != nullptr; ++c) {
                const std::int32_t* t = changes + 3 * c;
                if (t[1] != t[2]) change_scratch.push_back(page_tree::WordChange{t[0], t[2]});
            }
            root = store.tree.Apply(root_of(up), change_scratch);
        }
        if (root.Known()) changes = nullptr;
        room_for_one(store.side);
    } catch (const std::bad_alloc&) {
        refuse_state(StateStoreStop::Memory);
        return -1;
    }
    std::int32_t s = store.tableSize + store.overflow;
    if (bySlot) {
        // The first slot from the home slot on that no earlier state took.
        if (store.freeSlot >= 0 && store.freeSlotHash == hash && store.freeSlotRecords == store.recordCount) {
            s = store.freeSlot;
        } else {
            s = home_slot(hash);
            while (store.bySlot.Find(s) >= 0) s = s + 1 == store.tableSize ? 0 : s + 1;
        }
    } else {
        ++store.overflow;
    }
    StoredRecord& stored = *new (store.records.At(k)) StoredRecord{};
    stored.hash = record.hash;

    stored.parentRecord = up;
    new (store.tails.At(k)) RecordTail{record.parent, up >= 0 ? depth_of(up) + 1 : 0, record.step};
    stored.root = root.child;
    stored.thread = static_cast<std::int16_t>(record.thread);
    stored.branchDecision = static_cast<std::int8_t>(record.branchDecision);
    stored.levelAndSide = static_cast<std::uint8_t>(root.level & kLevelBits);
    if (k == 0) store.firstCondition = record.pathCondition;
    const bool firstCondition = record.pathCondition != nullptr && record.pathCondition == store.firstCondition;
    if (firstCondition) stored.levelAndSide |= kFirstCondition;
    const bool side = changes != nullptr || record.flagChangeCount > 0 || record.objectEvents != nullptr ||
                      (record.pathCondition != nullptr && !firstCondition) || stored.thread != record.thread ||
                      stored.branchDecision != record.branchDecision;
    if (side) {
        stored.levelAndSide |= kHasSide;
        store.side.push_back(SideEntry{k, changes != nullptr ? record.changeCount : 0, record.flagChangeCount,
                                       record.thread, record.branchDecision, changes,
                                       record.flagChanges, record.objectEvents, record.pathCondition});
    }
    if (sideSelf) stored.levelAndSide |= kSideSelf;
    if (sideOnPath) {
        stored.levelAndSide |= kSideOnPath;
        if (store.linkBase < 0) store.linkBase = k;
    }
    if (store.linkBase >= 0) *store.sideLinks.At(k - store.linkBase) = sideUp;
    if (up < 0) ++store.initialRecords;
    if (record.parent >= 0) {
        ++store.stepRecords;
        store.stepRecordWords += 5 + 3 * std::int64_t{record.changeCount} + 8 * std::int64_t{record.flagChangeCount};
    }
    if (bySlot) {
        store.bySlot.Put(s, k, SlotIndex::Tag(record.hash));
    } else {
        store.laterByHash.Put(HashIndex::Tag(hash), k);
    }
    ++store.recordCount;
    return s;
}

bool StoreOps::CompareStoredState(std::int32_t, std::uint64_t hash) {
    try {
        return find_duplicate(hash, current_step()) >= 0;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

void StoreOps::StoreSuccessorState(std::int32_t thread, std::int32_t step, std::int32_t parent,
                                          std::vector<std::int32_t>& successors, SmiExpr* previousPathCondition) {
    const bool timed = successor_sampler.Next();
    const std::int64_t started = sample_ns(timed);
    std::uint64_t hash = 0;
    // A step that solved a goal (or, with multicoverage, hit one) keeps a state of its own.
    const bool hits = store_goal_hooks.hitsPending != nullptr && store_goal_hooks.hitsPending();
    const std::int32_t code = memory[OOVMERRORPOS];
    bool heuristic = false;
    std::int32_t s = -1;
    // Every allocation of the step (tree pages and nodes, the duplicate check's maps, change
    // chunks, record blocks, indexes, the lists the state enters) is made before the state is
    // stored; when one fails the state is refused, as by a full store.
    try {
        const TreeStep treeStep = current_step(hash);
        if (!hits && store.tableSize > 0 && find_duplicate(hash, treeStep) >= 0) {
            duplicate_states.fetch_add(1, std::memory_order_relaxed);
            discard_step(previousPathCondition);
            add_storing(timed, started);
            return;
        }
        if (code < -2) {
            room_for_one(errorStates);
            room_for_one(errorPcs);
        } else {
            room_for_one(successors);
            heuristic = store_goal_hooks.heuristicOn != nullptr && store_goal_hooks.heuristicOn();
            if (heuristic) room_for_one(heuristic_values);
        }
        OOVMStateRecord r;
        r.parent = parent;
        r.pathCondition = pathCondition;
        r.step = step;
        r.thread = thread;
        r.branchDecision = static_cast<std::int16_t>(branchDecision);
        r.hash = hash;
        r.root = current_root(treeStep);
        build_step_record(r);
        s = StoreState(hash, r);
    } catch (const std::bad_alloc&) {
        refuse_state(StateStoreStop::Memory);
        s = -1;
    }
    if (s < 0) {
        discard_step(previousPathCondition);
        add_storing(timed, started);
        return;
    }
    new_states.fetch_add(1, std::memory_order_relaxed);

    bool listed = false;
    if (code < -2) {
        auto& reported = OOVMSourceInfo::ErrorFlagOfPc;
        const bool known = pc >= 0 && static_cast<std::size_t>(pc) < reported.size();
        if (!known || reported[static_cast<std::size_t>(pc)] == 0) {
            errorStates.emplace_back(s, code);
            errorPcs.push_back(pc);
            if (known) reported[static_cast<std::size_t>(pc)] = 1;
            if (dumpErrors != 0) write_error_state(code, pc);
        }
    } else {
        successors.push_back(s);
        listed = true;
    }
    if (hits && store_goal_hooks.recordHits != nullptr) store_goal_hooks.recordHits(s);
    if (listed && heuristic) {
        heuristic_values.push_back(store_goal_hooks.heuristicValue != nullptr ? store_goal_hooks.heuristicValue(s) : 0);
    }
    // One clock read ends the storing and starts the move back to the parent.
    const std::int64_t stored = sample_ns(timed);
    if (timed) storing_ns += (stored - started) * ProfileSample::kWeight;
    if (parent == store.baseState && store.baseRecord >= 0) {
        // The backups hold the parent's words: the step is taken back as a discarded one is.
        discard_step(path_condition_of(store.baseRecord));
        if (timed) moving_ns += (profile_ns() - stored) * ProfileSample::kWeight;
    } else {
        move_to_state(s, parent, stored, timed ? ProfileSample::kWeight : 0);
    }
}

std::int32_t StoreOps::StoreSuccessorStateQuick(std::int32_t thread, std::int32_t step, std::int32_t parent) {
    const bool timed = successor_sampler.Next();
    const std::int64_t started = sample_ns(timed);
    std::uint64_t hash = 0;
    const bool hits = store_goal_hooks.hitsPending != nullptr && store_goal_hooks.hitsPending();
    bool heuristic = false;
    std::int32_t s = -1;
    // As in StoreSuccessorState: a failed allocation of the step refuses the state.
    try {
        const TreeStep treeStep = current_step(hash);
        if (!hits && store.tableSize > 0) {
            const std::int32_t twin = find_duplicate(hash, treeStep);
            if (twin >= 0) {
                duplicate_states.fetch_add(1, std::memory_order_relaxed);
                discard_step(pathCondition);
                add_storing(timed, started);
                return twin;
            }
        }
        heuristic = store_goal_hooks.heuristicOn != nullptr && store_goal_hooks.heuristicOn();
        if (heuristic) room_for_one(heuristic_values);
        OOVMStateRecord r;
        r.parent = parent;
        r.pathCondition = pathCondition;
        // An error state carries its error code as its step.
        r.step = memory[OOVMERRORPOS] != 0 ? memory[OOVMERRORPOS] : step;
        r.thread = thread;
        r.branchDecision = static_cast<std::int16_t>(branchDecision);
        r.hash = hash;
        r.root = current_root(treeStep);
        build_step_record(r);
        s = StoreState(hash, r);
    } catch (const std::bad_alloc&) {
        refuse_state(StateStoreStop::Memory);
        s = -1;
    }
    if (s < 0) {
        discard_step(pathCondition);
        add_storing(timed, started);
        return -1;
    }
    new_states.fetch_add(1, std::memory_order_relaxed);
    if (hits && store_goal_hooks.recordHits != nullptr) store_goal_hooks.recordHits(s);
    if (heuristic) {
        heuristic_values.push_back(store_goal_hooks.heuristicValue != nullptr ? store_goal_hooks.heuristicValue(s) : 0);
    }
    // The machine stays in the new state: its words become the backups, as after a move to it.
    AddressMap::ForEach([](std::int32_t a) { memoryBackup[a] = memory[a]; });
    for (std::int32_t k = 0; k < FlagChangeSet.Count(); ++k) {
        const auto a = static_cast<std::size_t>(FlagChangeSet.MemberAt(k));
        flagsBackup[a] = flags[a];
    }
    set_base(s, store.recordCount - 1, hash);
    add_storing(timed, started);
    return s;
}

void StoreOps::FreeStateStore() {
    ReleasePathNodes();
    store.tableSize = 0;
    store.slotNumbered = 0;
    store.overflow = 0;
    store.records.Release();
    store.tails.Release();
    store.bySlot.Release();
    store.laterByHash.Release();
    store.freeSlot = -1;
    store.freeSlotRecords = -1;
    store.recordCount = 0;
    store.words.Release();
    store.flagWords.Release();
    store.side = std::vector<SideEntry>();
    store.firstCondition = nullptr;
    store.stepRecords = 0;
    store.stepRecordWords = 0;
    store.full = false;
    store.tree = page_tree::PageTree{};
    store.symbolic = false;
    store.sideLinks.Release();
    store.linkBase = -1;
    store.initialRecords = 0;
    set_base(-1, -1, 0);
    store_stop.store(0, std::memory_order_relaxed);
}

void StoreOps::InitStateStore(std::int32_t n) {
    FreeStateStore();
    if (n > 0) {
        store.tableSize = n;
        store.slotNumbered = std::min(n - 1, kStateSlotNumbered);
        store.bySlot.SetTableSize(n);
    }
    dup_check_solver_calls = 0;
    dup_check_solver_ns = 0;
    storing_ns = 0;
    moving_ns = 0;
    successor_sampler.Reset();
    move_sampler.Reset();
}

std::int32_t StoreOps::StoreInitialState() {
    const std::uint64_t hash = full_state_hash();
    OOVMStateRecord r;
    r.parent = -1;
    r.pathCondition = pathCondition;
    r.hash = hash;
    std::int32_t s = -1;
    try {
        // A fresh store starts a fresh tree; a further initial state joins the tree of the first.
        if (store.recordCount == 0 || !store.tree.Ready()) {
            store.tree.Reset(memorySize);
            store.symbolic = false;
        }
        // Words and symbolic values only where some run wrote: the arrays are mostly untouched.
        const auto n = static_cast<std::size_t>(std::max(0, memorySize));
        for (const written_pages::Span& s : written_pages::Of(flags, n)) {
            for (std::size_t a = s.begin; a < s.end && !store.symbolic; ++a) store.symbolic = flags[a] != nullptr;
        }
        const std::vector<written_pages::Span> written = written_pages::Of(memory, n);
        r.root = store.tree.Build(memory, &written);
        s = StoreState(hash, r);
    } catch (const std::bad_alloc&) {
        refuse_state(StateStoreStop::Memory);
        return -1;
    }
    if (s >= 0) set_base(s, store.recordCount - 1, hash);
    return s;
}

std::int32_t StoreOps::NumNewStates() { return new_states.load(std::memory_order_relaxed); }
std::int32_t StoreOps::NumDuplicateStates() { return duplicate_states.load(std::memory_order_relaxed); }

void StoreOps::SetStateCounters(std::int32_t newStates, std::int32_t duplicates) {
    new_states.store(newStates, std::memory_order_relaxed);
    duplicate_states.store(duplicates, std::memory_order_relaxed);
}

std::vector<std::int32_t>& StoreOps::SuccessorHeuristicValues() { return heuristic_values; }

const OOVMStateRecord* StoreOps::StateRecord(std::int32_t s) {
    // A few views in turn, so that several records can be read in one expression.
    static thread_local std::array<OOVMStateRecord, 8> views;
    static thread_local std::size_t next = 0;
    const std::int32_t k = record_index(s);
    if (k < 0) return nullptr;
    OOVMStateRecord& v = views[next];
    next = (next + 1) % views.size();
    v = view_of(k);
    return &v;
}

void state_store_set_parent_and_step(std::int32_t s, std::int32_t parent, std::int32_t step) {
    const std::int32_t k = record_index(s);
    if (k < 0) return;
    tail(k).parent = parent;
    tail(k).step = step;
}

const std::vector<std::int32_t>& StoreOps::StateRecordList(std::int32_t) {
    static const std::vector<std::int32_t> empty;
    return empty;
}

std::int32_t state_table_size() { return store.tableSize + store.overflow; }

StateStoreStop state_store_stop() { return static_cast<StateStoreStop>(store_stop.load(std::memory_order_relaxed)); }

void state_store_clear_stop() { store_stop.store(0, std::memory_order_relaxed); }

void state_store_out_of_memory() { refuse_state(StateStoreStop::Memory); }

void state_store_set_limit(std::int32_t states) { store.limit = std::max(0, states); }

StateStoreTotals state_store_totals() {
    return StateStoreTotals{storing_ns, moving_ns, dup_check_solver_ns, dup_check_solver_calls};
}

std::int32_t StoreOps::StateDepth(std::int32_t s) {
    const std::int32_t k = record_index(s);
    return k >= 0 ? depth_of(k) : 0;
}

void StoreOps::AncestorSet(std::int32_t s, std::set<std::int32_t>& ancestors) {
    for (std::int32_t k = record_index(s); k >= 0 && tail(k).parent >= 0; k = parent_of(k)) {
        ancestors.insert(tail(k).parent);
    }
}

bool StoreOps::StateStoreFull() { return store.full; }

std::int32_t StoreOps::StateStoreRoom() {
    if (store.tableSize <= 0 || store.full) return 0;
    // The limit, and the numbers left: the slots still to give, then those from the table size on.
    const std::int64_t byLimit = std::int64_t{store.limit} - store.recordCount;
    const std::int64_t numbers = std::max<std::int64_t>(0, std::int64_t{store.slotNumbered} - store.recordCount) +
                                 std::numeric_limits<std::int32_t>::max() - store.tableSize - store.overflow;
    return static_cast<std::int32_t>(std::max<std::int64_t>(0, std::min(byLimit, numbers)));
}

void StoreOps::RefuseStates() { refuse_state(StateStoreStop::Full); }

std::int32_t StoreOps::StoredRecordCount() { return store.recordCount; }

std::int64_t StoreOps::StateStoreBytes() {
    return store.records.Bytes() + store.tails.Bytes() + store.bySlot.Bytes() + store.laterByHash.Bytes() + store.words.Bytes() +
           store.flagWords.Bytes() + store.tree.Bytes() + store.sideLinks.Bytes() +
           static_cast<std::int64_t>(store.side.capacity() * sizeof(SideEntry));
}

std::int32_t StoreOps::AverageStateRecordSize() {
    return store.stepRecords > 0 ? static_cast<std::int32_t>(store.stepRecordWords / store.stepRecords) : 0;
}
