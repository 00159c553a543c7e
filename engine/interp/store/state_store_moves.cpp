// The visited-state store's moves: undo and redo of words, side changes and instance-list events,
// and the moves between stored states.
#include <cstdint>
#include <vector>

#include "allocator_log.h"
#include "profile_clock.h"
#include "state_store_internal.h"
#include "store_ops.h"

using namespace state_store_detail;

namespace {

std::vector<std::int32_t> path_scratch;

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

}  // namespace

namespace state_store_detail {

void discard_step(SmiExpr* previousPathCondition) {
    AddressMap::ForEach([](std::int32_t a) { I::memory[a] = I::memoryBackup[a]; });
    for (std::int32_t k = 0; k < I::FlagChangeSet.Count(); ++k) {
        const auto a = static_cast<std::size_t>(I::FlagChangeSet.MemberAt(k));
        I::flags[a] = I::flagsBackup[a];
    }
    undo_step_events(instance_list);
    // Most steps allocate nothing: no call for them.
    if (!allocator_log::changes.empty()) allocator_log::Undo();
    I::pathCondition = previousPathCondition;
}

void move_to_state(std::int32_t from, std::int32_t to, std::int64_t started, std::int64_t weight) {
    const std::int32_t kt = record_index(to);
    const std::int32_t kf = record_index(from);
    if (kt < 0 || kf < 0) return;
    // to's record is read once: the calls below could change the records as far as the compiler
    // knows, and each lookup again costs a few instructions. from's root is the base root when
    // the machine leaves its base state (every move of a search).
    const StoredRecord target = rec(kt);
    I::pathCondition = path_condition_of(kt);
    const page_tree::Root rootFrom = from == store.baseState ? store.baseRoot : root_of(kf);
    const page_tree::Root rootTo{target.root, static_cast<std::uint8_t>(target.levelAndSide & kLevelBits)};
    if (from == to) {
        // The machine may have left the state's words: take it back to the parent and forward.
        if (parent_number(kt) >= 0) {
            undo_record(kt);
            redo_record(kt);
        }
    } else if (rootFrom.Known() && rootTo.Known()) {
        // The words differ in the pages the roots differ in; the other changes lie along the path.
        copy_pages(rootFrom, rootTo);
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
    } else if (parent_number(kf) == to) {
        undo_record(kf);
    } else if (parent_number(kt) == from) {
        redo_record(kt);
    } else {
        const std::int32_t a = common_ancestor(kf, kt);
        for (std::int32_t r = kf; r != a && r >= 0; r = parent_of(r)) undo_record(r);
        path_scratch.clear();
        for (std::int32_t r = kt; r != a && r >= 0; r = parent_of(r)) path_scratch.push_back(r);
        for (auto it = path_scratch.rbegin(); it != path_scratch.rend(); ++it) redo_record(*it);
    }
    set_base(to, kt, target.hash, rootTo);
    if (weight > 0) moving_ns += (profile_ns() - started) * weight;
}

}  // namespace state_store_detail

void StoreOps::PrefetchState(std::int32_t s) {
    if (s >= 0 && s < store.tableSize && s != store.baseState) store.bySlot.Prefetch(s);
}

void StoreOps::GotoState(std::int32_t from, std::int32_t to) {
    const std::int64_t weight = move_sampler.Next();
    move_to_state(from, to, sample_ns(weight), weight);
}
