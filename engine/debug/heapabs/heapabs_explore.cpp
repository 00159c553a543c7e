// The state-space exploration of a heap-abstraction run.
#include "heapabs_explore.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <utility>

#include <sys/mman.h>

#include "heapabs_model.h"
#include "lookup2_hash.h"

namespace {

// Explores the states of a compiled heap-abstraction model by stepping its processes from an
// initial vector and storing each new result until no state is left or a limit stops it. A state
// is a vector of 32-bit words cut into components. Each distinct component value is stored once,
// and a state is stored as the tuple of its components' slots; the slot of that tuple is the
// state's id. Explorer holds the tables, the links between states and the step rules, and one
// global instance serves the functions at the end. Its constructor reads these limits, so they
// must be set before a store is made.
HeapExploreLimits g_limits;

// Word-by-word equality; the values are a few words long, shorter than a call to memcmp pays for.
inline bool same_words(const std::uint32_t* a, const std::uint32_t* b, std::size_t n) {
    for (std::size_t k = 0; k < n; ++k) {
        if (a[k] != b[k]) return false;
    }
    return true;
}

// Fixed-width entries appended in blocks of 4096; an entry never moves.
class Pool {
public:
    // The stride is at least 1 so that entries of width 0, as for a model without components,
    // still take up a place of their own.
    explicit Pool(std::uint32_t width) : width_(width), stride_(std::max<std::uint32_t>(width, 1)) {}

    std::uint32_t size() const { return size_; }
    std::uint32_t width() const { return width_; }
    // i must be below size(). Entry 5000 lies in block 5000 >> 12 = 1 at place 5000 & 4095 = 904.
    const std::uint32_t* At(std::uint32_t i) const { return blocks_[i >> kShift].get() + (i & kMask) * stride_; }

    // The new entry is not initialised; the caller must write all its words. When blocks_ grows
    // only the block pointers move, so addresses given out earlier stay valid.
    std::uint32_t* Append() {
        if ((size_ >> kShift) == blocks_.size()) {
            blocks_.push_back(std::make_unique_for_overwrite<std::uint32_t[]>(std::size_t{stride_} << kShift));
        }
        std::uint32_t* entry = blocks_[size_ >> kShift].get() + (size_ & kMask) * stride_;
        ++size_;
        return entry;
    }

    // Counts whole blocks, including the part of the last one not yet used.
    std::int64_t Bytes() const {
        return static_cast<std::int64_t>(blocks_.size()) * (std::int64_t{stride_} << kShift) * 4;
    }

private:
    static constexpr std::uint32_t kShift = 12;
    static constexpr std::uint32_t kMask = (1u << kShift) - 1;
    std::uint32_t width_;
    std::uint32_t stride_;
    std::uint32_t size_ = 0;
    std::vector<std::unique_ptr<std::uint32_t[]>> blocks_;
};

// A zeroed array of words straight from the kernel: memory is spent only on the stretches
// touched. The slots of a table are touched at random, one page fault per 4 KB page would cost
// more than the lookups, and a page read first and written later faults twice (the shared zero
// page, then its copy). So the first touch of a stretch of 64 KB maps the whole stretch for
// writing in one call; one bit per stretch tells which were touched. (Huge pages would map more
// at once, but the kernel may stall for hundreds of milliseconds compacting memory to find them.)
class ZeroedWords {
public:
    // At least one word is mapped, because mmap refuses a length of 0. The bit array is rounded up
    // so that a partly filled last stretch has its bit: 4 bytes give (0 + 64) / 64 = 1 word of
    // bits.
    explicit ZeroedWords(std::size_t count)
        : bytes_(std::max<std::size_t>(count, 1) * sizeof(std::uint32_t)),
          touched_((bytes_ / kStretchBytes + 64) / 64, 0) {
        void* p = ::mmap(nullptr, bytes_, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        words_ = static_cast<std::uint32_t*>(p);
    }
    ~ZeroedWords() {
        if (words_ != nullptr) ::munmap(words_, bytes_);
    }
    // The source gives up its pointer, so its destructor does not unmap the words. Table relies on
    // this when the vector of component tables grows and moves its elements.
    ZeroedWords(ZeroedWords&& o) noexcept
        : words_(std::exchange(o.words_, nullptr)), bytes_(o.bytes_), touched_(std::move(o.touched_)) {}
    ZeroedWords& operator=(ZeroedWords&&) = delete;

    // The word at i, its stretch mapped for writing when first touched.
    std::uint32_t* At(std::size_t i) {
        // A stretch holds 65536 / 4 = 16384 words, so word 20000 lies in stretch 1 and uses bit 1
        // of the first entry of touched_.
        const std::size_t stretch = i / (kStretchBytes / sizeof(std::uint32_t));
        std::uint64_t& bits = touched_[stretch / 64];
        const std::uint64_t bit = std::uint64_t{1} << (stretch % 64);
        if ((bits & bit) == 0) {
            bits |= bit;
            Map(stretch, i);
        }
        return words_ + i;
    }
    // The word at i for reading only; a stretch never touched reads as 0 without being mapped.
    std::uint32_t Read(std::size_t i) const {
        const std::size_t stretch = i / (kStretchBytes / sizeof(std::uint32_t));
        return (touched_[stretch / 64] >> (stretch % 64) & 1) != 0 ? words_[i] : 0;
    }

private:
    static constexpr std::size_t kStretchBytes = 64 * 1024;

    void Map(std::size_t stretch, std::size_t i) {
        char* start = reinterpret_cast<char*>(words_) + stretch * kStretchBytes;
        // The last stretch may be shorter than 64 KB, and the call must not reach past the
        // mapping.
        const std::size_t length = std::min(kStretchBytes, bytes_ - stretch * kStretchBytes);
        // A kernel without the call: the word's page is mapped by a write.
        if (::madvise(start, length, MADV_POPULATE_WRITE) != 0) *static_cast<volatile std::uint32_t*>(words_ + i) = 0;
    }

    std::uint32_t* words_ = nullptr;
    std::size_t bytes_;
    std::vector<std::uint64_t> touched_;
};

// Open addressing over a zeroed slot array. A used slot holds the top 8 bits of the value's hash
// and the value's position in the pool plus 1, so most probes that miss need no comparison.
class Table {
public:
    // A slot has 24 bits for the position plus 1, which bounds how many values a table can hold.
    static constexpr std::uint32_t kIdMask = 0xffffff;

    // slot_count must not be 0, since Find divides by it. The table never grows or moves a value
    // to another slot, so a slot number stays valid as an id as long as the table lives.
    Table(std::uint32_t slot_count, std::uint32_t width) : slots_(slot_count), slot_count_(slot_count), pool_(width) {}

    // The slot of the value, storing it when absent (*fresh tells); -1 when absent and no slot is
    // free.
    std::int64_t Find(const std::uint32_t* value, bool* fresh) {
        const std::uint32_t width = pool_.width();
        const std::uint32_t hash = lookup2_words(value, width, 0);
        const std::uint32_t tag = hash & 0xff000000u;
        std::uint32_t s = hash % slot_count_;
        // Linear probing from the hash's slot, with at most one visit to each slot, so a full
        // table ends the search instead of looping.
        for (std::uint32_t n = 0; n < slot_count_; ++n) {
            std::uint32_t* slot = slots_.At(s);
            const std::uint32_t word = *slot;
            // Nothing is ever removed, so the first free slot proves the value absent. A used slot
            // cannot read as 0 because the position is stored plus 1.
            if (word == 0) {
                // After Append the pool's size is the new position plus 1, just what the slot
                // stores beside the tag.
                std::uint32_t* stored = pool_.Append();
                std::memcpy(stored, value, std::size_t{width} * 4);
                *slot = tag | pool_.size();
                *fresh = true;
                return s;
            }
            // The tag is compared first; the words decide, since different values can share the
            // top 8 bits.
            if ((word & ~kIdMask) == tag && same_words(pool_.At((word & kIdMask) - 1), value, width)) {
                *fresh = false;
                return s;
            }
            if (++s == slot_count_) s = 0;
        }
        return -1;
    }

    // The stored value of a used slot; null for a free slot or one out of range.
    const std::uint32_t* Value(std::int64_t slot) const {
        // Ids come from callers, so a number outside the table is answered with null instead of
        // being read.
        if (slot < 0 || slot >= slot_count_) return nullptr;
        const std::uint32_t word = slots_.Read(static_cast<std::size_t>(slot));
        return word == 0 ? nullptr : pool_.At((word & kIdMask) - 1);
    }
    // The position in the pool of a used slot's value (the order of storing).
    std::uint32_t Position(std::int64_t slot) const { return (slots_.Read(static_cast<std::size_t>(slot)) & kIdMask) - 1; }

    std::uint32_t count() const { return pool_.size(); }
    std::uint32_t slot_count() const { return slot_count_; }
    const Pool& pool() const { return pool_; }

private:
    ZeroedWords slots_;
    std::uint32_t slot_count_;
    Pool pool_;
};

// The three ways a step can end. kBlocked comes only from channel instructions and makes the
// holder of the atomic section give it up; kNoStep, from a halt or a pc outside the program,
// leaves the section held.
enum class Outcome { kNoStep, kStepped, kBlocked };

class Explorer {
public:
    // Keeps raw pointers into the model's program and bindings, so those must stay where they are
    // as long as this object lives. A changed model needs a new store.
    Explorer() : links_(2) {
        const HeapAbsModel& m = heapabs_model();
        program_ = m.compiled_program.data();
        // The smaller of the declared count and the real size, so a pc checked against it cannot
        // read past the program.
        program_count_ = std::min<std::int32_t>(m.compiled_count, static_cast<std::int32_t>(m.compiled_program.size()));
        bindings_ = m.bindings.data();
        binding_count_ = m.bindings.size();
        std::int32_t start = 0;
        // The model gives the end of each component. Ends {2, 5, 6} become starts {0, 2, 5},
        // lengths {2, 3, 1} and a vector of 6 words.
        for (std::int32_t end : m.component_ends) {
            comp_start_.push_back(start);
            comp_len_.push_back(end - start);
            start = end;
        }
        length_ = start;
        // A process needs both a pc word and a counter word, so one that lacks either is left out.
        process_count_ = static_cast<std::int32_t>(std::min(m.pc_words.size(), m.atomic_count_words.size()));
        pc_word_ = m.pc_words;
        count_word_ = m.atomic_count_words;
        atomic_ins_word_ = m.atomic_ins_word;
        entry_slots_ = m.entry_slots;
        // Keeps a table at 1 slot or more, as the hash is taken modulo the count, and small enough
        // for every position plus 1 to fit into 24 bits.
        const auto clamp = [](std::int64_t n) {
            return static_cast<std::uint32_t>(std::clamp<std::int64_t>(n, 1, Table::kIdMask - 1));
        };
        for (std::size_t c = 0; c < comp_start_.size(); ++c) {
            components_.emplace_back(clamp(g_limits.component_slots), static_cast<std::uint32_t>(comp_len_[c]));
        }
        states_ = std::make_unique<Table>(clamp(g_limits.state_slots), static_cast<std::uint32_t>(comp_start_.size()));
        current_.assign(static_cast<std::size_t>(length_), 0);
        scratch_.assign(static_cast<std::size_t>(length_), 0);
        tuple_.assign(comp_start_.size(), 0);
        current_tuple_.assign(comp_start_.size(), 0);
    }

    std::int32_t length() const { return length_; }
    HeapExploreResults& results() { return results_; }
    bool stopped() const { return stop_ != HeapStopReason::kNotRun; }

    // All words are 0 except the pcs, which start at the entry slots; a process without an entry
    // slot starts at 0. The state gets no link, and storing it again returns the same id.
    std::int32_t StoreInitial() {
        std::fill(scratch_.begin(), scratch_.end(), 0);
        for (std::int32_t p = 0; p < process_count_; ++p) {
            if (static_cast<std::size_t>(p) < entry_slots_.size()) scratch_[Word(pc_word_[p])] = entry_slots_[p];
        }
        std::int32_t id = -1;
        if (Store(-1, scratch_.data(), &id) < 0) return -1;
        results_.initial_state = id;
        return id;
    }

    // Returns 1 for a new state, 0 for a known one and -1 once the exploration has stopped or a
    // table is full. The id is written only when the result is not -1. The vector must have
    // length() words.
    int Store(std::int32_t predecessor, const std::int32_t* vector, std::int32_t* id) {
        if (stopped()) return -1;
        const auto* words = reinterpret_cast<const std::uint32_t*>(vector);
        // Shared by all the lookups below; only the last one, in the state table, decides the
        // result.
        bool fresh = false;
        const auto* current = reinterpret_cast<const std::uint32_t*>(current_.data());
        for (std::size_t c = 0; c < components_.size(); ++c) {
            const std::size_t start = Word(comp_start_[c]);
            // Most of a successor is its expanded state's: such a component keeps its number.
            if (has_current_ && same_words(words + start, current + start, Word(comp_len_[c]))) {
                // Safe because current_ and current_tuple_ are loaded together and always describe
                // the same state.
                tuple_[c] = current_tuple_[c];
                continue;
            }
            const std::int64_t slot = components_[c].Find(words + start, &fresh);
            if (slot < 0) return Full(HeapStopReason::kComponentTableFull);
            tuple_[c] = static_cast<std::uint32_t>(slot);
        }
        const std::int64_t slot = states_->Find(tuple_.data(), &fresh);
        if (slot < 0) return Full(HeapStopReason::kStateTableFull);
        *id = static_cast<std::int32_t>(slot);
        // Links are recorded for known states as well, so every way into a state is kept, and two
        // steps leading from one state to the same successor give two links. The successor is
        // noted by its position, which is dense and can index an array, and the predecessor by its
        // id.
        if (predecessor != -1) {
            std::uint32_t* link = links_.Append();
            link[0] = states_->Position(slot);
            link[1] = static_cast<std::uint32_t>(predecessor);
            index_built_ = false;
        }
        return fresh ? 1 : 0;
    }

    // An id without a state returns false and leaves both outputs untouched.
    bool Load(std::int32_t* vector, std::int32_t id, std::uint32_t* tuple_out) const {
        const std::uint32_t* tuple = states_->Value(id);
        if (tuple == nullptr) return false;
        for (std::size_t c = 0; c < components_.size(); ++c) {
            const std::uint32_t* value = components_[c].Value(tuple[c]);
            std::memcpy(vector + comp_start_[c], value, Word(comp_len_[c]) * 4);
            if (tuple_out != nullptr) tuple_out[c] = tuple[c];
        }
        return true;
    }

    // Appends only ids of states not met before; duplicates get their link in Store but are not
    // listed. An unknown id adds nothing.
    void Successors(std::int32_t id, std::vector<std::int32_t>& new_ids) {
        if (!Load(current_.data(), id, current_tuple_.data())) return;
        has_current_ = true;
        Generate(current_.data(), [this, id, &new_ids](const std::int32_t* vector) {
            std::int32_t next = -1;
            if (Store(id, vector, &next) == 1) new_ids.push_back(next);
        });
    }

    // Hands emit each successor vector, process by process in number order. The pointer leads into
    // a working buffer that later results overwrite, so emit must store or copy the words at once.
    template <class Emit>
    void Generate(const std::int32_t* cur, Emit&& emit) {
        // The word holds 0 when no process is in an atomic section, otherwise the process number
        // plus 1. With an owner only that process may step, so one that has halted inside its
        // section leaves the state without successors.
        const std::int32_t owner = cur[atomic_ins_word_];
        if (owner == 0) {
            for (std::int32_t i = 0; i < process_count_ && !stopped(); ++i) Step(cur, i, false, emit);
            return;
        }
        const std::int32_t holder = owner - 1;
        if (holder < 0 || holder >= process_count_) return;
        if (Step(cur, holder, true, emit) == Outcome::kBlocked) {
            // A holder blocked on a channel gives up the section, keeping its pc and counter.
            std::int32_t* r = Begin(cur);
            r[atomic_ins_word_] = 0;
            emit(static_cast<const std::int32_t*>(r));
        }
    }

    // Truth values come out as 0 or 1. A missing expression counts as 0, so a missing guard is
    // never taken.
    std::int32_t Eval(const std::int32_t* v, const SmiExpr* e) const {
        if (e == nullptr) return 0;
        switch (smi_expr_type_get(e)) {
            case SMI_EXPR_IDENTIFIER: {
                // The additional data is not used as an address here: it carries the number of the
                // binding plus 1, and 0 means that the name is unbound and reads as 0.
                const auto w = reinterpret_cast<std::uintptr_t>(smi_expr_additional_data_get(e));
                if (w == 0 || w > binding_count_) return 0;
                const HeapVarBinding& b = bindings_[w - 1];
                // Bindings other than variables are constants: 1 for kHeapTrue and 0 for the rest.
                if (b.kind != kHeapVariable) return b.kind == kHeapTrue ? 1 : 0;
                return heapabs_read_var(v, b.packed, b.word, b.bit);
            }
            case SMI_EXPR_INTEGER: return smi_expr_val_get(e);
            case SMI_EXPR_NOT: return Eval(v, smi_expr_left_get(e)) == 0 ? 1 : 0;
            case SMI_EXPR_PARENTHESES: return Eval(v, smi_expr_left_get(e));
            case SMI_EXPR_EQU: return Eval(v, smi_expr_left_get(e)) == Eval(v, smi_expr_right_get(e)) ? 1 : 0;
            case SMI_EXPR_NEQ: return Eval(v, smi_expr_left_get(e)) != Eval(v, smi_expr_right_get(e)) ? 1 : 0;
            case SMI_EXPR_AND: {
                const std::int32_t l = Eval(v, smi_expr_left_get(e));
                const std::int32_t r = Eval(v, smi_expr_right_get(e));
                return l != 0 && r != 0 ? 1 : 0;
            }
            case SMI_EXPR_OR: {
                const std::int32_t l = Eval(v, smi_expr_left_get(e));
                const std::int32_t r = Eval(v, smi_expr_right_get(e));
                return l != 0 || r != 0 ? 1 : 0;
            }
            default: return 0;
        }
    }

    // Gives the ids in the order the links were recorded, and the same id more than once when
    // several steps led here. An unknown id gives an empty list.
    void Predecessors(std::int32_t id, std::vector<std::int32_t>& out) {
        out.clear();
        if (states_->Value(id) == nullptr) return;
        BuildIndex();
        const std::uint32_t position = states_->Position(id);
        for (std::uint32_t k = link_offsets_[position]; k < link_offsets_[position + 1]; ++k) {
            out.push_back(link_preds_[k]);
        }
    }

    // The ids in the order of storing, not sorted by number.
    std::vector<std::int32_t> StateIds() {
        BuildIndex();
        return state_ids_;
    }

    // The counts and sizes of what is stored.
    void Refresh() {
        results_.states = states_->count();
        results_.links = links_.size();
        // The sums start again from 0 on each call, so repeated calls do not add up.
        results_.component_values = 0;
        results_.stored_bytes = states_->pool().Bytes() + links_.Bytes();
        // This is the size of the mapped slot array; the memory really spent can be smaller, as
        // untouched stretches are not mapped in.
        results_.slot_bytes = std::int64_t{states_->slot_count()} * 4;
        for (const Table& t : components_) {
            results_.component_values += t.count();
            results_.stored_bytes += t.pool().Bytes();
            results_.slot_bytes += std::int64_t{t.slot_count()} * 4;
        }
    }

    // kComplete is given only when nothing stopped the run, so a caller can tell a full state
    // space from a partial one.
    void Finish() {
        Refresh();
        results_.stop = stopped() ? stop_ : HeapStopReason::kComplete;
    }

private:
    static std::size_t Word(std::int32_t w) { return static_cast<std::size_t>(w); }

    // Once the reason is set Store refuses every further state. The -1 is there for Store to pass
    // on.
    int Full(HeapStopReason reason) {
        stop_ = reason;
        std::fprintf(stderr, "heap abstraction: the %s table is full; the exploration stops with %u states\n",
                     reason == HeapStopReason::kStateTableFull ? "state" : "component", states_->count());
        return -1;
    }

    // Groups the predecessors by successor position with a counting sort. For three states and the
    // links 0 to 1, 0 to 2 and 2 to 1, the counts 0 0 2 1 become the offsets 0 0 2 3, so position
    // 1 owns entries 0 and 1 and position 2 owns entry 2.
    void BuildIndex() {
        if (index_built_) return;
        const std::uint32_t n = states_->count();
        link_offsets_.assign(std::size_t{n} + 1, 0);
        // Counted one place further on, so that the running sum turns each count into the start of
        // the next group.
        for (std::uint32_t k = 0; k < links_.size(); ++k) ++link_offsets_[links_.At(k)[0] + 1];
        for (std::uint32_t p = 0; p < n; ++p) link_offsets_[p + 1] += link_offsets_[p];
        link_preds_.assign(links_.size(), 0);
        // Write positions for the groups; a copy, because the offsets themselves must stay for the
        // queries.
        std::vector<std::uint32_t> fill(link_offsets_.begin(), link_offsets_.end() - 1);
        for (std::uint32_t k = 0; k < links_.size(); ++k) {
            const std::uint32_t* link = links_.At(k);
            link_preds_[fill[link[0]]++] = static_cast<std::int32_t>(link[1]);
        }
        state_ids_.assign(n, -1);
        // Ids are slots, so the whole slot array is walked to turn positions back into ids. Value
        // only reads, which leaves untouched stretches unmapped.
        for (std::uint32_t s = 0; s < states_->slot_count(); ++s) {
            if (states_->Value(s) != nullptr) state_ids_[states_->Position(s)] = static_cast<std::int32_t>(s);
        }
        index_built_ = true;
    }

    // A copy of the vector in the scratch vector.
    std::int32_t* Begin(const std::int32_t* cur) {
        // The vector passed in must not be the scratch vector itself, and the result built before
        // this one is lost.
        std::memcpy(scratch_.data(), cur, Word(length_) * 4);
        return scratch_.data();
    }

    // The counter and owner update of a result of process i's step; false (and the exploration
    // stops) when the counter would pass the largest 32-bit value.
    bool Atomic(std::int32_t* r, std::int32_t i, std::int32_t kind, std::int32_t mark, bool holder) {
        std::int32_t& counter = r[count_word_[i]];
        std::int32_t& owner = r[atomic_ins_word_];
        // Checked before anything changes, as mark 1 adds to the counter in both branches below.
        if (mark == 1 && counter == std::numeric_limits<std::int32_t>::max()) return CounterOverflow(i);
        // Mark 1 enters a section and mark 2 leaves one. The counter holds the nesting depth, and
        // the owner is cleared only when it is back at 0.
        if (holder || kind == SKIP) {
            if (mark == 1) {
                owner = i + 1;
                ++counter;
            } else if (mark == 2) {
                if (counter > 0 || (holder && kind != SKIP)) --counter;
                if (counter == 0) owner = 0;
            }
            return true;
        }
        // Here no section is held, yet the counter can be above 0: the process gave up its section
        // while blocked on a channel. Its next step takes the section back. With counter 2 and
        // owner 0, process 1 receiving without a mark ends with owner 2 and counter still 2.
        if (mark == 1) {
            ++counter;
        } else if (mark == 2 && counter > 0) {
            --counter;
        }
        if (kind == RECEIVEVAR || kind == RECEIVEVAL) {
            owner = counter > 0 ? i + 1 : 0;
        } else if (counter > 0) {
            owner = i + 1;
        }
        return true;
    }

    // A rendezvous sender's counter follows its own mark; false as for Atomic.
    bool SenderCounter(std::int32_t* r, std::int32_t j, std::int32_t mark, bool holder) {
        // Only the counter changes here; who owns the section afterwards is settled by the
        // receiver's own update.
        std::int32_t& counter = r[count_word_[j]];
        if (mark == 1) {
            if (counter == std::numeric_limits<std::int32_t>::max()) return CounterOverflow(j);
            ++counter;
        } else if (mark == 2 && (holder || counter > 0)) {
            --counter;
        }
        return true;
    }

    // Reports the first overflow only and always returns false, so the callers can return it
    // directly and the result is not emitted.
    bool CounterOverflow(std::int32_t process) {
        if (!stopped()) {
            stop_ = results_.stop = HeapStopReason::kAtomicCountOverflow;
            const auto& names = heapabs_model().process_names;
            const std::string name =
                static_cast<std::size_t>(process) < names.size() ? names[static_cast<std::size_t>(process)] : std::to_string(process);
            std::fprintf(stderr,
                         "heap abstraction: the atomic counter of %s would pass 2147483647; the exploration stops with "
                         "%u states\n",
                         name.c_str(), states_->count());
        }
        return false;
    }

    // A pc outside the program gives null, which Step treats as a process that cannot move.
    const HeapCompiledInstruction* At(const std::int32_t* cur, std::int32_t process) const {
        const std::int32_t pc = cur[pc_word_[process]];
        return pc >= 0 && pc < program_count_ ? &program_[pc] : nullptr;
    }

    // Emits every result of the instruction at process i's pc. The current vector is only read;
    // each result is built in a copy.
    template <class Emit>
    Outcome Step(const std::int32_t* cur, std::int32_t i, bool holder, Emit& emit) {
        const HeapCompiledInstruction* ins = At(cur, i);
        if (ins == nullptr) return Outcome::kNoStep;
        const std::int32_t pc = cur[pc_word_[i]];
        const std::int32_t pcw = pc_word_[i];
        const std::int32_t* ops = ins->operands.data();
        // The atomic update comes last, and a result whose counter would overflow is dropped here.
        auto done = [&](std::int32_t* r) {
            if (Atomic(r, i, ins->kind, ins->atomic_mark, holder)) emit(static_cast<const std::int32_t*>(r));
        };
        switch (ins->kind) {
            case SKIP: {
                std::int32_t* r = Begin(cur);
                r[pcw] = pc + 1;
                done(r);
                return Outcome::kStepped;
            }
            case JMP: {
                bool any = false;
                // Each alternative with a nonzero guard gives a successor of its own. The numbers
                // are distances from the pc: at pc 7 a distance of -3 leads to 4.
                for (std::int32_t k = 0; k < ins->count; ++k) {
                    if (Eval(cur, ins->guards[k]) == 0) continue;
                    std::int32_t* r = Begin(cur);
                    r[pcw] = pc + ins->numbers[k];
                    done(r);
                    any = true;
                }
                // With no open guard the process goes on to the next instruction, so a jump never
                // blocks.
                if (!any) {
                    std::int32_t* r = Begin(cur);
                    r[pcw] = pc + 1;
                    done(r);
                }
                return Outcome::kStepped;
            }
            case ASSIGN:
            case PARASSIGN: return Assign(cur, i, *ins, holder, emit);
            case SENDVAR:
            case SENDVAL: {
                const std::int32_t capacity = ins->count;
                // Without a buffer the sender cannot move alone; the receiver's step moves both. A
                // holder waiting here first gives up the section, which lets the receiver run.
                if (capacity <= 0 || ops[0] == kHeapNoVar) return Outcome::kBlocked;
                const std::int32_t w = ops[1];
                const std::int32_t length = cur[w];
                // A full channel blocks the sender. The same test keeps a length outside the
                // channel from being used as an index.
                if (length < 0 || length >= capacity) return Outcome::kBlocked;
                const std::int32_t value = ins->kind == SENDVAR ? heapabs_read_var(cur, ops[3], ops[4], ops[5]) : ops[3];
                std::int32_t* r = Begin(cur);
                // The word at w holds the number of messages and the messages follow, oldest
                // first. With 2 messages the new one goes to w + 3.
                r[w + 1 + length] = value;
                r[w] = length + 1;
                r[pcw] = pc + 1;
                done(r);
                return Outcome::kStepped;
            }
            case RECEIVEVAR:
            case RECEIVEVAL: {
                const std::int32_t capacity = ins->count;
                if (capacity > 0 && ops[0] != kHeapNoVar) {
                    const std::int32_t w = ops[1];
                    const std::int32_t length = cur[w];
                    if (length <= 0) return Outcome::kBlocked;
                    const std::int32_t message = cur[w + 1];
                    // Only the oldest message is looked at; a different value there blocks the
                    // receiver even if a later one would match.
                    if (ins->kind == RECEIVEVAL && message != ops[3]) return Outcome::kBlocked;
                    std::int32_t* r = Begin(cur);
                    // The messages move down by one, and memmove is needed because the ranges
                    // overlap. With capacity 3, the words 2 a b 0 become 1 b 0 0.
                    std::memmove(r + w + 1, r + w + 2, Word(capacity - 1) * 4);
                    // Clearing the freed place keeps equal channel contents equal word for word; a
                    // leftover value would make them count as different states.
                    r[w + capacity] = 0;
                    r[w] = length - 1;
                    if (ins->kind == RECEIVEVAR) heapabs_write_var(r, ops[3], ops[4], ops[5], message);
                    r[pcw] = pc + 1;
                    done(r);
                    return Outcome::kStepped;
                }
                // Rendezvous: one result per process sending on the same channel.
                const std::int32_t channel = ins->numbers[0];
                bool any = false;
                for (std::int32_t j = 0; j < process_count_ && channel >= 0; ++j) {
                    if (j == i) continue;
                    const HeapCompiledInstruction* send = At(cur, j);
                    if (send == nullptr || (send->kind != SENDVAR && send->kind != SENDVAL) ||
                        send->numbers[0] != channel) {
                        continue;
                    }
                    const std::int32_t* sops = send->operands.data();
                    const std::int32_t value =
                        send->kind == SENDVAR ? heapabs_read_var(cur, sops[3], sops[4], sops[5]) : sops[3];
                    if (ins->kind == RECEIVEVAL && value != ops[3]) continue;
                    std::int32_t* r = Begin(cur);
                    r[pcw] = pc + 1;
                    // Both processes advance in one result, so no state exists in which only one
                    // side has taken part.
                    r[pc_word_[j]] = cur[pc_word_[j]] + 1;
                    if (ins->kind == RECEIVEVAR) heapabs_write_var(r, ops[3], ops[4], ops[5], value);
                    // The sender's counter is settled before the receiver's update, and nothing is
                    // emitted if either would overflow.
                    if (SenderCounter(r, j, send->atomic_mark, holder)) done(r);
                    any = true;
                }
                return any ? Outcome::kStepped : Outcome::kBlocked;
            }
            default: return Outcome::kNoStep;  // HALT
        }
    }

    // Each assigned variable in turn: every alternative whose guard is exactly 1 in the current
    // state writes its value into a copy of every candidate so far.
    template <class Emit>
    Outcome Assign(const std::int32_t* cur, std::int32_t i, const HeapCompiledInstruction& ins, bool holder,
                   Emit& emit) {
        const std::size_t len = Word(length_);
        // The buffers are reused from step to step, so only the first count * len words are
        // meaningful.
        Reserve(candidates_, len);
        std::memcpy(candidates_.data(), cur, len * 4);
        // Set once in the first candidate; every later candidate is copied from it and inherits
        // the new pc.
        candidates_[Word(pc_word_[i])] = cur[pc_word_[i]] + 1;
        std::size_t count = 1;
        for (std::int32_t v = 0; v < ins.count; ++v) {
            const std::int32_t* op = ins.operands.data() + 3 * v;
            // ends holds running totals over all variables, so the alternatives of variable v run
            // from ends[v - 1] up to ends[v].
            const std::int32_t first = v == 0 ? 0 : ins.ends[Word(v - 1)];
            std::size_t made = 0;
            for (std::int32_t a = first; a < ins.ends[Word(v)]; ++a) {
                // Guards are read from the current state and not from a candidate, so the
                // assignments of one instruction do not see each other's values.
                if (Eval(cur, ins.guards[Word(a)]) != 1) continue;
                // May move the buffer, so the pointer into it is taken only afterwards.
                Reserve(next_, (made + count) * len);
                // Every open alternative multiplies the candidates: two variables with two open
                // alternatives each take the count from 1 to 2 to 4.
                for (std::size_t c = 0; c < count; ++c, ++made) {
                    std::int32_t* r = next_.data() + made * len;
                    std::memcpy(r, candidates_.data() + c * len, len * 4);
                    heapabs_write_var(r, op[0], op[1], op[2], ins.numbers[Word(a)]);
                }
            }
            // A variable with no open alternative keeps its value and the candidates stay as they
            // are.
            if (made > 0) {
                std::swap(candidates_, next_);
                count = made;
            }
        }
        for (std::size_t c = 0; c < count && !stopped(); ++c) {
            std::int32_t* r = candidates_.data() + c * len;
            if (Atomic(r, i, ins.kind, ins.atomic_mark, holder)) emit(static_cast<const std::int32_t*>(r));
        }
        return Outcome::kStepped;
    }

    // Grows at least to double the size and never shrinks, so a long exploration soon stops
    // allocating here.
    static void Reserve(std::vector<std::int32_t>& pool, std::size_t words) {
        if (pool.size() < words) pool.resize(std::max(words, pool.size() * 2));
    }

    const HeapCompiledInstruction* program_ = nullptr;
    std::int32_t program_count_ = 0;
    const HeapVarBinding* bindings_ = nullptr;
    std::size_t binding_count_ = 0;
    std::vector<std::int32_t> comp_start_, comp_len_;
    std::int32_t length_ = 0;
    std::int32_t process_count_ = 0;
    std::vector<std::int32_t> pc_word_, count_word_, entry_slots_;
    std::int32_t atomic_ins_word_ = 0;

    // One table for each component of the vector; the tuples in states_ hold slots of these tables
    // in the same order.
    std::vector<Table> components_;
    std::unique_ptr<Table> states_;
    Pool links_;  // (successor's position in the state pool, predecessor id), in recording order
    HeapStopReason stop_ = HeapStopReason::kNotRun;
    HeapExploreResults results_;

    // current_ is the state expanded last, and scratch_ the buffer in which single results are
    // built.
    std::vector<std::int32_t> current_, scratch_;
    std::vector<std::uint32_t> tuple_, current_tuple_;
    // False until a first state is loaded; before that current_ holds zeros that belong to no
    // stored tuple.
    bool has_current_ = false;
    std::vector<std::int32_t> candidates_, next_;

    bool index_built_ = false;
    std::vector<std::uint32_t> link_offsets_;
    std::vector<std::int32_t> link_preds_;
    std::vector<std::int32_t> state_ids_;
};

std::unique_ptr<Explorer> g_explorer;
const HeapExploreResults kNoResults;

// Makes the store on first use, so the single-step functions below need no set-up call.
Explorer& explorer() {
    if (!g_explorer) heapabs_init_store();
    return *g_explorer;
}

// Starts from a new store each time, so the ids of an earlier run no longer hold. take picks the
// next state and so decides the order of the search. A model with an empty vector stores nothing
// and ends as complete.
template <class Next>
void explore(Next&& take) {
    heapabs_init_store();
    Explorer& e = *g_explorer;
    std::vector<std::int32_t> work;
    std::vector<std::int32_t> found;
    if (e.length() > 0) {
        const std::int32_t initial = e.StoreInitial();
        if (initial >= 0) work.push_back(initial);
    }
    std::size_t head = 0;
    // The stack keeps head at 0 and shrinks the list, while the queue moves head on and keeps the
    // list; this test ends both.
    while (head < work.size() && !e.stopped()) {
        const std::int32_t id = take(work, head);
        found.clear();
        e.Successors(id, found);
        // Only new states are added, so each state is expanded at most once.
        work.insert(work.end(), found.begin(), found.end());
    }
    e.Finish();
}

}  // namespace

// Takes effect with the next store that is made; an existing one keeps its table sizes.
void heapabs_explore_limits_set(const HeapExploreLimits& limits) { g_limits = limits; }

void heapabs_init_store() {
    g_explorer.reset();  // the earlier tables go first
    g_explorer = std::make_unique<Explorer>();
}

void heapabs_explore() {
    // The newest state is taken first, which makes the search depth first.
    explore([](std::vector<std::int32_t>& stack, std::size_t&) {
        const std::int32_t id = stack.back();
        stack.pop_back();
        return id;
    });
}

void heapabs_explore_bfs() {
    explore([](std::vector<std::int32_t>& queue, std::size_t& head) { return queue[head++]; });
}

// Brings the counts up to date on each call. The reference is into the store and ends with it when
// a new store is made.
const HeapExploreResults& heapabs_explore_results() {
    if (!g_explorer) return kNoResults;
    g_explorer->Refresh();
    return g_explorer->results();
}

// Without a store the answer is empty, and none is made for the question.
std::vector<std::int32_t> heapabs_predecessors(std::int32_t state_id) {
    std::vector<std::int32_t> result;
    if (g_explorer) g_explorer->Predecessors(state_id, result);
    return result;
}

std::vector<std::int32_t> heapabs_state_ids() { return g_explorer ? g_explorer->StateIds() : std::vector<std::int32_t>{}; }

std::int32_t heapabs_store_initial_state() { return explorer().StoreInitial(); }

int heapabs_store_state(std::int32_t predecessor, const std::int32_t* vector, std::int32_t* id) {
    return explorer().Store(predecessor, vector, id);
}

// An id that names no state leaves the vector as it was.
void heapabs_load_state(std::int32_t* vector, std::int32_t id) { explorer().Load(vector, id, nullptr); }

void heapabs_successors(std::int32_t id, std::vector<std::int32_t>& new_ids) { explorer().Successors(id, new_ids); }

std::size_t heapabs_vector_length() { return static_cast<std::size_t>(explorer().length()); }

// Stores none of the results. The vector given to emit holds only during that call.
void heapabs_successor_vectors(const std::int32_t* current, HeapEmit emit, void* context) {
    explorer().Generate(current, [emit, context](const std::int32_t* vector) { emit(context, vector); });
}

std::int32_t heapabs_eval(const std::int32_t* vector, const SmiExpr* expr) { return explorer().Eval(vector, expr); }

// Packed variables take one bit of a word and read as 0 or 1; the others fill the whole word. The
// marker for no variable reads as 0.
std::int32_t heapabs_read_var(const std::int32_t* vector, std::int32_t packed, std::int32_t word, std::int32_t bit) {
    if (packed == kHeapNoVar) return 0;
    if (packed != 0) return (static_cast<std::uint32_t>(vector[word]) >> bit) & 1u;
    return vector[word];
}

void heapabs_write_var(std::int32_t* vector, std::int32_t packed, std::int32_t word, std::int32_t bit,
                       std::int32_t value) {
    // A write to no variable is dropped, matching the 0 that a read of it gives.
    if (packed == kHeapNoVar) return;
    if (packed == 0) {
        vector[word] = value;
        return;
    }
    auto w = static_cast<std::uint32_t>(vector[word]);
    // Any nonzero value sets the bit, so writing 5 reads back as 1. The other bits of the word
    // belong to other variables and must stay.
    w = value != 0 ? (w | (1u << bit)) : (w & ~(1u << bit));
    vector[word] = static_cast<std::int32_t>(w);
}
