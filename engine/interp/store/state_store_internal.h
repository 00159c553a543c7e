/* The visited-state store's internals, shared by its three source files and not for use outside
 * this folder: the stored record's layout, the store itself (its containers and indexes are
 * store_containers.h's), and the small accessors that the duplicate check, the storing and the moves call
 * for every state (defined here, so that each file's hot loops keep them inlined).
 *
 *   state_store_index.cpp    the hash of a state, the lookups by slot and by hash, the duplicate
 *                            check (words, symbolic values, instance lists, path conditions)
 *   state_store_records.cpp  building and storing records, the successor's storing, the store's
 *                            life cycle, its counters and queries
 *   state_store_moves.cpp    undo and redo of words, side changes and instance-list events, the
 *                            moves between stored states
 */
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <unordered_map>
#include <utility>
#include <vector>

#include "allocator_log.h"
#include "store_containers.h"
#include "machine_state.h"
#include "page_tree.h"
#include "prefetch_line.h"
#include "profile_clock.h"
#include "sarnol_values.h"
#include "state_store.h"

namespace state_store_detail {

using I = OOVMInterpreter;

// The store holds one record per state: 32 bytes of what duplicate checks and moves read (one
// cache line holds two: the hash, the root's children, the parent's record, the step, the packed
// thread and branch decision, and the flags) and, apart, its depth. The parent's number is not kept: it is the number of
// the parent's record (the slot of a slot-numbered record is kept apart, see Store), or one set
// later (Store::parentOverrides). What few states have (the word triples of a state without a
// root, symbolic value changes, object events, a path condition other than the first record's, a
// thread, step or branch decision beyond the packed widths) lies in the side table, in record
// order.
struct StoredRecord {
    std::uint64_t hash;
    page_tree::Node root;  // the root's children (page_tree::Root); level 0 below: no root
    std::int32_t parentRecord;
    std::int16_t step;
    std::uint8_t threadAndBranch;  // the thread (-16 .. 15) in the upper 5 bits, the branch decision (-4 .. 3) below
    std::uint8_t levelAndSide;     // the root's level, and the four flags below

    std::int32_t Thread() const { return static_cast<std::int8_t>(threadAndBranch) >> 3; }
    std::int32_t BranchDecision() const { return static_cast<std::int8_t>(threadAndBranch << 5) >> 5; }
    // Packs thread and branch decision, cut to their widths (the side table keeps wider ones).
    void SetThreadAndBranch(std::int32_t thread, std::int32_t branch) {
        threadAndBranch = static_cast<std::uint8_t>(((static_cast<std::uint32_t>(thread) & 0x1F) << 3) |
                                                    (static_cast<std::uint32_t>(branch) & 0x7));
    }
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
    std::int32_t step;
    std::int16_t branchDecision;
    std::int32_t* changes;
    FlagChange* flagChanges;
    std::int32_t* objectEvents;
    SmiExpr* pathCondition;
};

static_assert(sizeof(StoredRecord) == 32);
// Slot-numbered records fit the slot index's record bits.
static_assert(kStateSlotNumbered < (std::int32_t{1} << SlotIndex::kRecordBits) - 1);

struct Store {
    std::int32_t tableSize = 0;
    // States numbered by their slot at most, and the states numbered on from tableSize so far.
    std::int32_t slotNumbered = 0;
    std::int32_t overflow = 0;
    std::int32_t limit = kStateStoreNoLimit;
    Blocks<StoredRecord> records;
    Depths depths;
    // The slots of the slot-numbered records stored with a hash other than their record's (see
    // number_of_record): record -> slot.
    std::unordered_map<std::int32_t, std::int32_t> oddSlots;
    // Parent numbers and steps set by state_store_set_parent_and_step, and the parent numbers
    // given for records whose parent is not stored: record -> (parent, step).
    std::unordered_map<std::int32_t, std::pair<std::int32_t, std::int32_t>> parentOverrides;
    // Slot -> record for the states numbered by their slot; hash -> record for all once later
    // ones are stored.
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
    // The memory words the tree was made for (its pages place every address below them).
    std::int32_t treeWords = 0;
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
    // The stored state whose words memoryBackup holds, its record and its hash less its live heap
    // values' digest (a state's hash adds the digest of the live values it holds).
    std::int32_t baseState = -1;
    std::int32_t baseRecord = -1;
    std::uint64_t baseHash = 0;
    // The base record's root (unknown without one), read for every successor.
    page_tree::Root baseRoot;
    // The free slot the last duplicate check ended on, for the hash it checked, while no state
    // has been stored since (so StoreState need not probe again).
    std::uint64_t freeSlotHash = 0;
    std::int32_t freeSlot = -1;
    std::int32_t freeSlotRecords = -1;
};

// From this many records on, held successors are checked several at a time, their index entries
// and records fetched together (state_store_records.cpp): 2^22 records, past the caches and the
// reach of the address translation buffers. A variable, so that tests can batch small stores.
extern std::int32_t batched_from;

// The store (state_store_records.cpp).
extern Store store;
// The current step's changed words, as current_step lists them (placed by the tree).
extern std::vector<page_tree::WordChange> change_scratch;

// Totals of the profiling report: storing, moving between states, and the duplicate check's solver.
extern std::int64_t storing_ns;
extern std::int64_t moving_ns;
extern std::int64_t dup_check_solver_ns;
extern std::int32_t dup_check_solver_calls;
// The samplers of the timed successors and moves (state_store_records.cpp).
extern ProfileSample successor_sampler;
extern ProfileSample move_sampler;

/* The accessors below are static, not inline: each file gets its own copy (one in the unity build),
 * and the compiler weighs them as it weighs a file's own functions. Declared inline, the larger
 * ones (view_of, side_of) took the unit's inlining budget first and left the record lookups of the
 * duplicate check and the moves out of line, about 1 % more instructions per state. The record
 * lookups themselves (rec, root_of, record_index, ...) are a few instructions each, called for every
 * successor: they are always inlined, whatever the budget left. */

// Reads the clock for a timed successor only, of weight (ProfileSample::Next) not 0; 0 for the others.
[[maybe_unused]] static std::int64_t sample_ns(std::int64_t weight) { return weight != 0 ? profile_ns() : 0; }
[[maybe_unused]] static void add_storing(std::int64_t weight, std::int64_t started) {
    if (weight != 0) storing_ns += (profile_ns() - started) * weight;
}

[[maybe_unused]] __attribute__((always_inline)) static inline StoredRecord& rec(std::int32_t k) { return *store.records.At(k); }
[[maybe_unused]] __attribute__((always_inline)) static inline std::int32_t depth_of(std::int32_t k) { return store.depths.At(k); }

// The side entry of record k, or null.
[[maybe_unused]] static const SideEntry* side_of(std::int32_t k) {
    if ((rec(k).levelAndSide & kHasSide) == 0) return nullptr;
    const auto it = std::lower_bound(store.side.begin(), store.side.end(), k,
                                     [](const SideEntry& e, std::int32_t r) { return e.record < r; });
    return it != store.side.end() && it->record == k ? &*it : nullptr;
}

[[maybe_unused]] __attribute__((always_inline)) static inline SmiExpr* path_condition_of(std::int32_t k) {
    if ((rec(k).levelAndSide & kFirstCondition) != 0) return store.firstCondition;
    const SideEntry* e = side_of(k);
    return e != nullptr ? e->pathCondition : nullptr;
}

[[maybe_unused]] __attribute__((always_inline)) static inline page_tree::Root root_of(std::int32_t k) {
    const StoredRecord& r = rec(k);
    return page_tree::Root{r.root, static_cast<std::uint8_t>(r.levelAndSide & kLevelBits)};
}
[[maybe_unused]] __attribute__((always_inline)) static inline bool rooted(std::int32_t k) {
    return (rec(k).levelAndSide & kLevelBits) != 0;
}

// The nearest proper ancestor of record k with side changes (k has kSideOnPath), or -1.
[[maybe_unused]] __attribute__((always_inline)) static inline std::int32_t side_link(std::int32_t k) {
    return *store.sideLinks.At(k - store.linkBase);
}
// The nearest ancestor-or-self of record k with side changes, or -1.
[[maybe_unused]] static std::int32_t nearest_side(std::int32_t k) {
    const std::uint8_t bits = rec(k).levelAndSide;
    if ((bits & kSideOnPath) == 0) return -1;
    return (bits & kSideSelf) != 0 ? k : side_link(k);
}

[[maybe_unused]] static std::int32_t home_slot(std::uint64_t hash) {
    return static_cast<std::int32_t>(hash % static_cast<std::uint64_t>(store.tableSize));
}
// Duplicates are still looked up by slot: every state stored so far is numbered by its slot (the
// hash index is made when the first state past the slots is stored).
[[maybe_unused]] __attribute__((always_inline)) static inline bool looked_up_by_slot() {
    return store.slotNumbered > 0 && store.recordCount <= store.slotNumbered;
}
// The store is large enough for held successors to be checked several at a time (batched_from).
[[maybe_unused]] __attribute__((always_inline)) static inline bool checks_batched() { return store.recordCount >= batched_from; }

// The number of the state of record k (see record_index). A slot-numbered record took the first
// free slot from its hash's home slot on, and slots are never freed: its slot lies in the run of
// taken slots from there (a few entries of the slot index; kept apart only for a record stored
// with a hash other than its own).
[[maybe_unused]] static std::int32_t number_of_record(std::int32_t k) {
    if (k >= store.slotNumbered) return store.tableSize + (k - store.slotNumbered);
    if (!store.oddSlots.empty()) {
        const auto it = store.oddSlots.find(k);
        if (it != store.oddSlots.end()) return it->second;
    }
    std::int32_t s = home_slot(rec(k).hash);
    for (std::int32_t n = 0; n < store.tableSize; ++n) {
        const std::int32_t r = store.bySlot.Find(s);
        if (r == k) return s;
        if (r < 0) break;
        s = s + 1 == store.tableSize ? 0 : s + 1;
    }
    return -1;
}

// The parent number that record k shows: its parent record's number, or one set apart.
[[maybe_unused]] static std::int32_t parent_number(std::int32_t k) {
    if (!store.parentOverrides.empty()) {
        const auto it = store.parentOverrides.find(k);
        if (it != store.parentOverrides.end()) return it->second.first;
    }
    const std::int32_t up = rec(k).parentRecord;
    return up >= 0 ? number_of_record(up) : -1;
}

// Record k as the readers see it.
[[maybe_unused]] static OOVMStateRecord view_of(std::int32_t k) {
    const StoredRecord& r = rec(k);
    OOVMStateRecord v;
    v.parent = parent_number(k);
    v.step = r.step;
    v.thread = r.Thread();
    v.depth = depth_of(k);
    v.parentRecord = r.parentRecord;
    v.hash = r.hash;
    v.root = root_of(k);
    v.branchDecision = static_cast<std::int16_t>(r.BranchDecision());
    v.pathCondition = path_condition_of(k);
    if (const SideEntry* e = side_of(k)) {
        v.changeCount = e->changeCount;
        v.flagChangeCount = e->flagChangeCount;
        v.thread = e->thread;
        v.step = e->step;
        v.branchDecision = e->branchDecision;
        v.changes = e->changes;
        v.flagChanges = e->flagChanges;
        v.objectEvents = e->objectEvents;
    }
    if (!store.parentOverrides.empty()) {
        const auto it = store.parentOverrides.find(k);
        if (it != store.parentOverrides.end()) v.step = it->second.second;
    }
    return v;
}

// The place among the records of state s, or -1. States numbered on from the table size are
// the records from slotNumbered on, in the order stored.
[[maybe_unused]] __attribute__((always_inline)) static inline std::int32_t record_index(std::int32_t s) {
    if (s < 0) return -1;
    if (s == store.baseState) return store.baseRecord;
    if (s < store.tableSize) return store.bySlot.Find(s);
    const std::int64_t k = std::int64_t{s} - store.tableSize + store.slotNumbered;
    return k < store.recordCount ? static_cast<std::int32_t>(k) : -1;
}

[[maybe_unused]] __attribute__((always_inline)) static inline std::int32_t parent_of(std::int32_t k) {
    return rec(k).parentRecord;
}


// The machine now holds stored state s (record k).
[[maybe_unused]] static void set_base(std::int32_t s, std::int32_t k, std::uint64_t hash, const page_tree::Root& root) {
    store.baseState = s;
    store.baseRecord = k;
    store.baseHash = hash - allocator_log::heap.Digest();
    store.baseRoot = root;
}
// The same, the root read from record k (none for k = -1).
[[maybe_unused]] static void set_base(std::int32_t s, std::int32_t k, std::uint64_t hash) {
    set_base(s, k, hash, k >= 0 ? root_of(k) : page_tree::Root{});
}

/* ---- Instance-list events: the moves replay them, the duplicate check on a list's copy ---- */

// Class classIndex's instance list (the count, then the objects in the order made), or null.
[[maybe_unused]] static std::int32_t* instance_list(std::int32_t classIndex) {
    if (classIndex <= 0 || static_cast<std::size_t>(classIndex) >= I::classInstances.size()) return nullptr;
    return I::classInstances[static_cast<std::size_t>(classIndex)].get();
}

[[maybe_unused]] static void list_remove(std::int32_t* list, std::int32_t object) {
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
[[maybe_unused]] static void list_insert(std::int32_t* list, std::int32_t object, std::int32_t place) {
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

/* ---- The current step as the duplicate check and the storing see it (state_store_index.cpp) ---- */

// The current machine as the page tree sees it: its base state's root and the step's changes
// (in change_scratch, placed); known is false when the base state has no root. Notes a symbolic
// value the step leaves in the machine.
struct TreeStep {
    page_tree::Root base;
    bool known = false;
};

// The step's changed words are walked once: they give the machine's hash (as HashState) and the
// changes (in change_scratch). The duplicate check's first index entries are fetched into the
// cache while the changes are placed.
TreeStep current_step(std::uint64_t& hash);
TreeStep current_step();
// current_step for a successor to be held, whose base state has a root and whose step changed
// no symbolic value, object list or allocator fact: the hash and the placed changes (in
// change_scratch) of the step's words and (while states are numbered by their slot) the hash's
// home slot, each changed word put back to its backup as it is read (a held successor reads
// nothing more of the machine). False, with the words left as the step left them, when the
// changes cannot be placed (which holding rules out: HoldSuccessors).
bool held_step(std::uint64_t& hash, std::int32_t& home);
// The tree root of the current machine (built only for a state that is stored).
[[maybe_unused]] static page_tree::Root current_root(const TreeStep& step) {
    return step.known ? store.tree.ApplyPlaced(step.base, change_scratch) : page_tree::Root{};
}
// The stored twin of the current state (whose hash and tree view are given): the first stored
// state of equal hash that counts as a duplicate. Its number, or -1.
std::int32_t find_duplicate(std::uint64_t hash, const TreeStep& step);
// The stored state of record k merges with path condition `condition` (the machine's, or a held
// successor's) by the duplicate-check modes' rule ("checkpcondbool" reads the machine's
// condition sets).
bool path_conditions_merge(std::int32_t k, SmiExpr* condition);
// path_conditions_merge, with the usual case told from the record's bits without a call: the
// stored state's condition is the given one (the first record's, or none in a concrete search).
[[maybe_unused]] __attribute__((always_inline)) static inline bool conditions_merge(std::int32_t k, SmiExpr* condition) {
    const std::uint8_t bits = rec(k).levelAndSide;
    const bool same = (bits & kFirstCondition) != 0 ? store.firstCondition == condition
                                                    : (bits & kHasSide) == 0 && condition == nullptr;
    return same || path_conditions_merge(k, condition);
}
// The first stored state of the hash that twin accepts: its number, or -1. While states are
// numbered by their slot: in the table they would fill, every state of this hash lies in the run
// of taken slots from its home slot (home(), asked only then) on, in the order stored, and the
// run ends at the slot a new state of this hash takes, which is kept for it. Once every slot to
// give is given, the hash index holds all the records (in the order stored), and the runs, long
// in a table so full, are not walked.
template <typename Home, typename Twin>
__attribute__((always_inline)) inline std::int32_t find_from_home(std::uint64_t hash, Home&& home, Twin&& twin) {
    if (looked_up_by_slot()) {
        std::int32_t s = home();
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
    return k >= 0 ? number_of_record(k) : -1;
}
// Starts fetching the index entry that find_from_home for this hash reads first (home: as there).
[[maybe_unused]] __attribute__((always_inline)) static inline void prefetch_index(std::uint64_t hash, std::int32_t home) {
    if (looked_up_by_slot()) {
        store.bySlot.Prefetch(home);
    } else {
        store.laterByHash.Prefetch(hash);
    }
}
// Starts fetching the records that find_from_home for this hash (home: its home slot, asked only
// while states are numbered by their slot) reads first: those whose kept hash bits match, along
// the run of taken slots (its first kTwinSlots slots: in a crowded table a run is long, and the
// check of a duplicate stops at its twin) or the hash's buckets. Reads the index entries (fetched
// before) and changes nothing, so that the checks of several successors can have their records
// fetched at once, before the first of them is made.
inline constexpr std::int32_t kTwinSlots = 16;
[[maybe_unused]] __attribute__((always_inline)) static inline void prefetch_twins(std::uint64_t hash, std::int32_t home) {
    const auto fetch = [](std::int32_t k) __attribute__((always_inline)) {
        prefetch_line(store.records.At(k));
        return false;
    };
    if (looked_up_by_slot()) {
        std::int32_t s = home;
        const std::uint32_t tag = SlotIndex::Tag(hash);
        for (std::int32_t n = 0; n < kTwinSlots; ++n) {
            std::uint32_t kept = 0;
            const std::int32_t k = store.bySlot.Find(s, kept);
            if (k < 0) return;
            if (kept == tag) fetch(k);
            s = s + 1 == store.tableSize ? 0 : s + 1;
        }
        return;
    }
    store.laterByHash.First(hash, fetch);
}
// The same for a held successor: a state whose words are all it holds (no symbolic value or
// object event in any stored state, no side change of its own), base's words with the placed
// changes applied, under path condition `condition`, in a store with a table, checked in a mode
// that finds duplicates and reads nothing of the machine (those that hold successors:
// "onlyconcrete", "hashpcond", "checkpcond"), so that it can be asked after the machine has moved
// on. home is the hash's home slot. Inline: its one caller checks every held successor with it.
[[maybe_unused]] __attribute__((always_inline)) static inline std::int32_t find_duplicate_words(
    std::uint64_t hash, std::int32_t home, const page_tree::Root& base, const std::vector<page_tree::WordChange>& placed,
    SmiExpr* condition) {
    const auto twin = [&](std::int32_t k) __attribute__((always_inline)) {
        const StoredRecord& r = rec(k);
        const auto level = static_cast<std::uint8_t>(r.levelAndSide & kLevelBits);
        return r.hash == hash && level != 0 && store.tree.Holds(page_tree::Root{r.root, level}, base, placed) &&
               conditions_merge(k, condition);
    };
    // As find_duplicate, from the home slot given.
    return find_from_home(hash, [home] { return home; }, twin);
}

/* ---- Moves (state_store_moves.cpp) ---- */

// Puts the machine back into the state whose words the backups hold (a discarded step).
void discard_step(SmiExpr* previousPathCondition);
// Moves the machine from stored state from to stored state to; the move's time counts from
// started, weight times (0: the move is not timed).
void move_to_state(std::int32_t from, std::int32_t to, std::int64_t started, std::int64_t weight = 1);

}  // namespace state_store_detail
