// The explicit-state exploration and its state stores.
#include "mc_explore.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>

#include "lookup2_hash.h"

namespace {

// Slot numbers run from 1 to buckets, which leaves 0 free to mean "no state". With 100 buckets,
// key 250 gives 250 % 100 + 1 = 51.
std::int32_t default_home_slot(std::uint32_t key) {
    return static_cast<std::int32_t>(key % static_cast<std::uint32_t>(mc_state_table.buckets)) + 1;
}

// Hashing starts at element 1. Element 0 takes the assignments that have no variable of their own,
// so it must not tell two states apart; Find skips it in its comparison for the same reason.
std::uint32_t default_key(const std::int32_t* vector, std::int32_t V) {
    return lookup2_words(reinterpret_cast<const std::uint32_t*>(vector + 1), static_cast<std::size_t>(V), 0);
}

// The callers keep the low bits of the product through mask_. The multiplier is odd, so slots that
// differ modulo the index size start at different positions, and a run of neighbouring slots
// spreads without collisions.
inline std::size_t slot_hash(std::int32_t slot) {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(slot) * 2654435761u);
}

// Record chunks grow from 1 KB to 64 KB: a small state space takes little memory, and the unused
// end of the last chunk stays small.
constexpr std::size_t kFirstChunkWords = std::size_t{1} << 8;
constexpr std::size_t kLastChunkWords = std::size_t{1} << 14;

}  // namespace

// Both hooks decide where a state lies, so they may change only while the table is empty: a state
// stored under one pair would not be found under another. A replacement for home_slot must return
// 1 to buckets, because Find wraps at the upper end alone.
std::int32_t (*McStateTable::home_slot)(std::uint32_t key) = default_home_slot;
std::uint32_t (*McStateTable::key_of)(const std::int32_t*, std::int32_t) = default_key;

McStateTable mc_state_table;
McCopyStateTable mc_copy_state_table;
std::int32_t mc_initial_state = 0;
// Filled from element 1 by mc_enabled_threads; the entries beyond the count it returned are stale.
// A deterministic run overwrites the list, so a caller that loops over the threads must copy it
// first.
std::vector<std::int32_t> mc_enabled;
// This set and the three after it collect what happens during one move. store_successor ties them
// to the state the move ended in.
std::set<std::int32_t> mc_passed_goal_lines;
std::set<std::int32_t> mc_deadlock_lines;
std::set<std::int32_t> mc_interleaving_lines;
std::set<std::int32_t> mc_satisfied_goals;
// When false, a run that ends because several threads are enabled leaves no entry in
// mc_interleaving_lines; deadlocks are recorded either way.
bool mc_end_at_interleaving = true;

/* ---- McStateTable ---- */

const std::int32_t* McStateTable::Record(std::int32_t slot) const {
    // An empty index has no position to probe, and mask_ would be 0; the first StoreDeltaAt
    // creates the index.
    if (index_.empty()) return nullptr;
    // Linear probing ends at the first free position. That is sure to exist because StoreDeltaAt
    // grows the index before it is more than three quarters full. Entries are not removed one by
    // one, so a free position proves the slot absent.
    for (std::size_t i = slot_hash(slot) & mask_;; i = (i + 1) & mask_) {
        if (index_[i] == kFree) return nullptr;
        const std::int32_t* r = At(index_[i]);
        if (r[kSlot] == slot) return r;
    }
}

// Turns a vector into its parent's or back, since applying the same xor twice cancels out. A
// change takes one word when the top bit is set: bits 16 to 30 hold the variable, the low 16 bits
// the xor. For example 0x80030005 flips variable 3 by 5. Otherwise the variable's word is followed
// by a full word of xor.
void McStateTable::Apply(const std::int32_t* record, std::int32_t* vector) {
    const std::int32_t* w = record + kHeader;
    const std::int32_t* const end = w + record[kWords];
    while (w != end) {
        const auto word = static_cast<std::uint32_t>(*w++);
        if ((word & 0x80000000u) != 0) {
            // The cast to 16 bits restores the sign: a stored 0xfffe becomes -2 again, so the
            // upper half of the variable is flipped as well.
            vector[(word >> 16) & 0x7fffu] ^= static_cast<std::int16_t>(word & 0xffffu);
        } else {
            vector[word] ^= *w++;
        }
    }
}

// Changes the vector in place; it must hold state from on entry and holds state to on return. Slot
// 0 stands for the all-zero vector, against which the first state was stored.
void McStateTable::Walk(std::int32_t from, std::int32_t to, std::int32_t* vector) const {
    // Each record turns its state's vector into its parent's and back, and xor changes commute:
    // the records on both sides up to the common ancestor turn one vector into the other.
    const std::int32_t* x = from == 0 ? nullptr : Record(from);
    const std::int32_t* y = to == 0 ? nullptr : Record(to);
    // Comparing pointers is enough, because a slot has one record and records do not move until
    // Clear. If both sides reach the null above the root, they meet there.
    while (x != y) {
        const std::int32_t dx = x == nullptr ? -1 : x[kDepth];
        const std::int32_t dy = y == nullptr ? -1 : y[kDepth];
        // The deeper side climbs first, so neither side can pass the common ancestor. From depth 3
        // to a cousin at depth 2 whose common ancestor has depth 1, x climbs to 2 and then to 1, y
        // climbs to 1, and the pointers match. The null side counts as depth -1 and is never
        // climbed.
        if (dx >= dy) {
            Apply(x, vector);
            x = x[kParent] == 0 ? nullptr : Record(x[kParent]);
        } else {
            Apply(y, vector);
            y = y[kParent] == 0 ? nullptr : Record(y[kParent]);
        }
    }
}

// Looks for the vector by linear probing over the slots from its home slot. Returns the slot of
// the equal state with found set, or the first free slot, where the caller may store the vector.
// Throws Full once every bucket was probed without either outcome.
std::int32_t McStateTable::Find(std::uint32_t key, const std::int32_t* vector, std::int32_t V,
                                const std::int32_t* reference, std::int32_t referenceSlot, bool& found) const {
    std::int32_t slot = home_slot(key);
    for (std::int32_t probes = 0; probes < buckets; ++probes) {
        const std::int32_t* r = Record(slot);
        if (r == nullptr) {
            found = false;
            return slot;
        }
        // The stored key is a cheap filter before the costly rebuild of the vector. Equal keys do
        // not prove equal states, so the full comparison below still decides.
        if (static_cast<std::uint32_t>(r[kKey]) == key) {
            scratch_.assign(static_cast<std::size_t>(V) + 1, 0);
            // Starting from the reference vector keeps the walk short, as a new state mostly
            // differs little in the tree from the parent it is compared through. Without a
            // reference the walk starts from zeros and applies the whole path from the root.
            if (reference != nullptr && referenceSlot != 0) std::memcpy(scratch_.data(), reference, (V + 1) * sizeof(std::int32_t));
            Walk(reference != nullptr ? referenceSlot : 0, slot, scratch_.data());
            if (std::memcmp(scratch_.data() + 1, vector + 1, static_cast<std::size_t>(V) * sizeof(std::int32_t)) == 0) {
                found = true;
                return slot;
            }
        }
        // Slots wrap from buckets to 1, never to 0.
        slot = slot >= buckets ? 1 : slot + 1;
    }
    throw Full{};
}

// Returns a reference made of the chunk number in the high bits and the word offset in the low
// kChunkShift bits. The words are contiguous and uninitialised. Blocks are never reallocated, so
// pointers to earlier records stay valid while the table grows.
std::uint32_t McStateTable::Allocate(std::size_t words) {
    const auto add_block = [this](std::size_t chunks) {
        const std::size_t bytes = (chunks << kChunkShift) * sizeof(std::int32_t);
        auto* block = static_cast<std::int32_t*>(std::malloc(bytes));
        if (block == nullptr) throw std::bad_alloc();
        blocks_.push_back(block);
        blockBytes_ += bytes;
        const auto first = static_cast<std::uint32_t>(chunks_.size());
        // A block of several chunks gets one number per chunk, though only the first is used to
        // address its record. This keeps chunk numbers in step with positions in chunks_.
        for (std::size_t c = 0; c < chunks; ++c) chunks_.push_back(block + (c << kChunkShift));
        return first;
    };
    // Rounding up gives a record one word longer than a chunk two chunks. The current chunk_ stays
    // as it is, so shorter records go on filling it afterwards.
    if (words > kChunkMask + 1) {
        // A long record takes a block of several chunk numbers of its own.
        return add_block((words + kChunkMask) >> kChunkShift) << kChunkShift;
    }
    // A record may not straddle two chunks, since its reader walks it through a single pointer;
    // the rest of the old chunk is left unused.
    if (chunk_ == kFree || chunkUsed_ + words > kChunkMask + 1) {
        chunk_ = add_block(1);
        chunkUsed_ = 0;
    }
    const std::uint32_t ref = (chunk_ << kChunkShift) | chunkUsed_;
    chunkUsed_ += static_cast<std::uint32_t>(words);
    return ref;
}

// The size stays a power of two, as mask_ relies on it. The index holds references only, so the
// slot is read back from each record to find its new position, and mask_ must be set before that.
void McStateTable::GrowIndex() {
    const std::size_t size = index_.empty() ? 16 : index_.size() * 2;
    std::vector<std::uint32_t> old(size, kFree);
    old.swap(index_);
    mask_ = size - 1;
    for (const std::uint32_t ref : old) {
        if (ref == kFree) continue;
        std::size_t i = slot_hash(At(ref)[kSlot]) & mask_;
        while (index_[i] != kFree) i = (i + 1) & mask_;
        index_[i] = ref;
    }
}

// Writes the record for a slot that the caller knows to be free, normally the one Find returned.
// It holds the xor against the parent, so an unchanged variable costs nothing. The parent must
// already be stored, as the depth is taken from it.
void McStateTable::StoreDeltaAt(std::int32_t slot, std::uint32_t key, const std::int32_t* current,
                                const std::int32_t* parent, std::int32_t V, std::int32_t parentSlot,
                                std::int32_t label) {
    // With parent slot 0 the parent vector is ignored and zeros are used. The initial state relies
    // on this: it passes a copy of itself as parent and is still stored in full.
    const auto old_value = [parent, parentSlot](std::int32_t i) { return parentSlot == 0 ? 0 : parent[i]; };
    // The one-word form has 15 bits for the variable and a signed 16-bit xor. An xor of 300 fits;
    // 40000 does not and takes two words.
    const auto is_short = [](std::int32_t i, std::int32_t x) { return i < 0x8000 && x >= -0x8000 && x < 0x8000; };
    std::size_t words = 0;
    // This pass only counts, so that Allocate gets the exact size. It must apply the same tests as
    // the writing pass below, or the record would overrun its space or end in stray words.
    for (std::int32_t i = 1; i <= V; ++i) {
        const std::int32_t x = old_value(i) ^ current[i];
        if (x != 0) words += is_short(i, x) ? 1 : 2;
    }
    const std::int32_t depth = parentSlot == 0 ? 0 : Depth(parentSlot) + 1;
    const std::uint32_t ref = Allocate(kHeader + words);
    std::int32_t* r = chunks_[ref >> kChunkShift] + (ref & kChunkMask);
    r[kSlot] = slot;
    r[kKey] = static_cast<std::int32_t>(key);
    r[kParent] = parentSlot;
    r[kDepth] = depth;
    r[kLabel] = label;
    r[kWords] = static_cast<std::int32_t>(words);
    std::int32_t* w = r + kHeader;
    for (std::int32_t i = 1; i <= V; ++i) {
        const std::int32_t x = old_value(i) ^ current[i];
        if (x == 0) continue;
        if (is_short(i, x)) {
            *w++ = static_cast<std::int32_t>(0x80000000u | (static_cast<std::uint32_t>(i) << 16) |
                                             (static_cast<std::uint32_t>(x) & 0xffffu));
        } else {
            *w++ = i;
            *w++ = x;
        }
    }
    // The new state is counted before it is inserted. With 16 positions the twelfth state still
    // fits (48 > 48 is false), and the thirteenth doubles the index to 32. For an empty index the
    // test is true at once and creates the first 16.
    if ((static_cast<std::size_t>(states) + 1) * 4 > index_.size() * 3) GrowIndex();
    std::size_t i = slot_hash(slot) & mask_;
    while (index_[i] != kFree) i = (i + 1) & mask_;
    index_[i] = ref;
    ++states;
    max_depth = std::max(max_depth, depth);
}

// On a duplicate, slot is set to the stored state, whose parent and label stay those of its first
// discovery. The parent vector must be that of parentSlot, since Find walks from it and the record
// is the difference to it.
bool McStateTable::StoreIfNew(const std::int32_t* current, const std::int32_t* parent, std::int32_t V,
                              std::int32_t parentSlot, std::int32_t label, std::int32_t& slot) {
    const std::uint32_t key = key_of(current, V);
    bool found = false;
    slot = Find(key, current, V, parent, parentSlot, found);
    if (found) {
        ++duplicates;
        return false;
    }
    StoreDeltaAt(slot, key, current, parent, V, parentSlot, label);
    return true;
}

// Counts the record blocks and the capacity of the bookkeeping vectors; the scratch vector of Find
// is left out.
std::size_t McStateTable::Bytes() const {
    return blockBytes_ + index_.capacity() * sizeof(std::uint32_t) + chunks_.capacity() * sizeof(std::int32_t*) +
           blocks_.capacity() * sizeof(std::int32_t*);
}

// The order is that of the hash index, neither ascending nor by discovery, and it changes when the
// index grows.
std::vector<std::int32_t> McStateTable::Slots() const {
    std::vector<std::int32_t> slots;
    for (const std::uint32_t ref : index_) {
        if (ref != kFree) slots.push_back(At(ref)[kSlot]);
    }
    return slots;
}

// The blocks come from malloc and must be freed here before their pointers are dropped. Record
// pointers held by a caller are invalid afterwards. Setting chunk_ to kFree makes the next
// Allocate open a new chunk.
void McStateTable::Clear() {
    for (std::int32_t* b : blocks_) std::free(b);
    blocks_.clear();
    chunks_.clear();
    index_.clear();
    scratch_.clear();
    mask_ = 0;
    blockBytes_ = 0;
    chunkUsed_ = 0;
    chunk_ = kFree;
    states = duplicates = max_depth = 0;
    buckets = kSlots;
}

/* ---- McCopyStateTable ---- */

void McCopyStateTable::Index(std::int32_t slot) {
    // Puts an already filled entry into the hash index. A 0 in the index means free, which is why
    // entry 0 is never given to a state.
    const std::vector<std::int32_t>& copy = entries[slot].copy;
    const std::uint32_t key = lookup2_bytes(copy.data(), copy.size() * sizeof(std::int32_t), 0);
    std::size_t i = key % index.size();
    while (index[i] != 0) i = (i + 1) % index.size();
    index[i] = slot;
}

// Probes the index for an equal copy and otherwise appends one. The loop ends because StoreCopyAt
// keeps the index at most half full. The index must not be empty, as its size is the divisor;
// Clear gives it two positions.
bool McCopyStateTable::StoreCopyIfNew(const std::int32_t* vector, std::int32_t length, std::int32_t parent,
                                      std::int32_t label, std::int32_t& slot) {
    const std::size_t bytes = static_cast<std::size_t>(length) * sizeof(std::int32_t);
    const std::uint32_t key = lookup2_bytes(vector, bytes, 0);
    for (std::size_t i = key % index.size(); index[i] != 0; i = (i + 1) % index.size()) {
        const std::vector<std::int32_t>& copy = entries[index[i]].copy;
        if (copy.size() == static_cast<std::size_t>(length) && std::memcmp(copy.data(), vector, bytes) == 0) {
            ++duplicates;
            slot = index[i];
            return false;
        }
    }
    // New states are numbered after the highest slot so far, beginning with 1 because Clear leaves
    // a dummy entry 0.
    slot = static_cast<std::int32_t>(entries.size());
    StoreCopyAt(slot, vector, length, parent, label);
    return true;
}

// Stores at a chosen slot and returns false, changing nothing, when the slot is below 1 or in use.
// A slot beyond the end leaves empty entries in between, which the rebuild below skips.
bool McCopyStateTable::StoreCopyAt(std::int32_t slot, const std::int32_t* vector, std::int32_t length,
                                   std::int32_t parent, std::int32_t label) {
    if (slot < 1 || Used(slot)) return false;
    if (slot >= static_cast<std::int32_t>(entries.size())) entries.resize(static_cast<std::size_t>(slot) + 1);
    Entry& e = entries[slot];
    e.copy.assign(vector, vector + length);
    e.parent = parent;
    e.label = label;
    ++states;
    // The new entry is already filled here, so the rebuild indexes it with the others and Index is
    // called for it alone only when nothing grew. With 2 positions the first state fits, and the
    // second (4 > 2) doubles the index to 4.
    if (static_cast<std::size_t>(states) * 2 > index.size()) {
        index.assign(index.size() * 2, 0);
        for (std::int32_t s = 1; s < static_cast<std::int32_t>(entries.size()); ++s) {
            if (!entries[s].copy.empty()) Index(s);
        }
    } else {
        Index(slot);
    }
    return true;
}

void McCopyStateTable::Clear() {
    states = duplicates = 0;
    entries.assign(1, Entry{});
    index.assign(2, 0);
}

/* ---- Commands on the current vector ---- */

namespace {

// Reusable buffers of the moves, so that a move allocates nothing once they have grown.
std::vector<std::int32_t> move_threads;
// mc_successors reads this buffer across whole deterministic runs, so nothing reached from a run
// may refill it.
std::vector<std::int32_t> choice_values;

// Element t of the vector is the program counter of thread t. A counter outside 1 to the last
// command gives null, which is how a thread that ran past the end is treated as having no command.
inline McCommand* command_of(std::int32_t t) {
    const std::int32_t pc = mc_current_state[t];
    return pc >= 1 && pc < static_cast<std::int32_t>(mc_commands.size()) ? mc_commands[pc] : nullptr;
}

// A command without a condition behaves as if the condition were 1, so such a WAIT passes and such
// a JMP is taken.
inline std::int32_t condition_value(const McCommand* c) { return c->target == nullptr ? 1 : mc_evaluate(c->target); }

// A thread is blocked by a WAIT whose condition is 0, and when it has no command.
inline bool blocked(const McCommand* c) {
    // An unknown condition does not block. The thread then counts as enabled although
    // mc_execute_command passes a WAIT on 1 alone; changes_nothing recognises that case.
    return c == nullptr || (c->kind == MC_WAIT && c->target != nullptr && mc_evaluate(c->target) == 0);
}

// A target that is no variable of the program is redirected to element 0, so the write stays
// inside the vector without a branch at each caller.
inline std::int32_t target_slot(std::int32_t var) { return var >= 1 && var <= mc_variable_count ? var : 0; }

void trace_assignment(const McCommand& r, std::int32_t v) {
    if (mc_trace_assignments == 0 || mc_trace_file == nullptr) return;
    std::string name;
    if (r.var == MC_TOPINT) {
        name = "TOPINT";
    } else if (r.var == MC_TOPADR) {
        name = "TOPADR";
    } else if (r.var >= 1 && r.var < static_cast<std::int32_t>(mc_variable_names.size())) {
        name = mc_variable_names[r.var];
    } else {
        name = r.label;
    }
    std::fprintf(mc_trace_file, "ASSIGN: %s = %d\n", name.c_str(), v);
}

// One assignment of an ASS chain: the value, the goal test of a watched variable, the trace.
inline void assign(const McCommand& r, std::int32_t v) {
    const std::int32_t slot = target_slot(r.var);
    mc_current_state[slot] = v;
    // The goals are tested after every single assignment of a chain, not at its end. A goal that
    // holds only until the next assignment of the chain is therefore still noticed. A value other
    // than 1, unknown included, does not satisfy it.
    if (slot != 0 && mc_watched_vars[slot] == 1) {
        for (std::size_t g = 0; g < mc_goals.size(); ++g) {
            if (mc_goal_open[g] != 0 && mc_evaluate(mc_goals[g]) == 1) mc_satisfied_goals.insert(static_cast<std::int32_t>(g));
        }
    }
    trace_assignment(r, v);
}

// A step of the single enabled thread that would change nothing: a WAIT whose condition is
// neither 0 nor 1, a JMP whose condition is neither 0, 1 nor unknown.
inline bool changes_nothing(const McCommand* c) {
    // This is also true for a condition of 0. The moves do not meet that case, since such a thread
    // is not enabled, but mc_stays can ask about a blocked thread.
    if (c->kind == MC_WAIT && c->target != nullptr) return mc_evaluate(c->target) != 1;
    if (c->kind == MC_JMP) {
        const std::int32_t v = condition_value(c);
        return v != 0 && v != 1 && v != MC_TOPINT;
    }
    return false;
}

// An unknown condition counts as a jump that may be taken. Ending a run before such a jump makes
// the state at the loop a stored one, so a repetition shows up as a duplicate instead of being
// executed again within the same move.
inline bool is_back_jump(const McCommand* c, std::int32_t pc) {
    return c->kind == MC_JMP && c->line < pc && condition_value(c) != 0;
}

inline void pass_goal_line(std::int32_t pc) {
    // Clearing the flag makes a line count once: later passes do not enter it again while the flag
    // stays 0.
    if (mc_goal_line_flags[pc] == 1) {
        mc_passed_goal_lines.insert(pc);
        mc_goal_line_flags[pc] = 0;
    }
}

// Recurses into the middle branch and loops along the right one, so a long else chain needs no
// deep recursion. The conditions are not looked at: every leaf is collected with its value in the
// current vector.
void collect_leaves(const SmiExpr* e, std::vector<std::int32_t>& values) {
    while (smi_expr_type_get(e) == SMI_EXPR_ITE) {
        collect_leaves(e->middle, values);
        e = e->right;
    }
    values.push_back(mc_evaluate(e));
}

// Makes choice i (from 1) of an ASS: the i-th of the ascending leaf values, then the rest of
// its chain; the counter moves on.
void make_assignment_choice(std::int32_t t, const McCommand* c, std::int32_t value) {
    const std::int32_t pc = mc_current_state[t];
    assign(*c, value);
    // The chain is evaluated after the chosen value was written, so later assignments see it. The
    // counter moves last.
    for (const McCommand* r = c->next; r != nullptr; r = r->next) assign(*r, mc_evaluate(r->value));
    mc_current_state[t] = pc + 1;
}

// Stores the current vector as a successor of s; restores the parent vector.
std::int32_t store_successor(std::int32_t s, std::int32_t label, std::vector<std::int32_t>& list) {
    // mc_parent_state must hold the vector of s on entry. Returns 1 when a slot was appended to
    // the list, otherwise 0.
    const std::int32_t V = mc_variable_count;
    std::int32_t* current = mc_current_state.data();
    std::int32_t slot = 0;
    std::int32_t appended = 0;
    if (mc_state_table.StoreIfNew(current, mc_parent_state.data(), V, s, label, slot)) {
        // A state in which the run deadlocked is stored and reported but not appended, as there is
        // nothing to expand from it.
        if (mc_deadlock_lines.empty()) {
            list.push_back(slot);
            appended = 1;
        }
        mc_record_goal_states(slot);
    } else {
        // A goal is reached by the move whether or not its state is new: the goal gets the stored
        // state and this move, whose path passes the goal. A deadlock or interleaving belongs to
        // the stored state, which recorded its own when it was stored.
        for (const std::int32_t line : mc_passed_goal_lines) {
            mc_solved_goal_lines[line] = slot;
            mc_goal_line_moves[line] = McMove{s, label};
        }
        for (const std::int32_t g : mc_satisfied_goals) {
            mc_solved_goals[g] = slot;
            mc_goal_moves[g] = McMove{s, label};
            // Closing the goal stops assign from testing it on later moves.
            mc_goal_open[g] = 0;
        }
        mc_passed_goal_lines.clear();
        mc_deadlock_lines.clear();
        mc_interleaving_lines.clear();
        mc_satisfied_goals.clear();
    }
    // The next move of the same parent starts from this vector. Element 0 is restored too, hence V
    // + 1 words.
    std::memcpy(current, mc_parent_state.data(), (V + 1) * sizeof(std::int32_t));
    return appended;
}

// Elements 1 to T hold the thread counters and element T + 1 the thread that runs alone. With 3
// threads element 4 starts as 3, so thread 3 runs first until it blocks or the program changes
// that element.
void setup_vectors() {
    const std::int32_t V = mc_variable_count;
    mc_current_state.assign(V + 1, 0);
    for (std::int32_t t = 1; t <= mc_thread_count && t <= V; ++t) mc_current_state[t] = mc_initial_pcs[t - 1];
    if (mc_thread_count + 1 <= V) mc_current_state[mc_thread_count + 1] = mc_thread_count;
    mc_enabled.assign(mc_thread_count + 2, 0);
}

}  // namespace

void mc_reset_exploration() {
    mc_state_table.Clear();
    McStateTable::home_slot = default_home_slot;
    McStateTable::key_of = default_key;
    mc_copy_state_table.Clear();
    mc_initial_state = 0;
    mc_enabled.clear();
    mc_passed_goal_lines.clear();
    mc_deadlock_lines.clear();
    mc_interleaving_lines.clear();
    mc_satisfied_goals.clear();
    mc_end_at_interleaving = true;
    mc_reset_reports();
}

// Returns an empty string when the program can be explored, otherwise the message to show. The
// thread counters are the first variables, so there must be at least as many variables as threads.
std::string mc_check_program() {
    if (mc_variable_count < mc_thread_count) {
        return "The model-checker program lists " + std::to_string(mc_variable_count) +
               " variables, fewer than its " + std::to_string(mc_thread_count) + " thread counters";
    }
    // A move label is the thread plus ten times the choice, so the thread must fit in one decimal
    // digit. Label 12 means choice 1 of thread 2 and could not be told from a plain step of a
    // thread 12.
    if (mc_thread_count > 9) {
        return "The model-checker program has " + std::to_string(mc_thread_count) +
               " threads; at most 9 can be explored";
    }
    for (const McCommand* c : mc_commands) {
        if (c != nullptr && c->kind == MC_JMP && c->line == 0) {
            return "The model-checker program jumps to the label \"" + c->label + "\", which no command bears";
        }
    }
    return {};
}

// Returns the number of enabled threads and lists them in ascending order from mc_enabled[1].
std::int32_t mc_enabled_threads() {
    const std::int32_t T = mc_thread_count;
    if (static_cast<std::int32_t>(mc_enabled.size()) < T + 2) mc_enabled.assign(T + 2, 0);
    const std::int32_t a = T + 1 <= mc_variable_count ? mc_current_state[T + 1] : 0;
    // The thread named in element T + 1 excludes the others while it can run. When it is blocked,
    // or the element names no thread, all unblocked threads are listed, so the exclusive thread
    // cannot hold up the rest by waiting.
    if (a >= 1 && a <= T && !blocked(command_of(a))) {
        mc_enabled[1] = a;
        return 1;
    }
    std::int32_t n = 0;
    for (std::int32_t t = 1; t <= T; ++t) {
        if (!blocked(command_of(t))) mc_enabled[++n] = t;
    }
    return n;
}

std::int32_t mc_is_choice(std::int32_t t) {
    const McCommand* c = command_of(t);
    if (c == nullptr) return 0;
    if (c->kind == MC_JMP) return c->target != nullptr && mc_evaluate(c->target) == MC_TOPINT ? 1 : 0;
    // Only the first assignment of the chain can be a choice. Its condition must be unknown and
    // both branches known; if a branch is unknown itself, the assignment is an ordinary step with
    // the value mc_evaluate gives.
    if (c->kind == MC_ASS && c->value != nullptr && smi_expr_type_get(c->value) == SMI_EXPR_ITE) {
        return mc_evaluate(c->value->left) == MC_TOPINT && mc_evaluate(c->value->middle) != MC_TOPINT &&
                       mc_evaluate(c->value->right) != MC_TOPINT
                   ? 1
                   : 0;
    }
    return 0;
}

// Executes one command of thread t on the current vector. A JMP whose condition is neither 0 nor 1
// leaves the vector alone: the callers must branch on an unknown one themselves.
void mc_execute_command(std::int32_t t) {
    const std::int32_t pc = mc_current_state[t];
    const McCommand* c = command_of(t);
    if (c == nullptr) return;
    switch (c->kind) {
    case MC_ASS:
        for (const McCommand* r = c; r != nullptr; r = r->next) assign(*r, mc_evaluate(r->value));
        mc_current_state[t] = pc + 1;
        return;
    case MC_WAIT:
        if (condition_value(c) != 1) return;
        // The assignments tied to a WAIT are written directly, so unlike those of an ASS they
        // neither test goals nor appear in the trace.
        for (const McCommand* r = c->next; r != nullptr; r = r->next) {
            mc_current_state[target_slot(r->var)] = mc_evaluate(r->value);
        }
        mc_current_state[t] = pc + 1;
        return;
    case MC_JMP: {
        const std::int32_t v = condition_value(c);
        if (v == 1) {
            mc_current_state[t] = c->line;
        } else if (v == 0) {
            mc_current_state[t] = pc + 1;
        }
        return;
    }
    default: mc_current_state[t] = pc + 1; return;
    }
}

namespace {

// Runs on while one thread is enabled, up to a stop (stops(t, command, pc)), a backward jump that
// may be taken or a step that would change nothing; records where the run ended.
template <class Stops>
void run_single_thread(std::int32_t step, Stops stops) {
    // Holds the last command executed; if the run ends before its first step, this is the command
    // the caller had just performed, or 0 for the initial run.
    std::int32_t last = step;
    std::int32_t n = 0;
    while ((n = mc_enabled_threads()) == 1) {
        const std::int32_t t = mc_enabled[1];
        const std::int32_t pc = mc_current_state[t];
        // No null check is needed, because a listed thread is not blocked and so has a command.
        const McCommand* c = mc_commands[pc];
        if (stops(t, c) || is_back_jump(c, pc) || changes_nothing(c)) return;
        pass_goal_line(pc);
        mc_execute_command(t);
        last = pc;
    }
    // No enabled thread also covers the case that all threads have run past their last command.
    // The early return above records nothing, since one thread could still go on.
    if (n == 0) {
        mc_deadlock_lines.insert(last);
    } else if (mc_end_at_interleaving) {
        mc_interleaving_lines.insert(last);
    }
}

}  // namespace

void mc_run_deterministic(std::int32_t step) {
    run_single_thread(step, [](std::int32_t t, const McCommand*) { return mc_is_choice(t) == 1; });
}

// Sorting and removing duplicates fixes the numbering that labels and replay share. Leaves 7, 3, 7
// give 3, 7, so choice 2 is the value 7.
void mc_collect_choice_values(const SmiExpr* e, std::vector<std::int32_t>& values) {
    values.clear();
    collect_leaves(e, values);
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
}

// The stored initial state is the one after the first deterministic run, not the program's start.
// The parent vector is copied after that run, because the first moves are restored from it.
std::int32_t mc_store_initial_state() {
    setup_vectors();
    mc_run_deterministic(0);
    mc_parent_state = mc_current_state;
    std::int32_t slot = 0;
    mc_state_table.StoreIfNew(mc_current_state.data(), mc_parent_state.data(), mc_variable_count, 0, 0, slot);
    mc_initial_state = slot;
    mc_record_goal_states(slot);
    return slot;
}

// Expects both vectors to hold s and leaves them so, as store_successor restores the vector after
// each move. Returns how many slots were appended to the list.
std::int32_t mc_successors(std::int32_t s, std::vector<std::int32_t>& list) {
    const std::int32_t n = mc_enabled_threads();
    // The copy is needed because the deterministic runs below call mc_enabled_threads and
    // overwrite mc_enabled.
    move_threads.assign(mc_enabled.begin() + 1, mc_enabled.begin() + 1 + n);
    std::int32_t appended = 0;
    for (const std::int32_t t : move_threads) {
        const std::int32_t pc = mc_current_state[t];
        const McCommand* c = mc_commands[pc];
        if (mc_is_choice(t) == 0) {
            // A step that would change nothing does not count as passing its line.
            if (!changes_nothing(c)) pass_goal_line(pc);
            mc_execute_command(t);
            mc_run_deterministic(pc);
            appended += store_successor(s, t, list);
        } else if (c->kind == MC_JMP) {
            pass_goal_line(pc);
            mc_current_state[t] = c->line;
            mc_run_deterministic(pc);
            // For thread 3 the taken jump gets label 13 and the fall-through 23, the same choices
            // 1 and 2 that mc_apply_choice accepts.
            appended += store_successor(s, t + 10, list);
            pass_goal_line(pc);
            mc_current_state[t] = pc + 1;
            mc_run_deterministic(pc);
            appended += store_successor(s, t + 20, list);
        } else {
            mc_collect_choice_values(c->value, choice_values);
            for (std::size_t i = 0; i < choice_values.size(); ++i) {
                pass_goal_line(pc);
                make_assignment_choice(t, c, choice_values[i]);
                mc_run_deterministic(pc);
                // The third value of thread 2 gets label 32: choices count from 1, while i counts
                // from 0.
                appended += store_successor(s, 10 * static_cast<std::int32_t>(i + 1) + t, list);
            }
        }
    }
    return appended;
}


// Explores breadth first. States at depth limit are stored but not expanded, so a limit of 0
// leaves just the initial state.
void mc_explore(std::int32_t limit) {
    const std::int32_t s0 = mc_store_initial_state();
    std::deque<std::pair<std::int32_t, std::int32_t>> queue;
    queue.emplace_back(s0, 0);
    std::vector<std::int32_t> list;
    std::int32_t prev = -1;
    while (!queue.empty()) {
        const auto [s, d] = queue.front();
        queue.pop_front();
        if (d >= limit) continue;
        // The vectors still hold the state expanded last, as skipped states do not touch them or
        // prev. The first state needs no move, because mc_store_initial_state left it in place.
        if (prev >= 0) mc_move_to_state(prev, s);
        prev = s;
        list.clear();
        mc_successors(s, list);
        for (const std::int32_t slot : list) queue.emplace_back(slot, d + 1);
    }
}

/* ---- Walking the parent tree ---- */

std::int32_t mc_state_depth(std::int32_t s) { return mc_state_table.Depth(s); }

// A state counts as its own ancestor. The climb ends with 0 at the root, at slot 0 or at an unused
// slot.
std::int32_t mc_is_ancestor(std::int32_t a, std::int32_t b) {
    for (;; b = mc_state_table.Parent(b)) {
        if (a == b) return 1;
        if (b == 0 || !mc_state_table.Used(b) || mc_state_table.Parent(b) == 0) return 0;
    }
}

// mc_current_state must hold from on entry; otherwise the xor changes give a vector that belongs
// to no state. The parent vector follows, ready for mc_successors.
void mc_move_to_state(std::int32_t from, std::int32_t to) {
    mc_state_table.Walk(from, to, mc_current_state.data());
    std::memcpy(mc_parent_state.data(), mc_current_state.data(), mc_current_state.size() * sizeof(std::int32_t));
}

/* ---- Variants on full copies ---- */

void mc_run_deterministic_full(std::int32_t step) {
    // Here unknown jumps are the only choices. A conditional assignment with an unknown condition
    // does not stop the run but is executed with the value mc_evaluate gives.
    run_single_thread(step, [](std::int32_t, const McCommand* c) {
        return c->kind == MC_JMP && condition_value(c) == MC_TOPINT;
    });
}

std::int32_t mc_store_initial_copy() {
    setup_vectors();
    mc_run_deterministic_full(0);
    std::int32_t slot = 0;
    mc_copy_state_table.StoreCopyIfNew(mc_current_state.data(), static_cast<std::int32_t>(mc_current_state.size()), 0,
                                       0, slot);
    return slot;
}

// Loads s from its full copy, so the current vector may hold anything on entry. It is not restored
// after the last move.
std::int32_t mc_successors_copies(std::int32_t s, std::vector<std::int32_t>& list) {
    const auto length = static_cast<std::int32_t>(mc_current_state.size());
    const auto restore = [s]() { mc_current_state = mc_copy_state_table.entries[s].copy; };
    const auto store = [&](std::int32_t label) {
        std::int32_t slot = 0;
        if (mc_copy_state_table.StoreCopyIfNew(mc_current_state.data(), length, s, label, slot)) {
            list.push_back(slot);
            return 1;
        }
        return 0;
    };
    restore();
    const std::int32_t n = mc_enabled_threads();
    // Copied for the same reason as in mc_successors: the runs rewrite mc_enabled.
    const std::vector<std::int32_t> threads(mc_enabled.begin() + 1, mc_enabled.begin() + 1 + n);
    std::int32_t appended = 0;
    for (const std::int32_t t : threads) {
        restore();
        const std::int32_t pc = mc_current_state[t];
        const McCommand* c = mc_commands[pc];
        if (c->kind == MC_JMP && condition_value(c) == MC_TOPINT) {
            mc_current_state[t] = c->line;
            mc_run_deterministic_full(pc);
            appended += store(10 + t);
            restore();
            mc_current_state[t] = pc + 1;
            mc_run_deterministic_full(pc);
            appended += store(20 + t);
        } else {
            mc_execute_command(t);
            mc_run_deterministic_full(pc);
            appended += store(t);
        }
    }
    return appended;
}

namespace {

// Needs no walk between states, since mc_successors_copies loads the full copy. Without a limit
// the loop ends only when no move gives a new state.
void explore_copies(std::int32_t limit, bool limited) {
    const std::int32_t s0 = mc_store_initial_copy();
    std::deque<std::pair<std::int32_t, std::int32_t>> queue;
    queue.emplace_back(s0, 0);
    std::vector<std::int32_t> list;
    while (!queue.empty()) {
        const auto [s, d] = queue.front();
        queue.pop_front();
        if (limited && d >= limit) continue;
        list.clear();
        mc_successors_copies(s, list);
        for (const std::int32_t slot : list) queue.emplace_back(slot, d + 1);
    }
}

}  // namespace

void mc_explore_copies(std::int32_t limit) { explore_copies(limit, true); }
void mc_explore_unlimited() { explore_copies(0, false); }

/* ---- Replay ---- */

std::int32_t mc_stays(std::int32_t t) {
    const McCommand* c = command_of(t);
    return c != nullptr && changes_nothing(c) ? 1 : 0;
}

std::int32_t mc_is_back_jump(std::int32_t t) {
    const McCommand* c = command_of(t);
    return c != nullptr && is_back_jump(c, mc_current_state[t]) ? 1 : 0;
}

// Performs the choice alone, without the deterministic run that follows it in mc_successors. A
// number out of range changes nothing; for a jump, 1 takes it and 2 falls through.
void mc_apply_choice(std::int32_t t, std::int32_t k) {
    const McCommand* c = command_of(t);
    if (c == nullptr) return;
    if (c->kind == MC_ASS && c->value != nullptr && smi_expr_type_get(c->value) == SMI_EXPR_ITE) {
        // Choice k is the k-th of the ascending leaf values, as the successors number them.
        mc_collect_choice_values(c->value, choice_values);
        if (k < 1 || k > static_cast<std::int32_t>(choice_values.size())) return;
        make_assignment_choice(t, c, choice_values[k - 1]);
    } else if (c->kind == MC_JMP && c->target != nullptr && mc_evaluate(c->target) == MC_TOPINT) {
        if (k == 1) mc_current_state[t] = c->line;
        if (k == 2) mc_current_state[t] += 1;
    }
}

/* ---- Set-valued functions without a caller ---- */

namespace {

std::set<std::int32_t> shared_values;

// The result lives in one shared set, so the reference holds only until the next call. A caller
// that needs two sets at once must copy the first.
const std::set<std::int32_t>& values_of(const SmiExpr* e) {
    shared_values.clear();
    mc_evaluate_set(e, shared_values);
    return shared_values;
}

}  // namespace

std::int32_t mc_is_return_variable(std::int32_t n) {
    return n >= 0 && n < static_cast<std::int32_t>(mc_return_variable_marks.size()) ? mc_return_variable_marks[n] : 0;
}

// For a WAIT it is enough that 1 is among the possible values. The range test depends on the
// numeric order of the command kinds from MC_ASS to MC_SKIP.
std::int32_t mc_wait_may_pass(std::int32_t t) {
    const McCommand* c = command_of(t);
    if (c == nullptr || c->kind < MC_ASS || c->kind > MC_SKIP) return 0;
    if (c->kind == MC_WAIT && c->target != nullptr && values_of(c->target).count(1) == 0) return 0;
    return 1;
}

std::int32_t mc_is_topint(const SmiExpr* e) {
    return e != nullptr && smi_expr_type_get(e) == SMI_EXPR_IDENTIFIER && mc_data_word(e) == MC_TOPINT ? 1 : 0;
}

// Returns 0 only for a backward jump with 1 among its condition's values. An unknown value does
// not count here; mc_run_deterministic_sets tests for it separately.
std::int32_t mc_backjump_not_taken(std::int32_t t) {
    const McCommand* c = command_of(t);
    if (c != nullptr && c->kind == MC_JMP && c->line < mc_current_state[t] &&
        (c->target == nullptr || values_of(c->target).count(1) != 0)) {
        return 0;
    }
    return 1;
}

std::int32_t mc_is_single_valued(std::int32_t t) {
    const McCommand* c = command_of(t);
    if (c == nullptr) return 1;
    if (c->kind == MC_JMP && c->target != nullptr) {
        const std::set<std::int32_t>& v = values_of(c->target);
        // A jump whose only value is unknown is not single-valued, because it can go either way.
        return v.size() > 1 || (v.size() == 1 && *v.begin() == MC_TOPINT) ? 0 : 1;
    }
    if (c->kind == MC_WAIT && c->target != nullptr && values_of(c->target).size() > 1) return 0;
    const McCommand* chain = c->kind == MC_ASS ? c : (c->kind == MC_WAIT ? c->next : nullptr);
    for (const McCommand* r = chain; r != nullptr; r = r->next) {
        if (values_of(r->value).size() > 1) return 0;
    }
    return 1;
}

std::int32_t mc_jump_unknown(std::int32_t t) {
    const McCommand* c = command_of(t);
    return c != nullptr && c->kind == MC_JMP && c->target != nullptr && mc_evaluate(c->target) == MC_TOPINT ? 1 : 0;
}

void mc_execute_command_sets(std::int32_t t) {
    const McCommand* c = command_of(t);
    if (c == nullptr) return;
    const std::int32_t pc = mc_current_state[t];
    // Reduces a value set to its least member, or 0 when it is empty. The result is returned by
    // value, so the shared set may be reused by the next assignment of the chain.
    const auto smallest = [](const SmiExpr* e) {
        const std::set<std::int32_t>& v = values_of(e);
        return v.empty() ? 0 : *v.begin();
    };
    switch (c->kind) {
    case MC_ASS:
        for (const McCommand* r = c; r != nullptr; r = r->next) assign(*r, smallest(r->value));
        mc_current_state[t] = pc + 1;
        return;
    case MC_WAIT:
        if (c->target != nullptr && values_of(c->target).count(1) == 0) return;
        for (const McCommand* r = c->next; r != nullptr; r = r->next) {
            mc_current_state[target_slot(r->var)] = smallest(r->value);
        }
        mc_current_state[t] = pc + 1;
        return;
    case MC_JMP:
        // Falls through whenever 1 is not among the values, also for an unknown condition;
        // mc_run_deterministic_sets stops before such a jump.
        mc_current_state[t] = c->target == nullptr || values_of(c->target).count(1) != 0 ? c->line : pc + 1;
        return;
    default: mc_current_state[t] = pc + 1; return;
    }
}

void mc_run_deterministic_sets() {
    while (mc_enabled_threads() == 1) {
        const std::int32_t t = mc_enabled[1];
        const McCommand* c = command_of(t);
        if (mc_is_single_valued(t) == 0 || mc_backjump_not_taken(t) == 0 || mc_wait_may_pass(t) == 0) return;
        if (c->kind == MC_JMP && c->target != nullptr && values_of(c->target).count(MC_TOPINT) != 0) return;
        const std::int32_t pc = mc_current_state[t];
        mc_execute_command_sets(t);
        if (mc_current_state[t] == pc) return;  // the thread cannot move
    }
}

// Appends the successor vectors of one step of thread t and leaves the current vector as it was. A
// jump gives two vectors when its condition is unknown or may be both 0 and 1.
void mc_thread_successors_sets(std::int32_t t, std::vector<std::vector<std::int32_t>>& list) {
    const McCommand* c = command_of(t);
    if (c == nullptr) return;
    const std::vector<std::int32_t> start = mc_current_state;
    const std::int32_t pc = start[t];
    if (c->kind == MC_JMP) {
        const std::set<std::int32_t> v = c->target == nullptr ? std::set<std::int32_t>{1} : values_of(c->target);
        if (v.count(1) != 0 || v.count(MC_TOPINT) != 0) {
            list.push_back(start);
            list.back()[t] = c->line;
        }
        if (v.count(0) != 0 || v.count(MC_TOPINT) != 0) {
            list.push_back(start);
            list.back()[t] = pc + 1;
        }
        return;
    }
    if (c->kind != MC_ASS) {
        mc_execute_command_sets(t);
        list.push_back(mc_current_state);
        mc_current_state = start;
        return;
    }
    // The cross product of the value sets of the chain's assignments.
    std::vector<std::pair<std::int32_t, std::vector<std::int32_t>>> choices;
    for (const McCommand* r = c; r != nullptr; r = r->next) {
        const std::set<std::int32_t>& v = values_of(r->value);
        // The values are copied out because the next call of values_of overwrites the shared set.
        choices.emplace_back(target_slot(r->var), std::vector<std::int32_t>(v.begin(), v.end()));
        if (choices.back().second.empty()) choices.back().second.push_back(0);
    }
    // One position per assignment, counted like an odometer whose first digit turns fastest. Two
    // assignments with the values {1, 2} and {5, 6} give (1,5), (2,5), (1,6), (2,6).
    std::vector<std::size_t> at(choices.size(), 0);
    for (;;) {
        std::vector<std::int32_t> next = start;
        // If a chain assigns the same variable twice, the later assignment wins, as in sequential
        // execution.
        for (std::size_t i = 0; i < choices.size(); ++i) next[choices[i].first] = choices[i].second[at[i]];
        next[t] = pc + 1;
        list.push_back(std::move(next));
        std::size_t i = 0;
        while (i < choices.size() && ++at[i] == choices[i].second.size()) at[i++] = 0;
        // A carry out of the last position means that every combination was produced.
        if (i == choices.size()) break;
    }
}

// Appends the taken branch first, then the fall-through, and leaves the current vector alone. For
// anything but a jump with an unknown condition nothing is appended.
void mc_split_unknown_jump(std::int32_t t, std::vector<std::vector<std::int32_t>>& pending) {
    const McCommand* c = command_of(t);
    if (c == nullptr || c->kind != MC_JMP || c->target == nullptr || mc_evaluate(c->target) != MC_TOPINT) return;
    pending.push_back(mc_current_state);
    pending.back()[t] = c->line;
    pending.push_back(mc_current_state);
    pending.back()[t] += 1;
}
