// The visited-state store's index: the hash of a state, the lookups by slot and by hash, and the
// duplicate check (words, symbolic values, instance lists, path conditions).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

#include "linsolve.h"
#include "listlib.h"
#include "profile_clock.h"
#include "sarnol_values.h"
#include "state_store_internal.h"
#include "store_ops.h"
#include "written_pages.h"

using namespace state_store_detail;

namespace {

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

WordScratch<std::int32_t> scratch;
WordScratch<SmiExpr*> flag_values;
std::vector<const SmiExpr*> literal_stack;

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

}  // namespace

namespace state_store_detail {

bool path_conditions_merge(std::int32_t k, SmiExpr* condition) {
    SmiExpr* stored = path_condition_of(k);
    if (stored == condition) return true;
    switch (StoreOps::duplicateCheckMode) {
        case sarnol::kDuplicatesOnlyConcrete: return true;
        case sarnol::kDuplicatesHashPCond: return texts_overlap(condition, stored);
        case sarnol::kDuplicatesCheckPCond: return conjunction_satisfiable(condition, stored);
        case sarnol::kDuplicatesCheckPCondBool: return literals_compatible(stored);
        default: return false;
    }
}

TreeStep current_step(std::uint64_t& hash) {
    for (std::int32_t k = 0; k < I::FlagChangeSet.Count() && !store.symbolic; ++k) {
        if (I::flags[I::FlagChangeSet.MemberAt(k)] != nullptr) store.symbolic = true;
    }
    std::uint64_t h = store.baseHash + allocator_log::heap.Digest();
    change_scratch.clear();
    // The words are read through local pointers: the list's stores could otherwise be taken to
    // change the machine's pointers, read again for every address.
    const std::int32_t* const memory = I::memory;
    const std::int32_t* const backup = I::memoryBackup;
    AddressMap::ForEach([&h, memory, backup](std::int32_t a) {
        const auto now = static_cast<std::uint32_t>(memory[a]);
        const auto was = static_cast<std::uint32_t>(backup[a]);
        if (now == was) return;
        h += state_word_hash_change(static_cast<std::uint32_t>(a), now, was);
        change_scratch.push_back(page_tree::WordChange{a, static_cast<std::int32_t>(now)});
    });
    hash = h;
    // The first entries the duplicate check reads (find_duplicate).
    prefetch_index(h, looked_up_by_slot() ? home_slot(h) : 0);
    if (!store.baseRoot.Known() || !store.tree.Place(change_scratch)) return TreeStep{};
    return TreeStep{store.baseRoot, true};
}
TreeStep current_step() {
    std::uint64_t hash = 0;
    return current_step(hash);
}

bool held_step(std::uint64_t& hash, std::int32_t& home) {
    std::uint64_t h = store.baseHash + allocator_log::heap.Digest();
    change_scratch.clear();
    std::int32_t* const memory = I::memory;
    const std::int32_t* const backup = I::memoryBackup;
    AddressMap::ForEach([&](std::int32_t a) {
        const auto now = static_cast<std::uint32_t>(memory[a]);
        const auto was = static_cast<std::uint32_t>(backup[a]);
        if (now == was) return;
        h += state_word_hash_change(static_cast<std::uint32_t>(a), now, was);
        change_scratch.push_back(page_tree::WordChange{a, static_cast<std::int32_t>(now)});
        memory[a] = static_cast<std::int32_t>(was);
    });
    hash = h;
    // The home slot is only asked while states are numbered by their slot. A large store's
    // entries are fetched when the held successors are checked (complete_held).
    if (looked_up_by_slot()) home = home_slot(h);
    if (!checks_batched()) prefetch_index(h, home);
    if (store.tree.Place(change_scratch)) return true;
    // Not held: the step's words go back, for the store that reads the machine. Holding asks for
    // a tree that places every memory word (HoldSuccessors), and a Place that fails gives the
    // changes back with their word addresses and values.
    for (const page_tree::WordChange& c : change_scratch) memory[c.address] = c.value;
    return false;
}

namespace {

// The first stored state of the hash that twin accepts: its number, or -1.
template <typename Twin>
std::int32_t find_twin(std::uint64_t hash, Twin&& twin) {
    if (store.tableSize <= 0 || StoreOps::duplicateCheckMode < sarnol::kDuplicatesOnlyConcrete ||
        StoreOps::duplicateCheckMode > sarnol::kDuplicatesCheckPCondBool) {
        return -1;
    }
    return find_from_home(hash, [hash] { return home_slot(hash); }, twin);
}

}  // namespace

std::int32_t find_duplicate(std::uint64_t hash, const TreeStep& step) {
    return find_twin(hash, [&](std::int32_t k) {
        return rec(k).hash == hash && same_state(k, step) && conditions_merge(k, I::pathCondition);
    });
}

}  // namespace state_store_detail

std::uint64_t full_state_hash() {
    std::uint64_t h = allocator_log::heap.Digest();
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
    std::uint64_t h = store.baseHash + allocator_log::heap.Digest();
    AddressMap::ForEach([&h](std::int32_t a) {
        const auto now = static_cast<std::uint32_t>(memory[a]);
        const auto was = static_cast<std::uint32_t>(memoryBackup[a]);
        if (now != was) h += state_word_hash_change(static_cast<std::uint32_t>(a), now, was);
    });
    key2 = static_cast<std::uint32_t>(h >> 32);
    return h;
}

bool StoreOps::CompareStoredState(std::int32_t, std::uint64_t hash) {
    try {
        return find_duplicate(hash, current_step()) >= 0;
    } catch (const std::bad_alloc&) {
        return false;
    }
}
