// Array and address access: the element reads and writes (OOGETARRAYx, OOGETARRAY, OOPUTARRAYx,
// OOPUTARRAY, OOPUTARRAYxEXP), OOGETARRAYNUM, the address instructions (OOLOADADR, OOGETADR,
// OOGETSTATICADR, OOGETARRAYADR), reading and writing through an address (OOGETFROMADR,
// OOPUTFROMADR, OOPUTFROMADREXP) and OOPTRDIFF.
//
// Bounds. An array holds no length word; where an access through a base b may go is known from
// one of three places, and every element read and write checks both ends against it:
//   - b inside a raw block of OOMALLOC (b >= OOVMHEAPSTART): the block's words, from its header;
//   - b elsewhere from OOVMHEAPSTART on (statics, objects, OONEWARRAY): the array descriptor of
//     the array's first element, found by walking back over the element marks in steps of the
//     element size; descriptors list the outermost dimension first, so the last pair of a wanted
//     element type describes the innermost array that holds b, and the first pair the whole;
//   - b below OOVMHEAPSTART (an array in a frame, which has no descriptor): the stack of the
//     thread that holds b; in the running thread's stack only the words below the instruction's
//     own operands, as every frame lies there (a store above them would leave a word or a flag
//     above sp). Below OOVMHEAPSTART outside every stack lie the machine's own words (the null
//     reference, thread blocks, control words): no array is there.
// A store whose extent is unknown (a heap base without a usable descriptor) writes nothing and
// raises the array-bounds error; a read or an address whose extent is unknown only stays inside
// memory. A mark is never read as a descriptor: OOGETARRAYNUM answers -1 for it.
//
// An element read whose index word is symbolic is not executed: it sets stopAfterInstruction and
// leaves everything as it was, so that the run ends before it and the search fixes the index.
//
// Through an address: an address outside memory (and the null address, also for the stores)
// raises the instruction's null-pointer error before anything changes. A value of a class type
// read from or written to an object of another class (a base-class value of a derived object) is
// moved member by member by name; the value on the stack is always the type's size in words. An
// array of objects (class index 0 in the type tables) is copied word by word.
#include <algorithm>
#include <vector>

#include "access_steps.h"
#include "handler_hooks.h"
#include "heap_values.h"
#include "interp_handlers.h"
#include "program_tables.h"

RunEndHooks run_end_hooks;

namespace {

using interp::I;
namespace pt = program_tables;
using S = OOVMSourceInfo;
using access_steps::in_memory;

StepEnd array_null_pointer(const char* site) { return interp::raise_runtime_error(OOVMNULLPOINTERERROR, site); }
StepEnd out_of_bounds(const char* site) { return interp::raise_runtime_error(OOVMARRAYBOUNDSERROR, site); }

// The index word is symbolic: the run stops before this instruction, which changes nothing.
StepEnd symbolic_index() {
    I::stopAfterInstruction = 1;
    return StepEnd::NotExecuted;
}

/* ---- Where an array access may go ---- */

// Which pair of a descriptor gives the element count of an access.
enum class Pair { OneWord, OfType, Last };

enum class Reach { Inside, Outside, NoDescriptor, NoPair };

// Words first .. last (inclusive) of the array an access reaches.
struct Extent {
    std::int64_t first = 0;
    std::int64_t last = -1;
};

bool in_raw_block(std::int32_t b) {
    return b >= OOVMHEAPSTART && b < I::memorySize && static_cast<std::size_t>(b) < I::blockWordNumber.size() &&
           I::blockWordNumber[static_cast<std::size_t>(b)] != 0;
}

// The words of the raw block holding b (none for a freed block, whose header is 0).
Extent block_extent(std::int32_t b) {
    const std::int32_t h = b - I::blockWordNumber[static_cast<std::size_t>(b)];
    if (!in_memory(h)) return {};
    return {std::int64_t{h} + 1, std::int64_t{h} + I::memory[h]};
}

// The stack of the thread slot that holds b; false when b lies in no thread stack. The running
// thread's own stack is tried first: a frame array is nearly always its; there the extent ends
// below the `operands` words on top of the stack.
bool stack_extent(std::int32_t b, std::int32_t operands, Extent* e) {
    const std::int64_t size = OOVMMAXTHREADSTACKSIZE;
    if (size <= 0 || b < OOVMSTACKSTART) return false;
    const std::int64_t own = OOVMSTACKSTART + I::currentThread * size;
    if (b >= own && b < own + size) {
        e->first = own;
        e->last = std::min(own + size - 1, std::int64_t{I::sp} - operands);
        return true;
    }
    const std::int64_t slot = (std::int64_t{b} - OOVMSTACKSTART) / size;
    if (slot >= oovm_thread_stack_count) return false;
    e->first = OOVMSTACKSTART + slot * size;
    e->last = e->first + size - 1;
    return true;
}

// The descriptor of the array whose element b begins: walks back over element marks, n words at
// a time, to the array's first element q. Null when no descriptor is found.
const std::vector<std::int32_t>* descriptor_from(std::int32_t b, std::int32_t n, std::int64_t* q) {
    const std::int64_t step = std::max(n, 1);
    std::int64_t a = b;
    while (a >= OOVMHEAPSTART && a < I::memorySize && I::arrayDescriptors[a] == 1) a -= step;
    if (a < OOVMHEAPSTART || a >= I::memorySize) return nullptr;
    const std::int32_t id = I::arrayDescriptors[a];
    if (id < 2 || static_cast<std::size_t>(id) >= S::ArrayDescriptors.size()) return nullptr;
    const std::vector<std::int32_t>& record = S::ArrayDescriptors[static_cast<std::size_t>(id)];
    if (record.empty() || record[0] < 1 || record.size() < 1 + 2 * static_cast<std::size_t>(record[0])) return nullptr;
    *q = a;
    return &record;
}

// The element count of the pair that `which` selects (-1 when none): the last pair with one-word
// elements, the last pair of element type t, or the last pair.
std::int64_t pair_count(const std::vector<std::int32_t>& record, Pair which, std::int32_t t) {
    for (std::int32_t k = record[0]; k >= 1; --k) {
        const std::int32_t type = record[static_cast<std::size_t>(2 * k - 1)];
        const bool wanted = which == Pair::Last || (which == Pair::OneWord && pt::TypeWords(type) == 1) ||
                            (which == Pair::OfType && type == t);
        if (wanted) return record[static_cast<std::size_t>(2 * k)];
    }
    return -1;
}

// The extent an access through base b with elements of n words may reach; the instruction has
// `operands` words on the stack. NoDescriptor and NoPair leave e as the whole array when that is
// known (NoPair), else empty.
Reach array_extent(std::int32_t b, std::int32_t n, std::int32_t operands, Pair which, std::int32_t t, Extent* e) {
    if (b < OOVMHEAPSTART) return stack_extent(b, operands, e) ? Reach::Inside : Reach::Outside;
    if (in_raw_block(b)) {
        *e = block_extent(b);
        return Reach::Inside;
    }
    std::int64_t q = 0;
    const std::vector<std::int32_t>* record = descriptor_from(b, n, &q);
    if (record == nullptr) return Reach::NoDescriptor;
    const std::int64_t count = pair_count(*record, which, t);
    if (count < 0) {
        // The whole array: the outermost level's elements.
        e->first = q;
        e->last = q + std::int64_t{(*record)[2]} * std::max(pt::TypeWords((*record)[1]), 0) - 1;
        return Reach::NoPair;
    }
    e->first = q;
    e->last = q + count * std::max(n, 0) - 1;
    return Reach::Inside;
}

// The target address b + x * n of an access, exact.
std::int64_t target(std::int32_t b, std::int32_t x, std::int32_t n) { return std::int64_t{b} + std::int64_t{x} * n; }

// Whether the n words from a lie inside e and inside memory.
bool within(const Extent& e, std::int64_t a, std::int32_t n) {
    const std::int64_t last = a + std::max(n, 1) - 1;
    return a >= e.first && last <= e.last && a >= 1 && last < I::memorySize;
}

// An element read of n words from b + x * n: inside the known extent, and inside memory always.
bool read_allowed(std::int32_t b, std::int32_t x, std::int32_t n, Pair which, std::int32_t t) {
    if (x < 0) return false;
    const std::int64_t a = target(b, x, n);
    Extent e;
    switch (array_extent(b, n, 2, which, t, &e)) {
        case Reach::Inside:
        case Reach::NoPair:
            return within(e, a, n);
        case Reach::NoDescriptor:
            return within(Extent{1, I::memorySize - 1}, a, n);
        case Reach::Outside:
            break;
    }
    return false;
}

// The indices x with lo <= b + x * n <= hi (n >= 1), as a range.
IndexRange indices_between(std::int32_t b, std::int32_t n, std::int64_t lo, std::int64_t hi) {
    const auto floor_div = [](std::int64_t a, std::int64_t d) { return a >= 0 ? a / d : -((-a + d - 1) / d); };
    IndexRange r;
    r.first = -floor_div(-(lo - b), n);  // ceiling
    r.last = floor_div(hi - b, n);
    return r;
}

/* ---- Element reads ---- */

StepEnd HandleGetArrayWord(OOVMInstruction, StepVariant) {
    if (!interp::stack_holds(2)) return interp::stack_underflow();
    if (I::flags[I::sp] != nullptr) return symbolic_index();
    const std::int32_t b = I::memory[I::sp - 1];
    const std::int32_t x = I::memory[I::sp];
    if (!read_allowed(b, x, 1, Pair::OneWord, 0)) return out_of_bounds("arraybounds2");
    const std::int32_t a = static_cast<std::int32_t>(target(b, x, 1));
    access_steps::pop(1);
    access_steps::read_copy(a, I::sp);
    return interp::complete_next(true);
}

StepEnd HandleGetArray(OOVMInstruction in, StepVariant) {
    const std::int32_t n = pt::TypeWords(in.i);
    if (!interp::stack_holds(2)) return interp::stack_underflow();
    if (n > 2 && !interp::stack_has_room(n - 2)) return interp::stack_overflow();
    const std::int32_t b = I::memory[I::sp - 1];
    const std::int32_t x = I::memory[I::sp];
    if (!read_allowed(b, x, n, Pair::OfType, in.i)) return out_of_bounds("arraybounds3");
    // The value's words replace base and index on the stack.
    if (!interp::words_in_memory(I::sp - 1, n)) return out_of_bounds("arraybounds3");
    const std::int32_t s = static_cast<std::int32_t>(target(b, x, n));
    access_steps::pop(2);
    for (std::int32_t j = 0; j < n; ++j) {
        I::sp += 1;
        access_steps::struct_copy(s + j, I::sp);
    }
    return interp::complete_next(true);
}

/* ---- Element writes ---- */

// The bound check of an element store of n words at b + x * n. Returns the error site, or null
// when the store may go ahead. `block`, `count` and `none` are the sites of a target outside a raw
// block, of an index outside the element count or the frame's stack, and of a heap base without a
// usable descriptor.
const char* store_check(std::int32_t b, std::int32_t x, std::int32_t n, std::int32_t operands, Pair which, std::int32_t t,
                        const char* block, const char* count, const char* none) {
    Extent e;
    const Reach reach = array_extent(b, n, operands, which, t, &e);
    switch (reach) {
        case Reach::NoDescriptor:
            return none;
        case Reach::NoPair:
            // The descriptor does not describe elements of this kind: no element may be written.
            if (which == Pair::OneWord && run_end_hooks.writeExitFile != nullptr) run_end_hooks.writeExitFile();
            return none;
        case Reach::Outside:
            return count;
        case Reach::Inside:
            break;
    }
    // The index counts from b; the extent starts at the array's first element.
    if (!within(e, target(b, x, n), n)) return in_raw_block(b) ? block : count;
    return nullptr;
}

StepEnd HandlePutArrayWord(OOVMInstruction, StepVariant) {
    if (!interp::stack_holds(3)) return interp::stack_underflow();
    const std::int32_t b = I::memory[I::sp - 1];
    const std::int32_t x = I::memory[I::sp];
    if (const char* site = store_check(b, x, 1, 3, Pair::OneWord, 0, "arraybounds6", "arraybounds5", "arraybounds4")) {
        return out_of_bounds(site);
    }
    const std::int32_t a = static_cast<std::int32_t>(target(b, x, 1));
    const std::int32_t v = I::sp - 2;
    I::memory[a] = I::memory[v];
    interp::announce(a);
    access_steps::move_flag(v, a, false);
    access_steps::pop(3);
    return interp::complete_next(true);
}

StepEnd HandlePutArray(OOVMInstruction in, StepVariant) {
    const std::int32_t n = pt::TypeWords(in.i);
    if (!interp::stack_holds(std::max(n, 0) + 2)) return interp::stack_underflow();
    const std::int32_t b = I::memory[I::sp - 1];
    const std::int32_t x = I::memory[I::sp];
    if (const char* site = store_check(b, x, n, n + 2, Pair::OfType, in.i, "arraybounds8", "arraybounds8", "arraybounds8")) {
        return out_of_bounds(site);
    }
    const std::int32_t a = static_cast<std::int32_t>(target(b, x, n));
    access_steps::pop(2);
    for (std::int32_t j = 0; j < n; ++j) access_steps::move_top_to(a + n - 1 - j);
    return interp::complete_next(true);
}

StepEnd HandlePutArrayWordExp(OOVMInstruction, StepVariant) {
    if (!interp::stack_holds(3)) return interp::stack_underflow();
    const std::int32_t b = I::memory[I::sp - 1];
    const std::int32_t x = I::memory[I::sp];
    if (const char* site = store_check(b, x, 1, 3, Pair::Last, 0, "arraybounds7", "arraybounds7", "arraybounds7")) {
        return out_of_bounds(site);
    }
    const std::int32_t a = static_cast<std::int32_t>(target(b, x, 1));
    const std::int32_t v = I::sp - 2;
    I::memory[a] = I::memory[v];
    interp::announce(a);
    access_steps::move_flag(v, a, true);
    access_steps::pop(2);
    return interp::complete_next(true);
}

StepEnd HandleGetArrayCount(OOVMInstruction, StepVariant) {
    if (!interp::stack_holds(1)) return interp::stack_underflow();  // the word it works on in place
    const std::int32_t b = I::memory[I::sp];
    std::int32_t count = -1;
    if (in_memory(b)) {
        // The first pair is the outermost dimension. A mark (an element inside an array) is none.
        const std::vector<std::int32_t>& record = I::ArrayDescriptor(I::arrayDescriptors[b]);
        if (record.size() >= 3 && record[0] >= 1) count = record[2];
    }
    I::memory[I::sp] = count;
    interp::announce(I::sp);
    return interp::complete_next(false);
}

/* ---- Addresses ---- */

// The goal of a pending store through an address: v is checked with v in place at a (the word is
// put back right after; neither write is announced).
void check_pending_value(std::int32_t a, std::int32_t v) {
    if (store_goal_checks.checkGoalOfValue == nullptr) return;
    const std::int32_t saved = I::memory[a];
    I::memory[a] = v;
    store_goal_checks.checkGoalOfValue(v);
    I::memory[a] = saved;
}

bool next_is_store_through_address() {
    return I::program != nullptr && I::pc >= 0 && I::pc < I::programLength && I::program[I::pc + 1].opcode == OOPUTFROMADR;
}

StepEnd HandleLoadAddress(OOVMInstruction in, StepVariant) {
    if (!interp::push_word(I::fp + in.i)) return StepEnd::RuntimeError;
    return interp::complete_next(true);
}

StepEnd HandleGetMemberAddress(OOVMInstruction in, StepVariant) {
    if (!interp::stack_holds(1)) return interp::stack_underflow();  // the word it works on in place
    const std::int32_t o = I::memory[I::sp];
    if (!in_memory(o)) return array_null_pointer("nullpointer22");
    std::int32_t c = I::memory[o];
    if (c == 0) {
        if (!in_raw_block(o)) return array_null_pointer("nullpointer21");
        // An object in a live raw block gets its class words on its first member access.
        if (I::memory[o - I::blockWordNumber[static_cast<std::size_t>(o)]] == 0) return array_null_pointer("nullpointer20");
        const std::int32_t t = pt::ClassType(in.i2);
        if (!interp::words_in_memory(o, pt::TypeWords(t))) return array_null_pointer("nullpointer20");
        heap_values::WriteImage(t, o, I::trackHeapWrites != 0);
        c = in.i2;
    }
    std::int32_t offset = 0;
    if (!pt::MemberOffset(c, in.i, &offset)) return array_null_pointer("nullpointer21");
    const std::int64_t a = std::int64_t{o} - pt::SubobjectOffset(c) + offset;
    if (!in_memory(a)) return array_null_pointer("nullpointer22");
    I::memory[I::sp] = static_cast<std::int32_t>(a);
    // Look-ahead for the store through this address that follows.
    const StoreGoalChecks& g = store_goal_checks;
    if (g.classTableExists != nullptr && g.classTableExists() && next_is_store_through_address()) {
        const bool marked = g.classHasGoals != nullptr && g.classHasGoals(in.i2) && g.memberMarked != nullptr &&
                            g.memberMarked(in.i2, in.i);
        if (marked && sarnol_options.fastGoalCheck != 0 && I::searching == 1) {
            check_pending_value(static_cast<std::int32_t>(a), I::memory[I::sp - 1]);
        } else if (marked && g.checkGoalsAt != nullptr) {
            g.checkGoalsAt(in.i2);
        }
    }
    interp::announce(I::sp);
    return interp::complete_next(false);
}

StepEnd HandleGetStaticAddress(OOVMInstruction in, StepVariant) {
    const std::int32_t a = OOVMHEAPSTART + in.i;
    if (!interp::push_word(a)) return StepEnd::RuntimeError;
    const StoreGoalChecks& g = store_goal_checks;
    if (next_is_store_through_address() && sarnol_options.fastGoalCheck != 0 && I::searching == 1 && g.staticMarked != nullptr &&
        g.staticMarked(a)) {
        check_pending_value(a, I::memory[I::sp - 1]);
    }
    return interp::complete_next(true);
}

StepEnd HandleGetElementAddress(OOVMInstruction in, StepVariant) {
    if (!interp::stack_holds(2)) return interp::stack_underflow();
    const std::int32_t b = I::memory[I::sp - 1];
    const std::int32_t x = I::memory[I::sp];
    if (b == 0) {
        if (x != 0) return array_null_pointer("nullpointer23");
        access_steps::pop(1);
        I::memory[I::sp] = 0;
        interp::announce(I::sp);
        interp::clear_flag(I::sp);
        return interp::complete_next(true);
    }
    if (I::flags[I::sp] != nullptr) return symbolic_index();
    const std::int32_t n = pt::TypeWords(in.i);
    const std::int64_t a = target(b, x, n);
    Extent e;
    const Reach reach = array_extent(b, n, 2, Pair::OfType, in.i, &e);
    // The address just behind the last element is a valid address too.
    if ((reach == Reach::Inside || reach == Reach::NoPair) && (a < e.first || a > e.last + 1)) {
        return out_of_bounds("arraybounds1");
    }
    if (reach == Reach::Outside) return out_of_bounds("arraybounds1");
    access_steps::pop(1);
    I::memory[I::sp] = static_cast<std::int32_t>(a);
    interp::announce(I::sp);
    return interp::complete_next(true);
}

StepEnd HandlePointerDifference(OOVMInstruction in, StepVariant) {
    if (!interp::stack_holds(2)) return interp::stack_underflow();
    // A type without words (void) counts its distance in words.
    const std::int64_t e = std::max(pt::TypeWords(in.i), 1);
    const std::int64_t d = std::int64_t{I::memory[I::sp]} - I::memory[I::sp - 1];
    const std::int64_t r = (d < 0 ? -d : d) / e;
    access_steps::pop(1);
    I::memory[I::sp] = static_cast<std::int32_t>(r);
    interp::announce(I::sp);
    return interp::complete_next(true);
}

/* ---- Through an address ---- */

// The address popped, a later error leaves sp one lower: the SP slot follows it.
StepEnd null_pointer_after_pop(const char* site) {
    const std::int32_t slot = interp::thread_slot_address(OOVMSTACKPOINTEROFFSET);
    I::memory[slot] = I::sp;
    interp::announce(slot);
    return array_null_pointer(site);
}

// A class-typed access at p: an object in a live raw block gets t's image first. False when p
// lies in a freed block.
bool bring_to_life(std::int32_t p, std::int32_t t) {
    if (I::memory[p] != 0 || !in_raw_block(p)) return true;
    if (I::memory[p - I::blockWordNumber[static_cast<std::size_t>(p)]] == 0) return false;
    heap_values::WriteImage(t, p, I::trackHeapWrites != 0);
    return true;
}

// Calls f(source member words in the object at p, value position, words) for every member of
// class k that the object holds, in the order of k's member list; the value position starts at 0
// and advances over class words (one each) and members, never past n words. A member that cannot
// be placed (the object has no class word) is logged to the run-time error log and its words of
// the value are left as they are.
template <typename F>
void for_each_member(std::int32_t k, std::int32_t p, std::int32_t n, F f) {
    const OOVMSourceClass* cls = S::GetClassByIndex(k, true);
    if (cls == nullptr) return;
    std::int32_t w = 0;
    for (const std::string& name : cls->linearisedVars) {
        if (w >= n) return;
        const auto type = cls->memberTypes.find(name);
        if (type == cls->memberTypes.end()) {
            ++w;  // a class word: the image's word stays
            continue;
        }
        const std::int32_t m = std::min(std::max(type->second->size, 0), n - w);
        const std::int32_t c = I::memory[p];
        const auto number = cls->linearIndex.find(name);
        std::int32_t offset = 0;
        if (c == 0 || number == cls->linearIndex.end() || !pt::MemberOffset(c, number->second, &offset)) {
            I::WriteRuntimeError();
        } else {
            const std::int64_t from = std::int64_t{p} - pt::SubobjectOffset(c) + offset;
            if (from >= 1 && from + m <= I::memorySize) f(static_cast<std::int32_t>(from), w, m);
        }
        w += m;
    }
}

StepEnd HandleGetThroughAddress(OOVMInstruction in, StepVariant) {
    const std::int32_t t = in.i;
    const std::int32_t n = pt::TypeWords(t);
    const std::int32_t k = pt::TypeClass(t);
    const std::int32_t p = I::memory[I::sp];
    if (!interp::words_in_memory(p, std::max(n, 1)) || !interp::words_in_memory(I::sp, n)) {
        return array_null_pointer("nullpointer24");
    }
    if (!interp::in_stack(I::sp)) return interp::stack_underflow();
    if (n > 1 && !interp::stack_has_room(n - 1)) return interp::stack_overflow();
    access_steps::pop(1);
    if (k != -1) {
        if (!bring_to_life(p, t)) return null_pointer_after_pop("nullpointer25");
        if (k > 0 && I::memory[p] != k) {
            // Another class (a derived object read as its base class value): the value is t's
            // image with every member copied by name, without flags.
            const std::int32_t v = I::sp + 1;
            std::int32_t imageWords = 0;
            const std::int32_t* image = heap_values::TypeImage(t, &imageWords);
            for (std::int32_t j = 0; j < n; ++j) {
                I::memory[v + j] = image != nullptr && j < imageWords ? image[j] : 0;
                interp::announce(v + j);
            }
            for_each_member(k, p, n, [v](std::int32_t from, std::int32_t w, std::int32_t m) {
                for (std::int32_t j = 0; j < m; ++j) {
                    I::memory[v + w + j] = I::memory[from + j];
                    interp::announce(v + w + j);
                }
            });
            I::sp += n;
            return interp::complete_next(true);
        }
    }
    for (std::int32_t j = 0; j < n; ++j) {
        I::sp += 1;
        access_steps::struct_copy(p + j, I::sp);
    }
    return interp::complete_next(true);
}

// Moves value word s into d with its flag: d takes s's flag when either is set; with emptySource
// the value word is cleared (its flag too).
void store_word(std::int32_t s, std::int32_t d, bool emptySource) {
    I::memory[d] = I::memory[s];
    interp::announce(d);
    if (I::flags[d] != nullptr || I::flags[s] != nullptr) {
        I::flags[d] = I::flags[s];
        I::FlagChangeSet.Insert(static_cast<IntHashSet::Value>(d));
    }
    if (!emptySource) return;
    interp::clear_flag(s);
    I::memory[s] = 0;
    interp::announce(s);
}

// The n value words below sp stored into the object of another class at p, member by member.
void store_by_name(std::int32_t k, std::int32_t p, std::int32_t n) {
    const std::int32_t v = I::sp - n + 1;
    for_each_member(k, p, n, [v](std::int32_t to, std::int32_t w, std::int32_t m) {
        for (std::int32_t j = 0; j < m; ++j) store_word(v + w + j, to + j, false);
    });
}

StepEnd HandlePutThroughAddress(OOVMInstruction in, StepVariant) {
    const std::int32_t t = in.i;
    const std::int32_t n = pt::TypeWords(t);
    const std::int32_t k = pt::TypeClass(t);
    const std::int32_t p = I::memory[I::sp];
    if (!interp::words_in_memory(p, std::max(n, 1)) || I::sp - n < 1) return array_null_pointer("nullpointer26");
    if (!interp::stack_holds(std::max(n, 0) + 1)) return interp::stack_underflow();
    access_steps::pop(1);
    if (k != -1) {
        if (!bring_to_life(p, t)) return null_pointer_after_pop("nullpointer26");
        if (k > 0 && I::memory[p] != k) {
            // A base-class value stored into an object of another class: by name; the value
            // words are consumed as in the plain store.
            store_by_name(k, p, n);
            access_steps::pop(n);
            return interp::complete_next(true);
        }
    }
    const StoreGoalChecks& g = store_goal_checks;
    const bool goalTrigger = k == -1 && n == 1 && sarnol_options.fastGoalCheck != 0 && I::searching == 1 &&
                             g.staticMarked != nullptr && g.staticMarked(p);
    for (std::int32_t j = 0; j < n; ++j) {
        const std::int32_t d = p + n - 1 - j;
        if (goalTrigger) {
            // The goal sees the new word with the word's old flag.
            I::memory[d] = I::memory[I::sp];
            if (g.checkGoalOfValue != nullptr) g.checkGoalOfValue(I::memory[I::sp]);
        }
        access_steps::move_top_to(d);
    }
    return interp::complete_next(true);
}

StepEnd HandlePutThroughAddressExp(OOVMInstruction in, StepVariant) {
    const std::int32_t t = in.i;
    const std::int32_t n = pt::TypeWords(t);
    const std::int32_t k = pt::TypeClass(t);
    const std::int32_t p = I::memory[I::sp];
    if (!interp::words_in_memory(p, std::max(n, 1)) || I::sp - n < 1) return array_null_pointer("nullpointer26");
    if (!interp::stack_holds(std::max(n, 0) + 1)) return interp::stack_underflow();
    access_steps::pop(1);
    if (k > 0 && I::memory[p] != k) {
        store_by_name(k, p, n);
        return interp::complete_next(true);
    }
    for (std::int32_t j = 0; j < n; ++j) store_word(I::sp - j, p + n - 1 - j, false);
    return interp::complete_next(true);
}

}  // namespace

IndexRange accepted_index_range(OOVMInstruction record) {
    const std::int32_t b = I::memory[I::sp - 1];
    IndexRange unknown;
    unknown.known = false;
    unknown.last = 0;
    if (record.opcode == OOGETARRAYADR) {
        // The null base takes index 0 only; else the address may also lie just behind the end.
        if (b == 0) return IndexRange{0, 0, true, false};
        const std::int32_t n = pt::TypeWords(record.i);
        if (n < 1) return unknown;
        Extent e;
        IndexRange r;
        switch (array_extent(b, n, 2, Pair::OfType, record.i, &e)) {
            case Reach::Inside:
            case Reach::NoPair: r = indices_between(b, n, e.first, e.last + 1); break;
            case Reach::NoDescriptor: return unknown;
            case Reach::Outside: r = IndexRange{}; break;
        }
        r.frame = b < OOVMHEAPSTART;
        return r;
    }
    // The word reads: read_allowed with one-word elements, index 0 on.
    Extent e;
    IndexRange r;
    switch (array_extent(b, 1, 2, Pair::OneWord, 0, &e)) {
        case Reach::Inside:
        case Reach::NoPair:
            r = indices_between(b, 1, std::max<std::int64_t>(e.first, 1),
                                std::min<std::int64_t>(e.last, std::int64_t{I::memorySize} - 1));
            r.first = std::max<std::int64_t>(r.first, 0);
            break;
        case Reach::NoDescriptor: return unknown;
        case Reach::Outside: r = IndexRange{}; break;
    }
    r.frame = b < OOVMHEAPSTART;
    return r;
}

void RegisterArrayHandlers(HandlerTable& table) {
    set_handler(table, {OOGETARRAYI, OOGETARRAYF, OOGETARRAYC}, &HandleGetArrayWord);
    set_handler(table, {OOGETARRAY}, &HandleGetArray);
    set_handler(table, {OOPUTARRAYI, OOPUTARRAYF, OOPUTARRAYC}, &HandlePutArrayWord);
    set_handler(table, {OOPUTARRAY}, &HandlePutArray);
    set_handler(table, {OOPUTARRAYIEXP, OOPUTARRAYFEXP, OOPUTARRAYCEXP}, &HandlePutArrayWordExp);
    set_handler(table, {OOGETARRAYNUM}, &HandleGetArrayCount);
    set_handler(table, {OOLOADADR}, &HandleLoadAddress);
    set_handler(table, {OOGETADR}, &HandleGetMemberAddress);
    set_handler(table, {OOGETSTATICADR}, &HandleGetStaticAddress);
    set_handler(table, {OOGETARRAYADR}, &HandleGetElementAddress);
    set_handler(table, {OOGETFROMADR}, &HandleGetThroughAddress);
    set_handler(table, {OOPUTFROMADR}, &HandlePutThroughAddress);
    set_handler(table, {OOPTRDIFF}, &HandlePointerDifference);
    set_handler(table, {OOPUTFROMADREXP}, &HandlePutThroughAddressExp);
}
