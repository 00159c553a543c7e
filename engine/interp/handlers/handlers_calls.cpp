// Calls and returns: OOCALLSTATIC, OOCALLNONVIRTUAL, OOCALLINDIRECT (one handler), OOCALLVIRTUAL,
// OOCALLEXTERNAL, OORET, the one-word returns OORETI / OORETF / OORETREF / OORETC (one handler)
// and OORETN.
//
// Frame of a call of f with P argument words, Q local words and R result words, from the caller's
// sp s: arguments at s-P+1 .. s (fp = s-P+1), locals above them, then the return pc, the caller's
// fp and the caller's sp after the return (s - P + R); the new sp is the last of these three. A
// function without argument and local words keeps fp = s and has its three words at fp+1 .. fp+3.
//
// Beyond the bare frame mechanics these handlers check what the program hands them: a function
// index or virtual slot that names no function, a class word that names no class and an object
// address outside memory raise the call's null-pointer error; a frame that would pass the end of
// the running thread's stack raises the array-bounds error at site "stackoverflow" before anything
// is written. Every constructor call, whatever instruction makes it, keeps the instance list free
// of duplicates and within its 4999 entries; a constructor or destructor reached by OOCALLSTATIC or
// OOCALLINDIRECT registers the object in its own first argument word. A value return never
// writes or clears below the thread's stack start.
#include <vector>

#include "handler_hooks.h"
#include "heap_values.h"
#include "interp_handlers.h"
#include "oovm_arith.h"
#include "profile_clock.h"
#include "program_tables.h"
#include "user_libraries.h"

CallObserver call_observer;

namespace {

using interp::I;
namespace pt = program_tables;
using S = OOVMSourceInfo;

constexpr std::int32_t kInstanceLimit = 4999;

StepEnd null_pointer(const char* site) { return interp::raise_runtime_error(OOVMNULLPOINTERERROR, site); }

std::int32_t thread_word(std::int32_t offset) { return I::memory[interp::thread_slot_address(offset)]; }

// The first word of the running thread's stack and the first word past it.
void thread_stack(std::int32_t* start, std::int64_t* end) {
    *start = thread_word(OOVMSTACKSTARTOFFSET);
    std::int64_t size = thread_word(OOVMSTACKSIZEOFFSET);
    if (size <= 0) size = OOVMMAXTHREADSTACKSIZE;
    *end = std::min<std::int64_t>(static_cast<std::int64_t>(*start) + size, I::memorySize);
}

// Whether the frame of Q locals built above the caller's sp s (its new sp is s + Q + 3) stays
// inside the running thread's stack.
bool frame_fits(std::int32_t s, std::int32_t q) {
    std::int32_t start = 0;
    std::int64_t end = 0;
    thread_stack(&start, &end);
    return static_cast<std::int64_t>(s) + q + 3 < end && s + 1 >= start;
}

// Builds the frame above sp and sets fp and sp, mirrored into the FP and SP slots.
void build_frame(std::int32_t p, std::int32_t q, std::int32_t r) {
    const std::int32_t s = I::sp;
    I::memory[s + q + 1] = I::pc + 1;
    I::memory[s + q + 2] = I::fp;
    I::memory[s + q + 3] = s - p + r;
    interp::announce(s + q + 1);
    interp::announce(s + q + 2);
    interp::announce(s + q + 3);
    if (p < 1 && q < 1) {
        I::fp = s;
        I::sp = s + 3;
    } else {
        I::fp = s - p + 1;
        I::sp = I::fp + p + q + 2;
    }
    const std::int32_t base = I::ThreadInfoAddress(I::currentThread, 0);
    I::memory[base + OOVMFRAMEPOINTEROFFSET] = I::fp;
    I::memory[base + OOVMSTACKPOINTEROFFSET] = I::sp;
    interp::announce(base + OOVMFRAMEPOINTEROFFSET);
    interp::announce(base + OOVMSTACKPOINTEROFFSET);
}

// Copies f's initial local image into its Q local words.
void init_locals(std::int32_t f, std::int32_t p, std::int32_t q) {
    if (!pt::in(S::LocalHeaderImages, f)) return;
    const std::vector<std::int32_t>& image = S::LocalHeaderImages[static_cast<std::size_t>(f)];
    const std::int32_t n = std::min(q, static_cast<std::int32_t>(image.size()));
    for (std::int32_t j = 0; j < n; ++j) {
        I::memory[I::fp + p + j] = image[static_cast<std::size_t>(j)];
        interp::announce(I::fp + p + j);
    }
}

// Takes entry j of class c's instance list q out (the later ones move up), logged as the
// destruction of its object.
void remove_instance(std::int32_t c, std::int32_t* q, std::int32_t j) {
    const std::int32_t m = std::min(q[0], kInstanceLimit);
    const std::int32_t o = q[j];
    for (std::int32_t k = j; k < m; ++k) q[k] = q[k + 1];
    q[m] = 0;
    q[0] = m - 1;
    I::objectEventLog.push_back({-c, o, j});
}

// Constructor (kind 1) or destructor (any other non-zero kind) bookkeeping of object o on class
// c's instance list, with the object event log. Returns the error site, or null.
const char* keep_instance_list(std::int32_t kind, std::int32_t c, std::int32_t o) {
    if (c <= 0 || static_cast<std::size_t>(c) >= I::classInstances.size()) return nullptr;
    std::int32_t* q = I::classInstances[static_cast<std::size_t>(c)].get();
    if (q == nullptr) return nullptr;
    const std::int32_t n = q[0];
    if (kind == 1) {
        if (n > kInstanceLimit) return "nullpointer7";
        for (std::int32_t j = 1; j <= n; ++j) {
            if (q[j] == o) return nullptr;
        }
        if (n + 1 > kInstanceLimit) return "nullpointer8";
        q[n + 1] = o;
        q[0] = n + 1;
        I::objectEventLog.push_back({c, o});
        return nullptr;
    }
    const std::int32_t m = std::min(n, kInstanceLimit);
    for (std::int32_t j = 1; j <= m; ++j) {
        if (q[j] != o) continue;
        remove_instance(c, q, j);
        return nullptr;
    }
    return nullptr;
}

// Pushes the CallRecord of the call just made (searching is 0) and tells the observer; the time
// it takes is summed into the static- or virtual-call total.
void record_call(std::int32_t p, std::int32_t q, bool virtualCall, std::int32_t object) {
    if (I::searching != 0 || static_cast<std::size_t>(I::currentThread) >= I::callRecordStacks.size()) return;
    const std::int64_t start = profile_ticks();
    std::int64_t& total = virtualCall ? I::callTiming.virtualCallTicks : I::callTiming.staticCallTicks;
    std::vector<CallRecord>& stack = I::callRecordStacks[static_cast<std::size_t>(I::currentThread)];
    CallRecord& r = stack.emplace_back();
    r.function = S::FunctionAtPc(I::pc);
    for (std::int32_t j = 0; j < p + q; ++j) r.localAddresses.push_back(I::fp + j);
    const std::int32_t base = !virtualCall && p < 1 && q < 1 ? I::fp + 1 : I::fp + p + q;
    r.frame[0] = base;
    r.frame[1] = base + 1;
    r.frame[2] = base + 2;
    if (call_observer.called != nullptr) call_observer.called(r, virtualCall, object);
    total += profile_ticks() - start;
}

// Ends the call: pc slot, the record, completion of pc, sp and fp.
StepEnd finish_call(std::int32_t p, std::int32_t q, bool virtualCall, std::int32_t object) {
    const StepEnd end = interp::complete_pc_sp_fp(I::pc);
    record_call(p, q, virtualCall, object);
    return end;
}

// The part of object o (class word k) that belongs to class c, written into the frame's object
// word; a cast that is impossible raises the type-cast error at the site and leaves o.
std::int32_t adjust_object(std::int32_t o, std::int32_t k, const std::vector<std::int32_t>* row, std::int32_t c,
                           const char* site) {
    const std::int32_t d = row != nullptr ? pt::CastOffset(*row, k, c) : -1;
    if (d < 0) {
        interp::raise_runtime_error(OOVMTYPECASTERROR, site);
        return o;
    }
    const std::int32_t adjusted = o - pt::SubobjectOffset(k) + d;
    I::memory[I::fp] = adjusted;
    interp::announce(I::fp);
    return adjusted;
}

// After the frame, locals and entry pc: the instance bookkeeping of a constructor or destructor.
// On a full list pc goes back to the call and the error is raised.
StepEnd enter(std::int32_t f, std::int32_t c, std::int32_t o, std::int32_t callPc, std::int32_t p,
              std::int32_t q, bool virtualCall) {
    I::pc = S::StartPcTable[static_cast<std::size_t>(f)];
    const std::int32_t kind = S::FunctionKindTable[static_cast<std::size_t>(f)];
    if (kind != 0 && o > 0 && o < I::memorySize) {
        if (const char* site = keep_instance_list(kind, c, o)) {
            I::pc = callPc;
            return null_pointer(site);
        }
    }
    return finish_call(p, q, virtualCall, o);
}

}  // namespace

void interp::drop_instances(std::int32_t first, std::int32_t words) {
    if (words <= 0) return;
    const std::int64_t end = static_cast<std::int64_t>(first) + words;
    for (std::size_t c = 1; c < I::classInstances.size(); ++c) {
        std::int32_t* q = I::classInstances[c].get();
        if (q == nullptr || q[0] <= 0) continue;
        for (std::int32_t j = std::min(q[0], kInstanceLimit); j >= 1; --j) {
            if (q[j] >= first && q[j] < end) remove_instance(static_cast<std::int32_t>(c), q, j);
        }
    }
}

namespace {

/* ---- OOCALLSTATIC, OOCALLNONVIRTUAL, OOCALLINDIRECT ---- */

StepEnd HandleDirectCall(OOVMInstruction in, StepVariant) {
    const bool indirect = in.opcode == OOCALLINDIRECT;
    const std::int32_t f = indirect ? I::memory[I::sp] : in.i;
    if (!pt::IsFunction(f)) return null_pointer(indirect ? "nullpointer1" : nullptr);
    const std::int32_t p = S::ParamWordsTable[static_cast<std::size_t>(f)];
    const std::int32_t q = S::LocalWordsTable[static_cast<std::size_t>(f)];
    const std::int32_t r = S::ReturnWordsTable[static_cast<std::size_t>(f)];
    if (!frame_fits(indirect ? I::sp - 1 : I::sp, q)) return interp::stack_overflow();
    if (indirect) interp::pop_word_unchecked(false, 1);  // the frame check covers the popped word
    const std::int32_t callPc = I::pc;
    build_frame(p, q, r);
    const std::int32_t c = S::ClassIndexTable[static_cast<std::size_t>(f)];
    std::int32_t o = p >= 1 ? I::memory[I::fp] : 0;
    if (in.opcode == OOCALLNONVIRTUAL) {
        if (o <= 0 || o >= I::memorySize) return null_pointer("nullpointer2");
        if (I::memory[o] == 0 && static_cast<std::size_t>(o) < I::blockWordNumber.size() &&
            I::blockWordNumber[static_cast<std::size_t>(o)] != 0) {
            // An object in a raw block is constructed in place on its first member call.
            if (I::memory[o - I::blockWordNumber[static_cast<std::size_t>(o)]] == 0) return null_pointer("nullpointer4");
            const std::int32_t t = pt::ClassType(c);
            if (!interp::words_in_memory(o, pt::TypeWords(t))) return null_pointer("nullpointer4");
            std::int32_t n = 0;
            if (const std::int32_t* image = heap_values::TypeImage(t, &n)) {
                for (std::int32_t j = 0; j < n; ++j) {
                    I::memory[o + j] = image[j];
                    interp::announce_if(I::trackHeapWrites, o + j);
                }
            }
        }
        const std::int32_t k = I::memory[o];
        if (k == 0 || k > OOVMHEAPSTART || !pt::IsClass(k)) return null_pointer("nullpointer5");
        const std::vector<std::int32_t>* row = pt::CastRow(k);
        if (row == nullptr) return null_pointer("nullpointer6");
        o = adjust_object(o, k, row, c, "typecast1");
    }
    init_locals(f, p, q);
    return enter(f, c, o, callPc, p, q, false);
}

/* ---- OOCALLVIRTUAL ---- */

StepEnd HandleVirtualCall(OOVMInstruction in, StepVariant) {
    const std::int32_t g = in.i2;
    if (!pt::IsFunction(g)) return null_pointer("nullpointer10");
    const std::int32_t p = S::ParamWordsTable[static_cast<std::size_t>(g)];
    const std::int32_t r = S::ReturnWordsTable[static_cast<std::size_t>(g)];
    const std::int32_t a = I::sp - p + 1;
    if (p < 1 || !interp::words_in_memory(a, 1)) return null_pointer("nullpointer10");
    const std::int32_t o0 = I::memory[a];
    if (o0 <= 0 || o0 >= I::memorySize) return null_pointer("nullpointer10");
    const std::int32_t k = I::memory[o0];
    if (k == 0 || !pt::IsClass(k)) return null_pointer("nullpointer10");
    const std::int32_t f = pt::VirtualFunction(k, in.i);
    if (f < 0 || !pt::IsFunction(f)) return null_pointer("nullpointer9");
    const std::int32_t q = S::LocalWordsTable[static_cast<std::size_t>(f)];
    if (!frame_fits(I::sp, q)) return interp::stack_overflow();
    const std::int32_t callPc = I::pc;
    build_frame(p, q, r);
    std::int32_t o = I::memory[I::fp];
    if (o <= 0 || o >= I::memorySize) return null_pointer("nullpointer11");
    if (I::memory[o] == 0) return null_pointer("nullpointer12");
    const std::int32_t c = S::ClassIndexTable[static_cast<std::size_t>(f)];
    o = adjust_object(o, k, pt::CastRow(k), c, "typecast2");
    init_locals(f, p, q);
    return enter(f, c, o, callPc, p, q, true);
}

/* ---- OOCALLEXTERNAL ---- */

// The four kinds of a signature digit: 1 nothing, 2 char (the low 8 bits), 3 int, 4 float.
template <int K>
struct Kind;
template <>
struct Kind<1> {
    using T = void;
};
template <>
struct Kind<2> {
    using T = char;
    static T From(std::int32_t w) { return static_cast<char>(w & 0xff); }
    static std::int32_t To(T v) { return static_cast<signed char>(v); }
};
template <>
struct Kind<3> {
    using T = std::int32_t;
    static T From(std::int32_t w) { return w; }
    static std::int32_t To(T v) { return v; }
};
template <>
struct Kind<4> {
    using T = float;
    static T From(std::int32_t w) { return oovm::FloatOf(w); }
    static std::int32_t To(T v) { return oovm::WordOf(v); }
};

template <int R, typename... P>
std::int32_t invoke(ExternalFunction fn, P... args) {
    using Fn = typename Kind<R>::T (*)(P...);
    const Fn f = reinterpret_cast<Fn>(fn);
    if constexpr (R == 1) {
        f(args...);
        return 0;
    } else {
        return Kind<R>::To(f(args...));
    }
}

template <int R>
std::int32_t call0(ExternalFunction fn) {
    return invoke<R>(fn);
}
template <int R, int A>
std::int32_t call1(ExternalFunction fn, std::int32_t a) {
    return invoke<R>(fn, Kind<A>::From(a));
}
template <int R, int A, int B>
std::int32_t call2(ExternalFunction fn, std::int32_t a, std::int32_t b) {
    return invoke<R>(fn, Kind<A>::From(a), Kind<B>::From(b));
}
template <int R, int A>
std::int32_t call2b(int kb, ExternalFunction fn, std::int32_t a, std::int32_t b) {
    switch (kb) {
        case 2: return call2<R, A, 2>(fn, a, b);
        case 3: return call2<R, A, 3>(fn, a, b);
        default: return call2<R, A, 4>(fn, a, b);
    }
}
template <int R>
std::int32_t call_as(int argc, int ka, int kb, ExternalFunction fn, std::int32_t a, std::int32_t b) {
    if (argc == 0) return call0<R>(fn);
    if (argc == 1) {
        switch (ka) {
            case 2: return call1<R, 2>(fn, a);
            case 3: return call1<R, 3>(fn, a);
            default: return call1<R, 4>(fn, a);
        }
    }
    switch (ka) {
        case 2: return call2b<R, 2>(kb, fn, a, b);
        case 3: return call2b<R, 3>(kb, fn, a, b);
        default: return call2b<R, 4>(kb, fn, a, b);
    }
}

StepEnd symbolic_argument(const SmiExpr* e) {
    set_error_constraint(e);
    return interp::raise_runtime_error(OOVMSYMCONSTRAINTERROR, nullptr);
}

StepEnd HandleExternalCall(OOVMInstruction in, StepVariant) {
    const std::int32_t code = external_function_code(in.i);
    const ExternalFunction fn = external_function_address(in.i);
    std::int32_t argc = 0, ret = 0, ka = 0, kb = 0;
    if (code >= 11 && code <= 99) {
        ret = code / 10;
        ka = code % 10;
        argc = ka == 1 ? 0 : 1;
        // A function without parameters leaves the word on top alone, symbolic or not.
        if (argc == 1 && I::flags[I::sp] != nullptr) return symbolic_argument(I::flags[I::sp]);
    } else if (code >= 101 && code <= 999) {
        if (I::flags[I::sp] != nullptr) return symbolic_argument(I::flags[I::sp]);
        if (I::flags[I::sp - 1] != nullptr) return symbolic_argument(I::flags[I::sp - 1]);
        ret = code / 100;
        ka = code / 10 % 10;
        kb = code % 10;
        argc = 2;
    }
    // Only functions whose every kind is known, and that take what they declare, are called; any
    // other code names no callable function.
    const bool kinds_ok = ret >= 1 && ret <= 4 && (argc < 1 || (ka >= 2 && ka <= 4)) && (argc < 2 || (kb >= 2 && kb <= 4));
    if (fn == nullptr || !kinds_ok) return null_pointer(nullptr);
    if (argc > 0 && !interp::stack_holds(argc)) return interp::stack_underflow();
    if (argc == 0 && ret != 1 && !interp::stack_has_room(1)) return interp::stack_overflow();
    const std::int32_t a = argc == 2 ? I::memory[I::sp - 1] : I::memory[I::sp];
    const std::int32_t b = I::memory[I::sp];
    std::int32_t result = 0;
    switch (ret) {
        case 1: result = call_as<1>(argc, ka, kb, fn, a, b); break;
        case 2: result = call_as<2>(argc, ka, kb, fn, a, b); break;
        case 3: result = call_as<3>(argc, ka, kb, fn, a, b); break;
        default: result = call_as<4>(argc, ka, kb, fn, a, b); break;
    }
    if (argc == 2) interp::pop_word_unchecked(false, 1);
    if (ret != 1) {
        if (argc == 0) ++I::sp;
        I::memory[I::sp] = result;
        interp::announce(I::sp);
    }
    const StepEnd end = interp::complete_pc_sp(I::pc + 1);
    const std::int32_t base = I::ThreadInfoAddress(I::currentThread, 0);
    interp::announce(base + OOVMPROGRAMCOUNTEROFFSET);
    interp::announce(base + OOVMSTACKPOINTEROFFSET);
    return end;
}

/* ---- Returns ---- */

struct Linkage {
    std::int32_t pc, fp, sp;
};

// The saved words of the frame, at fp + i; false when they lie outside memory.
bool read_linkage(std::int32_t i, Linkage* l) {
    const std::int64_t a = static_cast<std::int64_t>(I::fp) + i;
    if (a < 1 || a + 2 >= I::memorySize) return false;
    l->pc = I::memory[a];
    l->fp = I::memory[a + 1];
    l->sp = I::memory[a + 2];
    return true;
}

// Takes the call's record off the thread's stack (searching is 0) and tells the observer. With a
// total, the time it takes is summed into it (a search reads no clock).
void pop_call_record(std::int64_t* total) {
    if (I::searching != 0 || static_cast<std::size_t>(I::currentThread) >= I::callRecordStacks.size()) return;
    const std::int64_t start = total != nullptr ? profile_ticks() : 0;
    std::vector<CallRecord>& stack = I::callRecordStacks[static_cast<std::size_t>(I::currentThread)];
    if (!stack.empty()) {
        if (call_observer.returned != nullptr) call_observer.returned(stack.back());
        stack.pop_back();
    }
    if (total != nullptr) *total += profile_ticks() - start;
}

// Empties the words oldSp .. newSp + 1 that the frame vacated, never below `floor`.
void release(std::int32_t oldSp, std::int32_t newSp, std::int32_t floor) {
    const std::int32_t lo = std::max(newSp + 1, std::max(floor, 1));
    const std::int32_t hi = std::min(oldSp, I::memorySize - 1);
    for (std::int32_t a = hi; a >= lo; --a) {
        I::memory[a] = 0;
        interp::announce(a);
        interp::clear_flag(a);
    }
}

// A frame whose saved words lie outside memory cannot be left.
StepEnd bad_frame() { return null_pointer(nullptr); }

StepEnd HandleReturn(OOVMInstruction in, StepVariant) {
    Linkage l{0, 0, 0};
    const std::int32_t oldSp = I::sp;
    const std::int32_t stackStart = thread_word(OOVMSTACKSTARTOFFSET);
    // The end of the program's outermost function: thread 0 returning from its stack start.
    if (!(I::currentThread == 0 && I::fp == OOVMSTACKSTART) && !read_linkage(in.i, &l)) return bad_frame();
    I::sp = l.sp;
    I::fp = l.fp;
    interp::complete_pc_sp_fp(l.pc);
    const std::int32_t status = interp::thread_slot_address(OOVMTHREADSTATUSOFFSET);
    if (I::pc == 0 && I::memory[status] == ThreadStatus::RUNNING) {
        I::memory[OOVMATOMICBITPOS] = 0;
        I::memory[status] = ThreadStatus::DEAD;
        interp::announce(OOVMATOMICBITPOS);
        interp::announce(status);
        I::rescheduleRequested = 1;
    }
    if (I::sp >= stackStart) release(oldSp, I::sp, stackStart);
    pop_call_record(&I::callTiming.returnTicks);
    return StepEnd::Completed;
}

StepEnd HandleReturnWord(OOVMInstruction in, StepVariant) {
    Linkage l{0, 0, 0};
    if (!read_linkage(in.i, &l)) return bad_frame();
    const std::int32_t oldSp = I::sp;
    const std::int32_t stackStart = thread_word(OOVMSTACKSTARTOFFSET);
    const std::int32_t s = l.sp;
    // A frame that hands its result below the thread's stack (the thread's first frame) has no
    // caller to take it: the result is dropped.
    if (s >= stackStart && s >= 1 && s < I::memorySize) {
        if (SmiExpr* e = I::flags[oldSp]) {
            interp::set_flag(s, e);
            I::memory[s] = 1;
            if (s != oldSp) {
                I::flags[oldSp] = nullptr;
                I::memory[oldSp] = 0;
                I::FlagChangeSet.Insert(static_cast<IntHashSet::Value>(oldSp));
            }
            I::FlagChangeSet.Insert(static_cast<IntHashSet::Value>(s));
            interp::announce(s);
            interp::announce(oldSp);
        } else {
            I::memory[s] = I::memory[oldSp];
            interp::clear_flag(s);
            interp::announce(s);
        }
    }
    I::sp = s;
    I::fp = l.fp;
    interp::complete_pc_sp_fp(l.pc);
    release(oldSp, s, stackStart);
    pop_call_record(&I::symbolicProfile.profile4Ticks);
    return StepEnd::Completed;
}

StepEnd HandleReturnWords(OOVMInstruction in, StepVariant) {
    Linkage l{0, 0, 0};
    if (!read_linkage(in.i, &l)) return bad_frame();
    const std::int32_t n = in.i2;
    const std::int32_t oldSp = I::sp;
    const std::int32_t stackStart = thread_word(OOVMSTACKSTARTOFFSET);
    const std::int32_t s = l.sp;
    // The result words come from the callee's stack; a frame that hands them below the thread's
    // stack (its first frame) has no caller to take them, and they are dropped.
    if (n < 0 || static_cast<std::int64_t>(oldSp) - n + 1 < stackStart) return bad_frame();
    const bool deliver = s < I::memorySize && static_cast<std::int64_t>(s) - n + 1 >= std::max(stackStart, 1);
    // The words and their expressions are staged first: the targets may overlap the sources.
    static std::vector<std::int32_t> words;
    static std::vector<SmiExpr*> exprs;
    words.resize(static_cast<std::size_t>(n));
    exprs.resize(static_cast<std::size_t>(n));
    for (std::int32_t k = 0; k < n; ++k) {
        words[static_cast<std::size_t>(k)] = I::memory[oldSp - k];
        exprs[static_cast<std::size_t>(k)] = I::flags[oldSp - k];
    }
    I::sp = oldSp;
    for (std::int32_t k = 0; deliver && k < n; ++k) {
        const std::int32_t t = s - k;
        I::memory[t] = words[static_cast<std::size_t>(k)];
        interp::announce(t);
        SmiExpr* e = exprs[static_cast<std::size_t>(k)];
        if (e != nullptr || I::flags[t] != nullptr) {
            I::flags[t] = e;
            I::FlagChangeSet.Insert(static_cast<IntHashSet::Value>(t));
        }
        // A source above the caller's result place is vacated (targets all lie at or below it).
        if (I::sp > s) {
            interp::clear_flag(I::sp);
            I::memory[I::sp] = 0;
        }
        interp::announce(I::sp);
        --I::sp;
    }
    const std::int32_t moved = I::sp;
    I::sp = s;
    I::fp = l.fp;
    interp::complete_pc_sp_fp(l.pc);
    release(moved, s, stackStart);
    pop_call_record(nullptr);  // not timed
    return StepEnd::Completed;
}

}  // namespace

void RegisterCallHandlers(HandlerTable& table) {
    set_handler(table, {OOCALLSTATIC, OOCALLNONVIRTUAL, OOCALLINDIRECT}, &HandleDirectCall);
    set_handler(table, {OOCALLVIRTUAL}, &HandleVirtualCall);
    set_handler(table, {OOCALLEXTERNAL}, &HandleExternalCall);
    set_handler(table, {OORET}, &HandleReturn);
    set_handler(table, {OORETI, OORETF, OORETREF, OORETC}, &HandleReturnWord);
    set_handler(table, {OORETN}, &HandleReturnWords);
}
