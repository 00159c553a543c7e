// The visited-state store's records: building and storing them, the successor's storing, the
// store's life cycle, its counters and queries.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdio>
#include <limits>
#include <new>
#include <string>
#include <vector>

#include "OOVMSourceInfo.h"
#include "allocator_log.h"
#include "engine_errors.h"
#include "machine_setup.h"
#include "profile_clock.h"
#include "program_setup.h"
#include "state_store_internal.h"
#include "store_ops.h"
#include "written_pages.h"

StoreGoalHooks store_goal_hooks;

namespace state_store_detail {

Store store;
std::vector<page_tree::WordChange> change_scratch;
std::int32_t batched_from = std::int32_t{1} << 22;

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

}  // namespace state_store_detail

using namespace state_store_detail;

namespace {

std::atomic<std::int32_t> store_stop{0};
std::atomic<std::int32_t> new_states{0};
std::atomic<std::int32_t> duplicate_states{0};

// Counts one more state. The searching thread is the counters' one writer (other threads only
// read them, for progress): a load and a store keep every value whole without the locked add,
// which costs about as much as the rest of storing a duplicate's bookkeeping. A count stops at
// the largest int32: one more would overflow the signed add into negative counts.
void count_one(std::atomic<std::int32_t>& counter) {
    const std::int32_t n = counter.load(std::memory_order_relaxed);
    if (n != std::numeric_limits<std::int32_t>::max()) counter.store(n + 1, std::memory_order_relaxed);
}
std::vector<std::int32_t> heuristic_values;
std::vector<std::int32_t> flag_scratch;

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

// The record of one step of thread from parent, without its root and changes.
OOVMStateRecord step_record(std::int32_t thread, std::int32_t step, std::int32_t parent, std::uint64_t hash,
                            SmiExpr* pathCondition, std::int32_t branchDecision) {
    OOVMStateRecord r;
    r.parent = parent;
    r.pathCondition = pathCondition;
    r.step = step;
    r.thread = thread;
    r.branchDecision = static_cast<std::int16_t>(branchDecision);
    r.hash = hash;
    return r;
}

// Stores the machine's state, one step of thread from parent (the step's changes, its hash and its
// tree view given): its number, or -1 when the store refuses it. May throw std::bad_alloc.
inline std::int32_t store_step(std::int32_t thread, std::int32_t step, std::int32_t parent, std::uint64_t hash,
                               const TreeStep& treeStep) {
    OOVMStateRecord r = step_record(thread, step, parent, hash, I::pathCondition, I::branchDecision);
    r.root = current_root(treeStep);
    build_step_record(r);
    return StoreOps::StoreState(hash, r);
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

// A successor held back (StoreOps::HoldSuccessors): its duplicate check and storing wait until
// the next successor is stored (up to kHeldMost of them in a large store: held_most), or holding
// ends. Only a successor whose storing needs nothing but what is kept here is held:
// a concrete state (no symbolic value or object event anywhere, no side change of its own) with a
// tree root, no goal hit, no heuristic value and no error, a step from the machine's base state.
// Held successors are completed in the order made, each before the next one is checked, so the
// states are numbered and listed as when each is stored at once.
struct HeldSuccessor {
    std::uint64_t hash = 0;
    std::int32_t home = 0;
    page_tree::Root base;
    std::vector<page_tree::WordChange> placed;
    std::int32_t thread = 0;
    std::int32_t step = 0;
    std::int32_t parent = -1;
    std::int32_t branchDecision = 0;
    SmiExpr* pathCondition = nullptr;
    std::vector<std::int32_t>* successors = nullptr;
    // Its storing's sample weight (ProfileSample::Next), for a completion outside the next
    // successor's storing.
    std::int64_t weight = 0;
};
// The successors held, in the order made: the first held_count of held_successors.
constexpr std::size_t kHeldMost = 8;
std::array<HeldSuccessor, kHeldMost> held_successors;
std::size_t held_count = 0;
// How many successors are held before they are checked. One while the store is small: the index
// entry its check reads first is fetched as it is held and arrives while the next step runs.
// kHeldMost once the store is large, its index and records read at random far past the caches:
// a fetch there waits for its address translation, and fetched one a step, the translations are
// made one after another. All held successors' index entries are then fetched together, then the
// records those name, and the checks follow (complete_held).
__attribute__((always_inline)) inline std::size_t held_most() { return checks_batched() ? kHeldMost : 1; }
// HoldSuccessors(true) asked for holding (and no HoldSuccessors(false) since).
bool holding_asked = false;
// Successors may be held, as far as the store and the options tell: holding is asked; there is a
// table; the mode finds duplicates without reading the machine ("onlyconcrete", "hashpcond",
// "checkpcond": "checkpcondbool" reads the condition sets, "nodups" and the numbers outside the
// modes find none); no heuristic goal (a held successor gets no heuristic value); the tree places
// every memory word (a step it cannot place is read by held_step, then again to be stored at
// once); no symbolic value or side change stored yet (the held check compares words alone); and
// the machine's base state has a record with a root. The successors of an expansion then ask
// only for what their own step did (can_hold).
bool holding = false;
// Sets holding. Holding is asked only while GenerateSuccessors expands a state, where only
// StoreSuccessorState changes the store or moves the machine, and a held successor changes none
// of the above: so it is enough to set it when holding is asked or ends and after each successor
// stored at once (which may store the first symbolic value or side change, or move the machine).
void update_holding() {
    holding = holding_asked && store.tableSize > 0 && StoreOps::duplicateCheckMode >= sarnol::kDuplicatesOnlyConcrete &&
              StoreOps::duplicateCheckMode < sarnol::kDuplicatesCheckPCondBool &&
              !(store_goal_hooks.heuristicOn != nullptr && store_goal_hooks.heuristicOn()) &&
              store.treeWords >= I::memorySize && !store.symbolic && store.linkBase < 0 && store.baseRecord >= 0 &&
              store.baseRoot.Known();
}

// The current successor can be held, as far as is known before its words are read (its changes
// must also find places in the tree: held_step).
__attribute__((always_inline)) inline bool can_hold(std::int32_t parent) {
    return holding && parent == store.baseState && I::FlagChangeSet.Count() == 0 && I::objectEventLog.empty() &&
           allocator_log::changes.empty();
}

// Keeps the current successor, to be checked and stored later. Its changes are taken over, not
// copied: the next step's are listed anew in the other list.
void hold(std::int32_t thread, std::int32_t step, std::int32_t parent, std::uint64_t hash, std::int32_t home,
          std::vector<std::int32_t>& successors, std::int64_t weight) {
    HeldSuccessor& h = held_successors[held_count++];
    h.placed.swap(change_scratch);
    h.hash = hash;
    h.home = home;
    h.base = store.baseRoot;
    h.thread = thread;
    h.step = step;
    h.parent = parent;
    h.branchDecision = I::branchDecision;
    h.pathCondition = I::pathCondition;
    h.successors = &successors;
    h.weight = weight;
}

// The parts of storing record k that StoreState and store_held_state share. bySlot: states are
// still numbered by their slot.
// True, with the store refused as full, when no record more may be stored.
__attribute__((always_inline)) inline bool refused_for_room(bool bySlot) {
    if (store.full || store.recordCount >= store.limit ||
        (!bySlot && store.overflow >= std::numeric_limits<std::int32_t>::max() - store.tableSize)) {
        refuse_state(StateStoreStop::Full);
        return true;
    }
    return false;
}
// Room in the index for record k (throws std::bad_alloc).
__attribute__((always_inline)) inline void reserve_index(std::int32_t k, bool bySlot) {
    if (bySlot) {
        store.bySlot.Reserve();
    } else {
        store.laterByHash.Reserve(k, [](std::int32_t r) { return rec(r).hash; });
    }
}
// The new state's number: the first slot from the home slot of hash on that no earlier state
// took (found already when the duplicate check walked the run), or the next number past the table.
__attribute__((always_inline)) inline std::int32_t take_slot(std::uint64_t hash, bool bySlot) {
    if (!bySlot) return store.tableSize + store.overflow++;
    if (store.freeSlot >= 0 && store.freeSlotHash == hash && store.freeSlotRecords == store.recordCount) {
        return store.freeSlot;
    }
    std::int32_t s = home_slot(hash);
    while (store.bySlot.Find(s) >= 0) s = s + 1 == store.tableSize ? 0 : s + 1;
    return s;
}
// Record k made: its hash, parent record, depth, root, step, thread and branch decision.
__attribute__((always_inline)) inline StoredRecord& new_record(std::int32_t k, std::uint64_t hash, std::int32_t up,
                                                               std::int32_t depth, const page_tree::Root& root,
                                                               std::int32_t thread, std::int32_t step,
                                                               std::int32_t branch) {
    StoredRecord& stored = *new (store.records.At(k)) StoredRecord{};
    stored.hash = hash;
    stored.parentRecord = up;
    store.depths.Set(k, depth);
    stored.root = root.child;
    stored.step = static_cast<std::int16_t>(step);
    stored.SetThreadAndBranch(thread, branch);
    stored.levelAndSide = static_cast<std::uint8_t>(root.level & kLevelBits);
    return stored;
}
// Record k, numbered s, entered in the index under its hash.
__attribute__((always_inline)) inline void index_record(std::int32_t k, std::int32_t s, std::uint64_t hash, bool bySlot) {
    if (bySlot) {
        store.bySlot.Put(s, k, SlotIndex::Tag(hash));
    } else {
        store.laterByHash.Put(hash, k);
    }
}

// StoreOps::StoreState for a held successor whose root is given: the same record, number and
// bookkeeping, without what a held successor cannot have (word triples, symbolic values, object
// events, a hash other than its own). StoreState itself stores it when the parent is no longer
// the machine's base state or some record has side changes by now.
std::int32_t store_held_state(const HeldSuccessor& h, const page_tree::Root& root) {
    const std::int32_t changeCount = static_cast<std::int32_t>(h.placed.size());
    if (h.parent != store.baseState || h.parent < 0 || store.baseRecord < 0 || store.linkBase >= 0 ||
        !root.Known() || store.tableSize <= 0) {
        OOVMStateRecord r = step_record(h.thread, h.step, h.parent, h.hash, h.pathCondition, h.branchDecision);
        r.root = root;
        r.changeCount = changeCount;
        return StoreOps::StoreState(h.hash, r);
    }
    const bool bySlot = store.recordCount < store.slotNumbered;
    if (refused_for_room(bySlot)) return -1;
    const std::int32_t k = store.recordCount;
    const std::int32_t up = store.baseRecord;
    const std::int32_t depth = depth_of(up) + 1;
    try {
        store.records.Reserve(k);
        store.depths.Reserve(k, depth);
        reserve_index(k, bySlot);
        room_for_one(store.side);
    } catch (const std::bad_alloc&) {
        refuse_state(StateStoreStop::Memory);
        return -1;
    }
    const std::int32_t s = take_slot(h.hash, bySlot);
    // The branch decision as a record keeps it (step_record).
    const auto branch = static_cast<std::int16_t>(h.branchDecision);
    StoredRecord& stored = new_record(k, h.hash, up, depth, root, h.thread, h.step, branch);
    const bool firstCondition = h.pathCondition != nullptr && h.pathCondition == store.firstCondition;
    if (firstCondition) stored.levelAndSide |= kFirstCondition;
    if ((h.pathCondition != nullptr && !firstCondition) || stored.Thread() != h.thread || stored.step != h.step ||
        stored.BranchDecision() != branch) {
        stored.levelAndSide |= kHasSide;
        store.side.push_back(SideEntry{k, 0, 0, h.thread, h.step, branch, nullptr, nullptr, nullptr, h.pathCondition});
    }
    ++store.stepRecords;
    store.stepRecordWords += 5 + 3 * std::int64_t{changeCount};
    index_record(k, s, h.hash, bySlot);
    ++store.recordCount;
    return s;
}

// Checks and stores held successor h as StoreSuccessorState would have when it was made. The
// machine is not read: the check is made under the held path condition.
void complete_one(HeldSuccessor& h) {
    try {
        if (find_duplicate_words(h.hash, h.home, h.base, h.placed, h.pathCondition) >= 0) {
            count_one(duplicate_states);
        } else {
            room_for_one(*h.successors);
            const std::int32_t s = store_held_state(h, store.tree.ApplyPlaced(h.base, h.placed));
            if (s >= 0) {
                count_one(new_states);
                h.successors->push_back(s);
            }
        }
    } catch (const std::bad_alloc&) {
        refuse_state(StateStoreStop::Memory);
    }
}

// Checks and stores the held successors, if any, in the order made. In a large store the index
// entries and records the checks read are fetched first, for all of them at once.
void complete_held() {
    const std::size_t n = held_count;
    if (n == 0) return;
    held_count = 0;
    if (checks_batched()) {
        for (std::size_t k = 0; k < n; ++k) prefetch_index(held_successors[k].hash, held_successors[k].home);
        for (std::size_t k = 0; k < n; ++k) prefetch_twins(held_successors[k].hash, held_successors[k].home);
    }
    for (std::size_t k = 0; k < n; ++k) complete_one(held_successors[k]);
}

}  // namespace

std::int32_t StoreOps::StoreState(std::uint64_t hash, const OOVMStateRecord& record) {
    if (store.tableSize <= 0) return -1;
    const bool bySlot = store.recordCount < store.slotNumbered;
    if (refused_for_room(bySlot)) return -1;
    const std::int32_t k = store.recordCount;
    const std::int32_t up = record.parent < 0                    ? -1
                            : record.parent == store.baseState ? store.baseRecord
                                                               : record_index(record.parent);
    page_tree::Root root = record.root;
    std::int32_t* changes = record.changes;
    const bool sideSelf = record.flagChangeCount > 0 || record.objectEvents != nullptr;
    // No record has side changes on its path while linkBase is unset.
    const std::int32_t sideUp = up >= 0 && store.linkBase >= 0 ? nearest_side(up) : -1;
    const bool sideOnPath = sideSelf || sideUp >= 0;
    const std::int32_t depth = up >= 0 ? depth_of(up) + 1 : 0;
    try {
        store.records.Reserve(k);
        store.depths.Reserve(k, depth);
        if (sideOnPath || store.linkBase >= 0) store.sideLinks.Reserve(store.linkBase >= 0 ? k - store.linkBase : 0);
        reserve_index(k, bySlot);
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
    const std::int32_t s = take_slot(hash, bySlot);
    // Room for a parent number that the parent record does not give, and for a slot that the
    // record's hash does not lead to (made before anything is stored, so that a refused state
    // leaves nothing behind). A successor of the machine's state has the base state's number.
    const bool parentKnown = up >= 0 ? (record.parent == store.baseState && up == store.baseRecord) ||
                                           number_of_record(up) == record.parent
                                     : record.parent == -1;
    try {
        if (!parentKnown) store.parentOverrides[k] = {record.parent, record.step};
        if (bySlot && record.hash != hash && home_slot(record.hash) != home_slot(hash)) store.oddSlots[k] = s;
    } catch (const std::bad_alloc&) {
        store.parentOverrides.erase(k);
        // The number past the table that take_slot gave is given back: nothing holds it.
        if (!bySlot) --store.overflow;
        refuse_state(StateStoreStop::Memory);
        return -1;
    }
    StoredRecord& stored = new_record(k, record.hash, up, depth, root, record.thread, record.step, record.branchDecision);
    if (k == 0) store.firstCondition = record.pathCondition;
    const bool firstCondition = record.pathCondition != nullptr && record.pathCondition == store.firstCondition;
    if (firstCondition) stored.levelAndSide |= kFirstCondition;
    const bool side = changes != nullptr || record.flagChangeCount > 0 || record.objectEvents != nullptr ||
                      (record.pathCondition != nullptr && !firstCondition) || stored.Thread() != record.thread ||
                      stored.step != record.step || stored.BranchDecision() != record.branchDecision;
    if (side) {
        stored.levelAndSide |= kHasSide;
        store.side.push_back(SideEntry{k, changes != nullptr ? record.changeCount : 0, record.flagChangeCount,
                                       record.thread, record.step, record.branchDecision, changes,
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
    index_record(k, s, record.hash, bySlot);
    ++store.recordCount;
    return s;
}

namespace {

// StoreSuccessorState for a successor that is not held (hits and code as it found them).
[[gnu::noinline]] void store_successor(std::int32_t thread, std::int32_t step, std::int32_t parent,
                                      std::vector<std::int32_t>& successors, SmiExpr* previousPathCondition,
                                      bool hits, std::int32_t code, std::int64_t weight, std::int64_t started) {
    std::uint64_t hash = 0;
    bool heuristic = false;
    std::int32_t s = -1;
    // Every allocation of the step (tree pages and nodes, the duplicate check's maps, change
    // chunks, record blocks, indexes, the lists the state enters) is made before the state is
    // stored; when one fails the state is refused, as by a full store.
    try {
        const TreeStep treeStep = current_step(hash);
        complete_held();
        if (!hits && store.tableSize > 0 && find_duplicate(hash, treeStep) >= 0) {
            count_one(duplicate_states);
            discard_step(previousPathCondition);
            add_storing(weight, started);
            return;
        }
        if (code < -2) {
            room_for_one(StoreOps::errorStates);
            room_for_one(StoreOps::errorPcs);
        } else {
            room_for_one(successors);
            heuristic = store_goal_hooks.heuristicOn != nullptr && store_goal_hooks.heuristicOn();
            if (heuristic) room_for_one(heuristic_values);
        }
        s = store_step(thread, step, parent, hash, treeStep);
    } catch (const std::bad_alloc&) {
        // A successor held before this one is stored first, as it would have been before this
        // one was made (current_step may fail before it is completed).
        complete_held();
        refuse_state(StateStoreStop::Memory);
        s = -1;
    }
    if (s < 0) {
        discard_step(previousPathCondition);
        add_storing(weight, started);
        return;
    }
    count_one(new_states);

    bool listed = false;
    if (code < -2) {
        auto& reported = OOVMSourceInfo::ErrorFlagOfPc;
        const std::int32_t pc = I::pc;
        const bool known = pc >= 0 && static_cast<std::size_t>(pc) < reported.size();
        if (!known || reported[static_cast<std::size_t>(pc)] == 0) {
            StoreOps::errorStates.emplace_back(s, code);
            StoreOps::errorPcs.push_back(pc);
            if (known) reported[static_cast<std::size_t>(pc)] = 1;
            if (StoreOps::dumpErrors != 0) write_error_state(code, pc);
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
    const std::int64_t stored = sample_ns(weight);
    if (weight != 0) storing_ns += (stored - started) * weight;
    if (parent == store.baseState && store.baseRecord >= 0) {
        // The backups hold the parent's words: the step is taken back as a discarded one is.
        discard_step(path_condition_of(store.baseRecord));
        if (weight != 0) moving_ns += (profile_ns() - stored) * weight;
    } else {
        move_to_state(s, parent, stored, weight);
    }
}

}  // namespace

void StoreOps::StoreSuccessorState(std::int32_t thread, std::int32_t step, std::int32_t parent,
                                   std::vector<std::int32_t>& successors, SmiExpr* previousPathCondition) {
    const std::int64_t weight = successor_sampler.Next();
    const std::int64_t started = sample_ns(weight);
    // A step that solved a goal (or, with multicoverage, hit one) keeps a state of its own.
    const bool hits = store_goal_hooks.hitsPending != nullptr && store_goal_hooks.hitsPending();
    const std::int32_t code = memory[OOVMERRORPOS];
    if (!hits && code >= -2 && can_hold(parent)) {
        try {
            std::uint64_t hash = 0;
            std::int32_t home = 0;
            if (held_step(hash, home)) {
                // The machine holds the parent's words again: the step left nothing else to take
                // back. When as many as are held at once wait already, they are checked now.
                if (held_count >= held_most()) complete_held();
                hold(thread, step, parent, hash, home, successors, weight);
                pathCondition = previousPathCondition;
                add_storing(weight, started);
                return;
            }
        } catch (const std::bad_alloc&) {
            // As in store_successor: the successor held before this one is stored first.
            complete_held();
            refuse_state(StateStoreStop::Memory);
            discard_step(previousPathCondition);
            add_storing(weight, started);
            return;
        }
    }
    store_successor(thread, step, parent, successors, previousPathCondition, hits, code, weight, started);
    if (holding_asked) update_holding();
}

std::int32_t StoreOps::StoreSuccessorStateQuick(std::int32_t thread, std::int32_t step, std::int32_t parent) {
    const std::int64_t weight = successor_sampler.Next();
    const std::int64_t started = sample_ns(weight);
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
                count_one(duplicate_states);
                discard_step(pathCondition);
                add_storing(weight, started);
                return twin;
            }
        }
        heuristic = store_goal_hooks.heuristicOn != nullptr && store_goal_hooks.heuristicOn();
        if (heuristic) room_for_one(heuristic_values);
        // An error state carries its error code as its step.
        s = store_step(thread, memory[OOVMERRORPOS] != 0 ? memory[OOVMERRORPOS] : step, parent, hash, treeStep);
    } catch (const std::bad_alloc&) {
        refuse_state(StateStoreStop::Memory);
        s = -1;
    }
    if (s < 0) {
        discard_step(pathCondition);
        add_storing(weight, started);
        return -1;
    }
    count_one(new_states);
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
    add_storing(weight, started);
    return s;
}

void StoreOps::HoldSuccessors(bool on) {
    if (!on && held_count > 0) {
        // Completed outside any successor's storing: timed as a part of the first one's.
        const std::int64_t weight = held_successors[0].weight;
        const std::int64_t started = sample_ns(weight);
        complete_held();
        add_storing(weight, started);
    }
    holding_asked = on;
    update_holding();
}

void StoreOps::FreeStateStore() {
    held_count = 0;
    holding_asked = false;
    holding = false;
    ReleasePathNodes();
    store.tableSize = 0;
    store.slotNumbered = 0;
    store.overflow = 0;
    store.records.Release();
    store.depths.Release();
    store.oddSlots = {};
    store.parentOverrides = {};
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
    store.treeWords = 0;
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
            store.treeWords = memorySize;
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
    store.parentOverrides[k] = {parent, step};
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
    for (std::int32_t k = record_index(s); k >= 0 && parent_number(k) >= 0; k = parent_of(k)) {
        ancestors.insert(parent_number(k));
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
    return store.records.Bytes() + store.depths.Bytes() +
           static_cast<std::int64_t>((store.parentOverrides.size() + store.oddSlots.size()) * 32) + store.bySlot.Bytes() + store.laterByHash.Bytes() + store.words.Bytes() +
           store.flagWords.Bytes() + store.tree.Bytes() + store.sideLinks.Bytes() +
           static_cast<std::int64_t>(store.side.capacity() * sizeof(SideEntry));
}

std::int32_t StoreOps::AverageStateRecordSize() {
    return store.stepRecords > 0 ? static_cast<std::int32_t>(store.stepRecordWords / store.stepRecords) : 0;
}
