// Monitors and threads: OOLOCK, OOUNLOCK, OOATOMICBEGIN, OOATOMICEND, OOWAIT, OONOTIFY,
// OONOTIFYALL, and OOTHREADNEW, OOTHREADSTART, OOTHREADSTOP, OOTHREADRESUME.
//
// All their state lies in memory, in the thread-info blocks: per thread a lock list (a count
// word, then (object, hold count) pairs in the order of first acquisition) and a wait list (a
// count word, then (object, kind) pairs in the order of arrival; kind 1 blocked on the object's
// lock, kind 2 waiting for a notification on it), the atomic depth and the status; and the
// atomic-section owner word (owner + 1, or 0). A thread holds an object when the object is in its
// lock list and its status is not WAIT: a waiting thread keeps its entries but lets others lock.
//
// Each list lives in the words that OOVMTHREADLOCKLISTSIZE / OOVMTHREADWAITLISTSIZE reserve: a
// count word and (size - 1) / 2 pairs. An instruction that would need one pair more raises the
// array-bounds error before it changes anything. A removal moves the later pairs down and
// clears the vacated pair, so the words behind the last pair stay 0. A count word that does not
// fit its list is read as its capacity.
//
// None of these instructions switches threads: all but OOTHREADNEW set rescheduleRequested and
// the run-to-next-choice loop picks the next thread. A blocked OOLOCK and an OOWAIT that waits
// keep pc on the instruction, which runs again when the thread is next scheduled; they count as
// executed (the thread's status changed).
//
// Thread numbers: OOTHREADNEW hands out at most 11 threads (0 .. 10) and never more than the
// thread slots of the layout. OOTHREADSTART, OOTHREADSTOP and OOTHREADRESUME take a number that
// names a created thread (below the thread count, status not UNUSED) and raise the null-pointer
// error otherwise. A thread gets its first frame once: starting a thread that already has a frame
// changes only the stack and pc. A thread that has ended stays DEAD when it is stopped.
#include <algorithm>
#include <bit>

#include "access_steps.h"
#include "interp_handlers.h"
#include "program_tables.h"

namespace {

using interp::I;
namespace pt = program_tables;
using S = OOVMSourceInfo;

constexpr std::int32_t kMaxThreadNumber = 10;
constexpr std::int32_t kBlockedOnLock = 1;
constexpr std::int32_t kWaitsForNotify = 2;

// Writes a word of the machine state and announces it.
void put(std::int32_t a, std::int32_t v) {
    I::memory[a] = v;
    interp::announce(a);
}

std::int32_t status_of(std::int32_t t) { return I::ThreadWord(t, OOVMTHREADSTATUSOFFSET); }
void set_status(std::int32_t t, std::int32_t s) { put(I::ThreadInfoAddress(t, OOVMTHREADSTATUSOFFSET), s); }

// Threads 0 .. count - 1 exist (the thread count, never more than the slots).
std::int32_t thread_count() { return std::clamp(I::memory[OOVMTHREADCOUNTPOS], 0, oovm_thread_stack_count); }

// A lock or wait list of a thread: a count word at `base`, then up to `capacity` pairs.
class PairList {
public:
    PairList(std::int32_t t, std::int32_t offset, std::int32_t words)
        : base_(I::ThreadInfoAddress(t, offset)), capacity_(std::max(words - 1, 0) / 2) {}

    std::int32_t Count() const { return std::clamp(I::memory[base_], 0, capacity_); }
    bool Full() const { return Count() >= capacity_; }
    std::int32_t Object(std::int32_t i) const { return I::memory[base_ + 1 + 2 * i]; }
    std::int32_t Value(std::int32_t i) const { return I::memory[base_ + 2 + 2 * i]; }
    void SetValue(std::int32_t i, std::int32_t v) { put(base_ + 2 + 2 * i, v); }

    // The last entry with object o (and value v when v is not 0); -1 when none.
    std::int32_t FindLast(std::int32_t o, std::int32_t v = 0) const {
        for (std::int32_t i = Count() - 1; i >= 0; --i) {
            if (Object(i) == o && (v == 0 || Value(i) == v)) return i;
        }
        return -1;
    }
    // Appends (o, v); the caller has made sure the list is not full.
    void Append(std::int32_t o, std::int32_t v) {
        const std::int32_t n = Count();
        put(base_ + 1 + 2 * n, o);
        put(base_ + 2 + 2 * n, v);
        put(base_, n + 1);
    }
    void Remove(std::int32_t i) {
        const std::int32_t n = Count();
        for (std::int32_t a = base_ + 1 + 2 * i; a < base_ + 1 + 2 * (n - 1); ++a) put(a, I::memory[a + 2]);
        put(base_ + 2 * n - 1, 0);
        put(base_ + 2 * n, 0);
        put(base_, n - 1);
    }

private:
    std::int32_t base_;
    std::int32_t capacity_;
};

PairList lock_list(std::int32_t t) { return {t, OOVMTHREADLOCKLISTOFFSET, OOVMTHREADLOCKLISTSIZE}; }
PairList wait_list(std::int32_t t) { return {t, OOVMTHREADWAITLISTOFFSET, OOVMTHREADWAITLISTSIZE}; }

StepEnd list_full(const char* site) { return interp::raise_runtime_error(OOVMARRAYBOUNDSERROR, site); }

// Whether o is in a lock list of n pairs, as PairList::FindLast tells it.
[[gnu::noinline]] bool listed(const std::int32_t* list, std::int32_t n, std::int32_t o) {
    for (std::int32_t i = 0; i < n; ++i) {
        if (list[1 + 2 * i] == o) return true;
    }
    return false;
}

// Another thread that is not waiting holds o.
bool held_by_other(std::int32_t c, std::int32_t o) {
    // One pointer walks the lock lists; the layout words are read once. A thread holds few
    // objects at a time: a list of up to two pairs (both within the list's words) is tested
    // without a branch, as is whether its thread counts (which lists hold o changes from state
    // to state, and a branch on it is often mispredicted). Every thread is tested: the loop's
    // length is the thread count.
    const std::int32_t n = thread_count();
    const std::ptrdiff_t stride = OOVMTHREADINFOSIZE;
    const std::ptrdiff_t statusFromList = OOVMTHREADSTATUSOFFSET - OOVMTHREADLOCKLISTOFFSET;
    const std::int32_t capacity = std::max(OOVMTHREADLOCKLISTSIZE - 1, 0) / 2;
    const std::int32_t* list = I::memory + OOVMTHREADINFOSTARTPOS + OOVMTHREADLOCKLISTOFFSET;
    const std::int32_t shortList = std::min(capacity, 2);
    bool held = false;
    for (std::int32_t t = 0; t < n; ++t, list += stride) {
        // The count as PairList::Count reads it: at most the capacity; 0 or below searches nothing.
        const std::int32_t count = std::min(list[0], capacity);
        bool in = false;
        if (count <= shortList) {
            if (shortList >= 1) in = (count >= 1) & (list[1] == o);
            if (shortList == 2) in |= (count >= 2) & (list[3] == o);
        } else {
            in = listed(list, count, o);
        }
        held |= in & (t != c) & (list[statusFromList] != ThreadStatus::WAIT);
    }
    return held;
}

// Thread t loses wait entry i and takes the status. Out of line: the search for waiters, which
// seldom finds one, keeps its registers.
[[gnu::noinline]] void release_waiter(std::int32_t t, std::int32_t i, std::int32_t status) {
    wait_list(t).Remove(i);
    set_status(t, status);
}

// The last entry (o, kind) of a wait list of n pairs (any kind for kind 0), as PairList::FindLast
// finds it; -1 when none.
std::int32_t last_waiting(const std::int32_t* list, std::int32_t n, std::int32_t o, std::int32_t kind) {
    std::int32_t i = n - 1;
    while (i >= 0 && !(list[1 + 2 * i] == o && (kind == 0 || list[2 + 2 * i] == kind))) --i;
    return i;
}

// Every other thread with a wait entry (o, kind) loses its last such entry and takes the status;
// with `first` only the lowest-numbered one.
void release_waiters(std::int32_t c, std::int32_t o, std::int32_t kind, std::int32_t status, bool first) {
    // One pointer walks the wait lists; the layout words are read once: the writes of a release
    // could otherwise be taken to change them, and each thread would read them again.
    const std::int32_t n = thread_count();
    const std::ptrdiff_t stride = OOVMTHREADINFOSIZE;
    const std::int32_t capacity = std::max(OOVMTHREADWAITLISTSIZE - 1, 0) / 2;
    const std::int32_t* const lists = I::memory + OOVMTHREADINFOSTARTPOS + OOVMTHREADWAITLISTOFFSET;
    // First the threads to release, as bits: a thread waits for one object at a time, and a list
    // of one pair is tested without a branch (which threads wait changes from state to state, and
    // a branch on it is often mispredicted). A release writes only its own thread's block (the
    // layout keeps the blocks apart), so the bits found first stay true for the later threads.
    std::uint32_t releases = 0;
    const std::int32_t* list = lists;
    if (n <= 32 && capacity >= 1) {
        for (std::int32_t t = 0; t < n; ++t, list += stride) {
            // The count as PairList::Count reads it: at most the capacity; 0 or below searches nothing.
            const std::int32_t count = std::min(list[0], capacity);
            bool waits;
            if (count <= 1) {
                waits = (count == 1) & (list[1] == o) & ((kind == 0) | (list[2] == kind));
            } else {
                waits = last_waiting(list, count, o, kind) >= 0;
            }
            releases |= static_cast<std::uint32_t>(waits & (t != c)) << t;
        }
    } else {
        // More threads than bits, or wait lists without room for a pair: each waiter is released
        // as it is found.
        for (std::int32_t t = 0; t < n; ++t, list += stride) {
            const std::int32_t count = list[0];
            if (count <= 0 || t == c) continue;
            const std::int32_t i = last_waiting(list, std::min(count, capacity), o, kind);
            if (i < 0) continue;
            release_waiter(t, i, status);
            if (first) return;
        }
        return;
    }
    for (; releases != 0; releases &= releases - 1) {
        const std::int32_t t = std::countr_zero(releases);
        const std::int32_t* waiting = lists + t * stride;
        release_waiter(t, last_waiting(waiting, std::min(waiting[0], capacity), o, kind), status);
        if (first) return;
    }
}

// Sets the atomic-section owner word. The usual call (a blocked lock, a wait) finds it 0 already:
// a word that keeps its value is neither written nor announced.
void set_atomic_owner(std::int32_t v) {
    if (I::memory[OOVMATOMICBITPOS] != v) put(OOVMATOMICBITPOS, v);
}

// Pops the object, completes (pc + 1, PC and SP slots announced) and asks for a reschedule. The
// handler checked that the object's word lies in the stack.
StepEnd pop_complete_reschedule() {
    access_steps::pop(1);
    I::rescheduleRequested = 1;
    return interp::complete_next(true);
}

// pc + 1 into the PC slot only, announced; reschedule.
StepEnd advance_reschedule() {
    I::rescheduleRequested = 1;
    return interp::complete_next(false);
}

/* ---- Monitors ---- */

StepEnd HandleLock(OOVMInstruction, StepVariant) {
    if (!interp::in_stack(I::sp)) return interp::stack_underflow();
    const std::int32_t c = I::currentThread;
    const std::int32_t o = I::memory[I::sp];
    if (held_by_other(c, o)) {
        // Block: the thread runs this OOLOCK again once it is woken.
        PairList waits = wait_list(c);
        if (waits.Full()) return list_full("waitlist");
        waits.Append(o, kBlockedOnLock);
        set_status(c, ThreadStatus::WAITING);
        set_atomic_owner(0);
        I::rescheduleRequested = 1;
        return StepEnd::Completed;
    }
    PairList locks = lock_list(c);
    const std::int32_t i = locks.FindLast(o);
    if (i >= 0) {
        locks.SetValue(i, locks.Value(i) + 1);
    } else {
        if (locks.Full()) return list_full("locklist");
        locks.Append(o, 1);
    }
    return pop_complete_reschedule();
}

StepEnd HandleUnlock(OOVMInstruction, StepVariant) {
    if (!interp::in_stack(I::sp)) return interp::stack_underflow();
    const std::int32_t c = I::currentThread;
    const std::int32_t o = I::memory[I::sp];
    PairList locks = lock_list(c);
    const std::int32_t i = locks.FindLast(o);
    // An object the thread does not hold leaves every list as it is.
    if (i >= 0) {
        const std::int32_t holds = locks.Value(i) - 1;
        if (holds > 0) {
            locks.SetValue(i, holds);
        } else {
            // The removal writes the pair's words (moved down or cleared): the hold count needs no
            // write of its own.
            locks.Remove(i);
            release_waiters(c, o, kBlockedOnLock, ThreadStatus::RUNNABLE, false);
        }
    }
    return pop_complete_reschedule();
}

StepEnd HandleWait(OOVMInstruction, StepVariant) {
    if (!interp::in_stack(I::sp)) return interp::stack_underflow();
    const std::int32_t c = I::currentThread;
    const PairList locks = lock_list(c);
    if (status_of(c) != ThreadStatus::RUNNING) {
        // Run again after a notification: go on once no other running thread holds its locks.
        for (std::int32_t i = 0; i < locks.Count(); ++i) {
            if (held_by_other(c, locks.Object(i))) {
                I::rescheduleRequested = 1;
                return StepEnd::Completed;
            }
        }
        set_status(c, ThreadStatus::RUNNING);
        if (I::ThreadWord(c, OOVMTHREADATOMICOFFSET) != 0) set_atomic_owner(c + 1);
        return advance_reschedule();
    }
    PairList waits = wait_list(c);
    if (waits.Full()) return list_full("waitlist");
    // Waiting lets go of every lock the thread holds: the threads blocked on them may retry.
    for (std::int32_t i = 0; i < locks.Count(); ++i) {
        release_waiters(c, locks.Object(i), kBlockedOnLock, ThreadStatus::RUNNABLE, false);
    }
    waits.Append(I::memory[I::sp], kWaitsForNotify);
    set_status(c, ThreadStatus::WAIT);
    set_atomic_owner(0);
    access_steps::pop(1);
    put(interp::thread_slot_address(OOVMSTACKPOINTEROFFSET), I::sp);
    I::rescheduleRequested = 1;
    return StepEnd::Completed;
}

StepEnd HandleNotify(OOVMInstruction, StepVariant) {
    if (!interp::in_stack(I::sp)) return interp::stack_underflow();
    release_waiters(I::currentThread, I::memory[I::sp], kWaitsForNotify, ThreadStatus::NOTIFIED, true);
    return pop_complete_reschedule();
}

StepEnd HandleNotifyAll(OOVMInstruction, StepVariant) {
    if (!interp::in_stack(I::sp)) return interp::stack_underflow();
    release_waiters(I::currentThread, I::memory[I::sp], kWaitsForNotify, ThreadStatus::NOTIFIED, false);
    return pop_complete_reschedule();
}

StepEnd HandleAtomicBegin(OOVMInstruction, StepVariant) {
    const std::int32_t c = I::currentThread;
    const std::int32_t depth = interp::thread_slot_address(OOVMTHREADATOMICOFFSET);
    put(depth, I::memory[depth] + 1);
    set_atomic_owner(c + 1);
    return advance_reschedule();
}

StepEnd HandleAtomicEnd(OOVMInstruction, StepVariant) {
    // An end without a begin leaves the depth at 0.
    const std::int32_t depth = interp::thread_slot_address(OOVMTHREADATOMICOFFSET);
    const std::int32_t left = std::max(I::memory[depth] - 1, 0);
    put(depth, left);
    set_atomic_owner(left == 0 ? 0 : I::memory[OOVMATOMICBITPOS]);
    return advance_reschedule();
}

/* ---- Threads ---- */

// Writes a word of a thread block, announced while trackThreadRegisters is set.
void put_thread_word(std::int32_t t, std::int32_t offset, std::int32_t v) {
    const std::int32_t a = I::ThreadInfoAddress(t, offset);
    I::memory[a] = v;
    interp::announce_if(I::trackThreadRegisters, a);
}

StepEnd no_thread() { return interp::raise_runtime_error(OOVMNULLPOINTERERROR, "threadnumber"); }

// The thread number on top of the stack names a created thread.
bool names_created_thread(std::int32_t t) {
    return t >= 0 && t < thread_count() && status_of(t) != ThreadStatus::UNUSED;
}

StepEnd HandleThreadNew(OOVMInstruction in, StepVariant) {
    if (!interp::stack_holds(1)) return interp::stack_underflow();  // the word it works on in place
    const std::int32_t n = I::memory[OOVMTHREADCOUNTPOS];
    I::threadCountCopy = n;
    if (n < 0 || n > kMaxThreadNumber || n >= oovm_thread_stack_count) {
        return interp::raise_runtime_error(OOVMNULLPOINTERERROR, "nullpointer37");
    }
    // The body is the virtual function in slot i of the object's class.
    const std::int32_t r = I::memory[I::sp];
    if (!access_steps::in_memory(r) || !pt::IsClass(I::memory[r])) {
        return interp::raise_runtime_error(OOVMNULLPOINTERERROR, "nullpointer37");
    }
    const std::int32_t c = I::memory[r];
    const std::int32_t q = r - pt::SubobjectOffset(c);
    const std::int32_t f = pt::VirtualFunction(c, in.i);
    if (!access_steps::in_memory(q) || !pt::IsFunction(f)) {
        return interp::raise_runtime_error(OOVMNULLPOINTERERROR, "nullpointer37");
    }
    put_thread_word(n, OOVMTHREADFUNCINDEXOFFSET, f);
    // The object as the body's class sees it; a body of no base class keeps the whole object.
    const std::int32_t c2 = I::memory[q];
    const std::int32_t k = S::ClassIndexTable[static_cast<std::size_t>(f)];
    const std::vector<std::int32_t>* row = pt::CastRow(c2);
    const std::int32_t offset = row != nullptr ? pt::CastOffset(*row, c2, k) : -1;
    std::int32_t object = q;
    if (offset >= 0) {
        object = q + offset - pt::SubobjectOffset(c2);
    } else {
        interp::raise_runtime_error(OOVMTYPECASTERROR, "nullpointer38");
    }
    I::memory[I::sp] = n;
    interp::announce_if(I::trackStackWrites, I::sp);
    put_thread_word(n, OOVMTHREADOBJECTOFFSET, object);
    put_thread_word(n, OOVMTHREADSTATUSOFFSET, ThreadStatus::CREATED);
    I::memory[OOVMTHREADCOUNTPOS] = n + 1;
    interp::announce_if(I::trackThreadRegisters, OOVMTHREADCOUNTPOS);
    I::threadCountCopy = n + 1;
    const StepEnd end = interp::complete_pc(I::pc + 1);
    if (I::searching == 0) I::createdThreads.push_back(n);
    return end;
}

// Pops the thread number, completes and reschedules (the slots under trackThreadRegisters, the
// vacated word under trackStackWrites). The handler checked that the word lies in the stack.
StepEnd finish_thread_instruction() {
    interp::pop_word_unchecked(true, I::trackStackWrites);
    I::rescheduleRequested = 1;
    return interp::complete();
}

StepEnd HandleThreadStart(OOVMInstruction, StepVariant) {
    if (!interp::in_stack(I::sp)) return interp::stack_underflow();
    const std::int32_t t = I::memory[I::sp];
    if (!names_created_thread(t)) return no_thread();
    const std::int32_t start = I::ThreadWord(t, OOVMSTACKSTARTOFFSET);
    const std::int32_t s = I::ThreadWord(t, OOVMSTACKPOINTEROFFSET);
    // A thread that has a frame already (started before, or thread 0, whose stack the set-up code
    // runs on) keeps it; it is started all the same.
    if (s != start) {
        put_thread_word(t, OOVMTHREADSTATUSOFFSET, ThreadStatus::STARTED);
        return finish_thread_instruction();
    }
    const std::int32_t f = I::ThreadWord(t, OOVMTHREADFUNCINDEXOFFSET);
    if (!pt::IsFunction(f)) return no_thread();
    const std::int32_t q = std::max(S::LocalWordsTable[static_cast<std::size_t>(f)], 0);
    std::int32_t size = I::ThreadWord(t, OOVMSTACKSIZEOFFSET);
    if (size <= 0) size = OOVMMAXTHREADSTACKSIZE;
    if (!interp::words_in_memory(s, q + 4) || std::int64_t{q} + 3 >= size) {
        return interp::raise_runtime_error(OOVMARRAYBOUNDSERROR, "stackoverflow");
    }
    // The frame of a call of the body with the thread object as its only argument.
    put_thread_word(t, OOVMTHREADSTATUSOFFSET, ThreadStatus::STARTED);
    I::memory[s] = I::ThreadWord(t, OOVMTHREADOBJECTOFFSET);
    interp::announce_if(I::trackThreadRegisters, s);
    for (std::int32_t j = 1; j <= q + 3; ++j) {
        I::memory[s + j] = 0;
        interp::announce_if(I::trackThreadRegisters, s + j);
    }
    if (pt::in(S::LocalHeaderImages, f)) {
        const std::vector<std::int32_t>& image = S::LocalHeaderImages[static_cast<std::size_t>(f)];
        const std::int32_t words = std::min(q, static_cast<std::int32_t>(image.size()));
        for (std::int32_t j = 0; j < words; ++j) {
            I::memory[s + 1 + j] = image[static_cast<std::size_t>(j)];
            interp::announce_if(I::trackStackWrites, s + 1 + j);
        }
    }
    put_thread_word(t, OOVMSTACKPOINTEROFFSET, s + q + 3);
    put_thread_word(t, OOVMPROGRAMCOUNTEROFFSET, S::StartPcTable[static_cast<std::size_t>(f)]);
    put_thread_word(t, OOVMFRAMEPOINTEROFFSET, start);
    return finish_thread_instruction();
}

StepEnd HandleThreadStop(OOVMInstruction, StepVariant) {
    if (!interp::in_stack(I::sp)) return interp::stack_underflow();
    const std::int32_t t = I::memory[I::sp];
    if (!names_created_thread(t)) return no_thread();
    if (status_of(t) != ThreadStatus::DEAD) put_thread_word(t, OOVMTHREADSTATUSOFFSET, ThreadStatus::STOPPED);
    // A stopped thread gives up its atomic section; its depth stays.
    if (t == I::currentThread && I::memory[OOVMATOMICBITPOS] != 0) put(OOVMATOMICBITPOS, 0);
    return finish_thread_instruction();
}

StepEnd HandleThreadResume(OOVMInstruction, StepVariant) {
    if (!interp::in_stack(I::sp)) return interp::stack_underflow();
    const std::int32_t t = I::memory[I::sp];
    if (!names_created_thread(t)) return no_thread();
    const std::int32_t s = status_of(t);
    put_thread_word(t, OOVMTHREADSTATUSOFFSET, s == ThreadStatus::STOPPED ? ThreadStatus::RUNNABLE : s);
    return finish_thread_instruction();
}

}  // namespace

void RegisterThreadHandlers(HandlerTable& table) {
    set_handler(table, {OOLOCK}, &HandleLock);
    set_handler(table, {OOUNLOCK}, &HandleUnlock);
    set_handler(table, {OOATOMICBEGIN}, &HandleAtomicBegin);
    set_handler(table, {OOATOMICEND}, &HandleAtomicEnd);
    set_handler(table, {OOWAIT}, &HandleWait);
    set_handler(table, {OONOTIFY}, &HandleNotify);
    set_handler(table, {OONOTIFYALL}, &HandleNotifyAll);
    set_handler(table, {OOTHREADNEW}, &HandleThreadNew);
    set_handler(table, {OOTHREADSTART}, &HandleThreadStart);
    set_handler(table, {OOTHREADSTOP}, &HandleThreadStop);
    set_handler(table, {OOTHREADRESUME}, &HandleThreadResume);
}
