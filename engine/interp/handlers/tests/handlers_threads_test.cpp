// Monitor, atomic-section and thread instructions: single steps of one thread (ExecuteStep) for
// the lists and statuses, runs of RunToNextChoice for scheduling and deadlock.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "exec_ops.h"
#include "interp_handlers.h"
#include "interp_test_support.h"

namespace {

using I = OOVMInterpreter;
using S = OOVMSourceInfo;

constexpr std::int32_t kObject = TestMachine::kHeapStart + 10;
constexpr std::int32_t kOther = TestMachine::kHeapStart + 20;

std::int32_t& word(std::int32_t t, std::int32_t offset) { return I::ThreadWord(t, offset); }
std::int32_t status(std::int32_t t) { return word(t, OOVMTHREADSTATUSOFFSET); }

// The (object, value) pairs of a list, with the count word checked against them.
std::vector<std::pair<std::int32_t, std::int32_t>> list(std::int32_t t, std::int32_t offset) {
    const std::int32_t base = I::ThreadInfoAddress(t, offset);
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    for (std::int32_t i = 0; i < I::memory[base]; ++i) pairs.emplace_back(I::memory[base + 1 + 2 * i], I::memory[base + 2 + 2 * i]);
    // The words behind the last pair stay 0.
    EXPECT_EQ(I::memory[base + 1 + 2 * I::memory[base]], 0);
    EXPECT_EQ(I::memory[base + 2 + 2 * I::memory[base]], 0);
    return pairs;
}
using Pairs = std::vector<std::pair<std::int32_t, std::int32_t>>;
Pairs locks(std::int32_t t) { return list(t, OOVMTHREADLOCKLISTOFFSET); }
Pairs waits(std::int32_t t) { return list(t, OOVMTHREADWAITLISTOFFSET); }

// Three threads: 0 running, 1 and 2 runnable; thread t made current by `as`.
struct Threads : TestMachine {
    Threads() {
        StartThread(2, 0, ThreadStatus::RUNNABLE);
        StartThread(1, 0, ThreadStatus::RUNNABLE);
        StartThread(0, 0, ThreadStatus::RUNNING);
    }
    // Makes t the running thread (the others keep their statuses).
    void As(std::int32_t t) {
        ExecOps::SwitchToThread(t);
        if (status(t) == ThreadStatus::RUNNABLE) word(t, OOVMTHREADSTATUSOFFSET) = ThreadStatus::RUNNING;
    }
    // Executes one instruction on the current thread with the object (or number) on top.
    StepEnd Step(std::int32_t opcode, std::int32_t top, std::int32_t i = 0) {
        Push(top);
        return StepWithoutPush(opcode, i);
    }
    StepEnd StepWithoutPush(std::int32_t opcode, std::int32_t i = 0) {
        OOVMInstruction record;
        record.opcode = opcode;
        record.i = i;
        I::rescheduleRequested = 0;
        return ExecOps::ExecuteStep(record, StepVariant::ByValue);
    }
};

TEST(Locks, ReentryCountsHoldsAndTheLastUnlockWakesEveryBlockedThread) {
    Threads m;
    for (int k = 0; k < 3; ++k) m.Step(OOLOCK, kObject);
    EXPECT_EQ(locks(0), (Pairs{{kObject, 3}}));
    EXPECT_EQ(I::sp, TestMachine::kStackStart) << "every acquisition pops the object";
    for (std::int32_t t : {1, 2}) {
        m.As(t);
        const std::int32_t pc = I::pc;
        m.Step(OOLOCK, kObject);
        EXPECT_EQ(status(t), ThreadStatus::WAITING);
        EXPECT_EQ(waits(t), (Pairs{{kObject, 1}}));
        EXPECT_EQ(I::pc, pc) << "a blocked lock stays on the instruction";
        EXPECT_EQ(TestMachine::Top(), kObject) << "and keeps the object";
        EXPECT_EQ(I::rescheduleRequested, 1);
    }
    m.As(0);
    for (int k = 0; k < 2; ++k) m.Step(OOUNLOCK, kObject);
    EXPECT_EQ(locks(0), (Pairs{{kObject, 1}}));
    EXPECT_EQ(status(1), ThreadStatus::WAITING);
    m.Step(OOUNLOCK, kObject);
    EXPECT_EQ(locks(0), Pairs{});
    for (std::int32_t t : {1, 2}) {
        EXPECT_EQ(status(t), ThreadStatus::RUNNABLE);
        EXPECT_EQ(waits(t), Pairs{});
    }
    EXPECT_EQ(I::pc, 6);
}

TEST(Locks, AWaitingThreadIsNoHolderAndAForeignUnlockChangesNothing) {
    Threads m;
    m.As(1);
    m.Step(OOLOCK, kObject);
    m.Step(OOLOCK, kOther);
    word(1, OOVMTHREADSTATUSOFFSET) = ThreadStatus::WAIT;
    m.As(0);
    m.Step(OOLOCK, kObject);
    EXPECT_EQ(locks(0), (Pairs{{kObject, 1}}));
    EXPECT_EQ(status(0), ThreadStatus::RUNNING);
    // Unlocking an object that thread 0 does not hold: the lists stay, the instruction completes.
    const std::int32_t pc = I::pc;
    EXPECT_EQ(m.Step(OOUNLOCK, kOther), StepEnd::Completed);
    EXPECT_EQ(locks(0), (Pairs{{kObject, 1}}));
    EXPECT_EQ(locks(1), (Pairs{{kObject, 1}, {kOther, 1}}));
    EXPECT_EQ(I::pc, pc + 1);
    // Removing the first of two entries moves the second down.
    m.As(1);
    word(1, OOVMTHREADSTATUSOFFSET) = ThreadStatus::RUNNING;
    m.Step(OOUNLOCK, kObject);
    EXPECT_EQ(locks(1), (Pairs{{kOther, 1}}));
}

// The lists never pass the words that the layout reserves for them.
TEST(Locks, FullListsRaiseAnErrorAndChangeNothing) {
    Threads m;
    OOVMTHREADLOCKLISTSIZE = 5;  // room for two pairs
    OOVMTHREADWAITLISTSIZE = 3;  // room for one pair
    m.Step(OOLOCK, kObject);
    m.Step(OOLOCK, kOther);
    const std::int32_t sp = I::sp;
    EXPECT_EQ(m.Step(OOLOCK, kObject + 1), StepEnd::RuntimeError);
    EXPECT_EQ(TestMachine::Error(), OOVMARRAYBOUNDSERROR);
    EXPECT_EQ(locks(0), (Pairs{{kObject, 1}, {kOther, 1}}));
    EXPECT_EQ(I::sp, sp + 1);
    EXPECT_EQ(I::memory[I::ThreadInfoAddress(0, OOVMTHREADLOCKLISTOFFSET) + 5], 0) << "the word after the list";
    I::memory[TestMachine::kErrorPos] = 0;
    m.Step(OOLOCK, kObject);  // a further hold needs no new pair
    EXPECT_EQ(TestMachine::Error(), 0);

    m.As(1);
    m.Step(OOLOCK, kObject);
    EXPECT_EQ(waits(1), (Pairs{{kObject, 1}}));
    EXPECT_EQ(m.StepWithoutPush(OOLOCK), StepEnd::RuntimeError) << "blocked again with a full wait list";
    EXPECT_EQ(waits(1), (Pairs{{kObject, 1}}));
    I::memory[TestMachine::kErrorPos] = 0;
    word(1, OOVMTHREADSTATUSOFFSET) = ThreadStatus::RUNNING;
    EXPECT_EQ(m.Step(OOWAIT, kOther), StepEnd::RuntimeError);
    EXPECT_EQ(status(1), ThreadStatus::RUNNING);
}

TEST(Monitors, WaitReleasesTheBlockedNotifyWakesOneNotifyAllWakesEvery) {
    Threads m;
    m.Step(OOLOCK, kOther);
    m.As(2);
    m.Step(OOLOCK, kOther);  // thread 2 blocks on thread 0's lock
    m.As(0);
    const std::int32_t pc = I::pc;
    const std::int32_t sp = I::sp;
    m.Step(OOWAIT, kObject);
    EXPECT_EQ(status(0), ThreadStatus::WAIT);
    EXPECT_EQ(waits(0), (Pairs{{kObject, 2}}));
    EXPECT_EQ(locks(0), (Pairs{{kOther, 1}})) << "a waiting thread keeps its entries";
    EXPECT_EQ(status(2), ThreadStatus::RUNNABLE) << "released from the lock thread 0 let go";
    EXPECT_EQ(waits(2), Pairs{});
    EXPECT_EQ(I::pc, pc);
    EXPECT_EQ(I::sp, sp);
    EXPECT_EQ(word(0, OOVMSTACKPOINTEROFFSET), sp);

    // Thread 2 takes the lock (thread 0 waits, so holds nothing) and waits on the object too.
    m.As(2);
    m.StepWithoutPush(OOLOCK);
    EXPECT_EQ(locks(2), (Pairs{{kOther, 1}}));
    m.Step(OOWAIT, kObject);

    // Thread 1 notifies: only the lowest-numbered waiter.
    m.As(1);
    m.Step(OONOTIFY, kObject);
    EXPECT_EQ(status(0), ThreadStatus::NOTIFIED);
    EXPECT_EQ(status(2), ThreadStatus::WAIT);
    m.Step(OONOTIFY, kOther);  // nobody waits on it: only pops and advances
    EXPECT_EQ(status(2), ThreadStatus::WAIT);

    // Thread 0 runs its OOWAIT again: thread 2 waits, so kOther is free and thread 0 goes on.
    ExecOps::SwitchToThread(0);
    EXPECT_EQ(m.StepWithoutPush(OOWAIT), StepEnd::Completed);
    EXPECT_EQ(status(0), ThreadStatus::RUNNING);
    EXPECT_EQ(I::pc, pc + 1);
    EXPECT_EQ(I::sp, sp);

    // Thread 2, notified, cannot go on while thread 0 runs with kOther in its list.
    m.As(1);
    m.Step(OONOTIFY, kObject);
    EXPECT_EQ(status(2), ThreadStatus::NOTIFIED);
    ExecOps::SwitchToThread(2);
    const std::int32_t pc2 = I::pc;
    m.StepWithoutPush(OOWAIT);
    EXPECT_EQ(status(2), ThreadStatus::NOTIFIED);
    EXPECT_EQ(I::pc, pc2);
    EXPECT_EQ(I::rescheduleRequested, 1);
}

// Puts (o, v) at the end of a list of thread t by hand.
void add_entry(std::int32_t t, std::int32_t offset, std::int32_t o, std::int32_t v) {
    const std::int32_t base = I::ThreadInfoAddress(t, offset);
    const std::int32_t n = I::memory[base];
    I::memory[base + 1 + 2 * n] = o;
    I::memory[base + 2 + 2 * n] = v;
    I::memory[base] = n + 1;
}

// A count word that does not fit its list is read as an empty list below 1 (the lowest word too)
// and as a full one above the capacity: another thread's lock list holds the object only in the
// latter case, and a wait list below 1 releases nobody.
TEST(Locks, CountWordsOutsideTheirListsAreClamped) {
    for (const std::int32_t count : {0, -1, std::numeric_limits<std::int32_t>::min(), 1000}) {
        Threads m;
        const std::int32_t lockList = I::ThreadInfoAddress(1, OOVMTHREADLOCKLISTOFFSET);
        I::memory[lockList + 1] = kObject;
        I::memory[lockList + 2] = 1;
        I::memory[lockList] = count;
        const std::int32_t waitList = I::ThreadInfoAddress(2, OOVMTHREADWAITLISTOFFSET);
        I::memory[waitList + 1] = kObject;
        I::memory[waitList + 2] = 1;
        I::memory[waitList] = count;
        word(2, OOVMTHREADSTATUSOFFSET) = ThreadStatus::WAITING;
        EXPECT_EQ(m.Step(OOLOCK, kObject), StepEnd::Completed) << count;
        if (count > 0) {
            EXPECT_EQ(status(0), ThreadStatus::WAITING) << count;
            continue;
        }
        EXPECT_EQ(locks(0), (Pairs{{kObject, 1}})) << count;
        m.Step(OOUNLOCK, kObject);
        EXPECT_EQ(status(2), ThreadStatus::WAITING) << count;
        EXPECT_EQ(I::memory[waitList], count) << count;
    }
}

// Another thread's lock list holds the object at any place of a list of any length (lists of up
// to two pairs and longer ones are searched apart); a thread blocked on it waits behind entries
// for other objects and is woken all the same.
TEST(Locks, AnObjectAnywhereInAnotherThreadsListIsHeld) {
    for (std::int32_t length = 1; length <= 4; ++length) {
        for (std::int32_t place = 0; place < length; ++place) {
            Threads m;
            for (std::int32_t k = 0; k < length; ++k) add_entry(1, OOVMTHREADLOCKLISTOFFSET, k == place ? kObject : kOther + k, 1);
            for (std::int32_t k = 0; k < place; ++k) add_entry(2, OOVMTHREADWAITLISTOFFSET, kOther + k, 1);
            add_entry(2, OOVMTHREADWAITLISTOFFSET, kObject, 1);
            word(2, OOVMTHREADSTATUSOFFSET) = ThreadStatus::WAITING;
            m.Step(OOLOCK, kObject);
            EXPECT_EQ(status(0), ThreadStatus::WAITING) << length << " " << place;
            m.As(1);
            m.Step(OOUNLOCK, kObject);
            EXPECT_EQ(status(2), ThreadStatus::RUNNABLE) << length << " " << place;
            EXPECT_EQ(waits(2).size(), static_cast<std::size_t>(place)) << length << " " << place;
            EXPECT_EQ(status(0), ThreadStatus::RUNNABLE) << length << " " << place;
        }
    }
}

// The waiters are found the same way at every thread count, the highest thread number and counts
// beyond 32 included: a notify wakes the lowest-numbered waiter first and touches no other thread.
TEST(Monitors, NotifyWakesWaitersInThreadOrderAtAnyThreadCount) {
    for (const std::int32_t count : {31, 32, 33, 40}) {
        Threads m;
        const std::int32_t slots = oovm_thread_stack_count;
        oovm_thread_stack_count = 40;  // the blocks of 40 threads lie below the thread count word
        I::memory[TestMachine::kThreadCountPos] = count;
        const std::int32_t last = count - 1;
        for (std::int32_t t : {2, last}) {
            word(t, OOVMTHREADSTATUSOFFSET) = ThreadStatus::WAIT;
            add_entry(t, OOVMTHREADWAITLISTOFFSET, kObject, 2);
        }
        m.As(1);
        m.Step(OONOTIFY, kObject);
        EXPECT_EQ(status(2), ThreadStatus::NOTIFIED) << count;
        EXPECT_EQ(status(last), ThreadStatus::WAIT) << count;
        m.Step(OONOTIFY, kObject);
        EXPECT_EQ(status(last), ThreadStatus::NOTIFIED) << count;
        EXPECT_EQ(waits(last), Pairs{}) << count;
        EXPECT_EQ(status(0), ThreadStatus::RUNNING) << count;
        EXPECT_EQ(waits(0), Pairs{}) << count;
        oovm_thread_stack_count = slots;
    }
}

TEST(Monitors, NotifyAllWakesEveryWaiterOnTheObject) {
    Threads m;
    for (std::int32_t t : {0, 2}) {
        word(t, OOVMTHREADSTATUSOFFSET) = ThreadStatus::WAIT;
        add_entry(t, OOVMTHREADWAITLISTOFFSET, kObject, 2);
    }
    add_entry(2, OOVMTHREADWAITLISTOFFSET, kOther, 2);
    m.As(1);
    const std::int32_t sp = I::sp;
    EXPECT_EQ(m.Step(OONOTIFYALL, kObject), StepEnd::Completed);
    EXPECT_EQ(status(0), ThreadStatus::NOTIFIED);
    EXPECT_EQ(status(2), ThreadStatus::NOTIFIED);
    EXPECT_EQ(waits(0), Pairs{});
    EXPECT_EQ(waits(2), (Pairs{{kOther, 2}}));
    EXPECT_EQ(I::sp, sp);
    EXPECT_EQ(I::pc, 1);
    EXPECT_EQ(I::rescheduleRequested, 1);
}

TEST(Monitors, AtomicSectionsNest) {
    Threads m;
    m.As(1);
    m.StepWithoutPush(OOATOMICBEGIN);
    m.StepWithoutPush(OOATOMICBEGIN);
    m.StepWithoutPush(OOATOMICEND);
    EXPECT_EQ(word(1, OOVMTHREADATOMICOFFSET), 1);
    EXPECT_EQ(I::memory[TestMachine::kAtomicPos], 2);
    m.StepWithoutPush(OOATOMICEND);
    EXPECT_EQ(I::memory[TestMachine::kAtomicPos], 0);
    m.StepWithoutPush(OOATOMICEND);
    EXPECT_EQ(word(1, OOVMTHREADATOMICOFFSET), 0) << "an unmatched end does not go below 0";
    EXPECT_EQ(I::pc, 5);
    EXPECT_EQ(TestMachine::PcSlot(), 5);
}

// A lock cycle leaves no thread enabled: the run ends with the deadlock code.
TEST(Monitors, ALockCycleIsADeadlock) {
    Threads m;
    word(2, OOVMTHREADSTATUSOFFSET) = ThreadStatus::DEAD;
    // Thread 0 holds kObject; thread 1 holds kOther and is blocked on kObject.
    add_entry(0, OOVMTHREADLOCKLISTOFFSET, kObject, 1);
    add_entry(1, OOVMTHREADLOCKLISTOFFSET, kOther, 1);
    add_entry(1, OOVMTHREADWAITLISTOFFSET, kObject, 1);
    word(1, OOVMTHREADSTATUSOFFSET) = ThreadStatus::WAITING;
    m.Add(OOCONSTI, kOther);
    m.Add(OOLOCK);
    m.Add(OONONDETI);
    m.Run();
    EXPECT_EQ(status(0), ThreadStatus::WAITING);
    EXPECT_EQ(I::pc, 1);
    EXPECT_EQ(I::enabledThreadCount, 0);
    EXPECT_EQ(TestMachine::Error(), OOVMDEADLOCKERROR);
}

// When every thread has ended, no thread is enabled either: that is reported as a deadlock too.
TEST(Monitors, EveryThreadEndedIsReportedAsADeadlock) {
    Threads m;
    m.Add(OONOP);
    for (std::int32_t t : {0, 1, 2}) word(t, OOVMTHREADSTATUSOFFSET) = ThreadStatus::DEAD;
    m.Run();
    EXPECT_EQ(TestMachine::Error(), OOVMDEADLOCKERROR);
}

/* ---- Threads ---- */

// Class 1 with the virtual body f = 1 in slot 0; class 2 derives from a base whose part (class
// word 3) lies 2 words into the object and declares the body g = 2 in slot 1.
void define_thread_program() {
    S::NextClassIndex = 4;
    S::ViewPositions = {0, 0, 0, 2};
    S::ViewMemberOffsets = {{}, {0}, {0}, {2}};
    S::ShortClassIndices = {0, 1, 2, 3};
    S::TypecastNumbers = {{}, {-1, 0, -1, -1}, {-1, -1, 0, 1}, {-1, -1, -1, 0}};
    S::TypecastOffsets = {{}, {0}, {0, 2}, {2}};
    S::VirtualFunctionTables = {{}, {1}, {1, 2}, {1, 2}};
    S::functionsByIndex.assign(3, nullptr);
    static OOVMSourceFunction f("OOVOID||f||OOVOID", 1);
    S::functionsByIndex[1] = &f;
    S::functionsByIndex[2] = &f;
    S::StartPcTable = {0, 10, 20};
    S::ParamWordsTable = {0, 1, 1};
    S::LocalWordsTable = {0, 2, 0};
    S::ReturnWordsTable = {0, 0, 0};
    S::FunctionKindTable = {0, 0, 0};
    S::ClassIndexTable = {0, 1, 3};
    S::LocalHeaderImages = {{}, {5, 6}, {}};
}

TEST(Threads, NewThreadsAreNumberedInOrderUpToTheLimit) {
    struct Case {
        std::int32_t count;
        std::int32_t slots;
        bool made;
    };
    for (const Case& c : {Case{1, 16, true}, Case{10, 16, true}, Case{11, 16, false}, Case{4, 4, false},
                          Case{3, 4, true}}) {
        Threads m;
        define_thread_program();
        oovm_thread_stack_count = c.slots;
        I::memory[TestMachine::kThreadCountPos] = c.count;
        I::memory[kObject] = 1;
        const std::int32_t sp = I::sp;
        m.Step(OOTHREADNEW, kObject, 0);
        if (!c.made) {
            EXPECT_EQ(TestMachine::Error(), OOVMNULLPOINTERERROR) << c.count << " of " << c.slots;
            EXPECT_EQ(I::memory[TestMachine::kThreadCountPos], c.count);
            EXPECT_EQ(TestMachine::Top(), kObject);
            continue;
        }
        EXPECT_EQ(TestMachine::Error(), 0);
        EXPECT_EQ(TestMachine::Top(), c.count);
        EXPECT_EQ(I::sp, sp + 1);
        EXPECT_EQ(I::memory[TestMachine::kThreadCountPos], c.count + 1);
        EXPECT_EQ(I::threadCountCopy, c.count + 1);
        EXPECT_EQ(status(c.count), ThreadStatus::CREATED);
        EXPECT_EQ(word(c.count, OOVMTHREADFUNCINDEXOFFSET), 1);
        EXPECT_EQ(word(c.count, OOVMTHREADOBJECTOFFSET), kObject);
        EXPECT_EQ(I::createdThreads.back(), c.count);
        I::createdThreads.clear();
    }
}

TEST(Threads, ABodyOfABaseClassGetsTheBasePart) {
    Threads m;
    define_thread_program();
    I::memory[kObject] = 2;
    I::memory[kObject + 2] = 3;
    m.Step(OOTHREADNEW, kObject, 1);
    EXPECT_EQ(word(3, OOVMTHREADFUNCINDEXOFFSET), 2);
    EXPECT_EQ(word(3, OOVMTHREADOBJECTOFFSET), kObject + 2);
    EXPECT_EQ(TestMachine::Error(), 0);
    I::createdThreads.clear();
}

// A body of a class that the object cannot be cast to raises the type-cast code, yet the thread
// is made and the instruction completes (run by value, as a caller outside a program would).
TEST(Threads, ABodyOfAnUnrelatedClassIsATypeCastErrorThatCompletes) {
    Threads m;
    define_thread_program();
    I::memory[kObject] = 3;  // a part of view 3 (at offset 2); slot 0 is a body of class 1, not among its casts
    m.Push(kObject);
    const std::int32_t pc = I::pc;
    OOVMInstruction record;
    record.opcode = OOTHREADNEW;
    record.i = 0;
    ExecOps::ExecuteInstruction(record);
    EXPECT_EQ(TestMachine::Error(), OOVMTYPECASTERROR);
    EXPECT_EQ(I::pc, pc + 1);
    EXPECT_EQ(TestMachine::Top(), 3);
    EXPECT_EQ(status(3), ThreadStatus::CREATED);
    EXPECT_EQ(word(3, OOVMTHREADOBJECTOFFSET), kObject - 2) << "the complete object, unadjusted";
    I::createdThreads.clear();
}

TEST(Threads, StartBuildsTheFirstFrameOnce) {
    Threads m;
    define_thread_program();
    const std::int32_t t = 3;
    const std::int32_t start = TestMachine::kStackStart + t * TestMachine::kStackSize;
    I::memory[TestMachine::kThreadCountPos] = 4;
    word(t, OOVMTHREADSTATUSOFFSET) = ThreadStatus::CREATED;
    word(t, OOVMTHREADFUNCINDEXOFFSET) = 1;
    word(t, OOVMTHREADOBJECTOFFSET) = kObject;
    word(t, OOVMSTACKPOINTEROFFSET) = start;
    word(t, OOVMSTACKSTARTOFFSET) = start;
    word(t, OOVMSTACKSIZEOFFSET) = TestMachine::kStackSize;
    const std::int32_t sp = I::sp;
    m.Step(OOTHREADSTART, t);
    EXPECT_EQ(status(t), ThreadStatus::STARTED);
    EXPECT_EQ(I::memory[start], kObject);
    EXPECT_EQ(I::memory[start + 1], 5);
    EXPECT_EQ(I::memory[start + 2], 6);
    for (std::int32_t k = 3; k <= 5; ++k) EXPECT_EQ(I::memory[start + k], 0);
    EXPECT_EQ(word(t, OOVMSTACKPOINTEROFFSET), start + 5);
    EXPECT_EQ(word(t, OOVMFRAMEPOINTEROFFSET), start);
    EXPECT_EQ(word(t, OOVMPROGRAMCOUNTEROFFSET), 10);
    EXPECT_EQ(I::sp, sp);
    EXPECT_EQ(I::rescheduleRequested, 1);

    // Running, with a live frame: a second start keeps the frame and only starts the thread
    // (as for thread 0, whose stack the set-up code runs on).
    word(t, OOVMTHREADSTATUSOFFSET) = ThreadStatus::RUNNABLE;
    I::memory[start + 1] = 42;
    word(t, OOVMPROGRAMCOUNTEROFFSET) = 12;
    const std::int32_t pc = I::pc;
    m.Step(OOTHREADSTART, t);
    EXPECT_EQ(status(t), ThreadStatus::STARTED);
    EXPECT_EQ(I::memory[start + 1], 42);
    EXPECT_EQ(word(t, OOVMSTACKPOINTEROFFSET), start + 5);
    EXPECT_EQ(word(t, OOVMPROGRAMCOUNTEROFFSET), 12);
    EXPECT_EQ(I::pc, pc + 1);
    EXPECT_EQ(I::sp, sp);
}

TEST(Threads, StartStopAndResumeNeedACreatedThread) {
    for (std::int32_t op : {std::int32_t{OOTHREADSTART}, std::int32_t{OOTHREADSTOP}, std::int32_t{OOTHREADRESUME}}) {
        for (std::int32_t t : {-1, 3, 4, 100}) {
            Threads m;
            I::memory[TestMachine::kThreadCountPos] = 4;  // thread 3 counted but never made
            const std::int32_t sp = I::sp;
            EXPECT_EQ(m.Step(op, t), StepEnd::RuntimeError) << op << " " << t;
            EXPECT_EQ(TestMachine::Error(), OOVMNULLPOINTERERROR);
            EXPECT_EQ(I::sp, sp + 1);
            EXPECT_EQ(I::pc, 0);
        }
    }
}

TEST(Threads, StopAndResume) {
    Threads m;
    m.As(1);
    m.StepWithoutPush(OOATOMICBEGIN);
    m.Step(OOTHREADSTOP, 1);
    EXPECT_EQ(status(1), ThreadStatus::STOPPED);
    EXPECT_EQ(I::memory[TestMachine::kAtomicPos], 0) << "a stopped thread gives up its atomic section";
    EXPECT_EQ(word(1, OOVMTHREADATOMICOFFSET), 1);
    m.Step(OOTHREADRESUME, 1);
    EXPECT_EQ(status(1), ThreadStatus::RUNNABLE);
    m.Step(OOTHREADRESUME, 2);
    EXPECT_EQ(status(2), ThreadStatus::RUNNABLE);
    word(2, OOVMTHREADSTATUSOFFSET) = ThreadStatus::DEAD;
    m.Step(OOTHREADSTOP, 2);
    m.Step(OOTHREADRESUME, 2);
    EXPECT_EQ(status(2), ThreadStatus::DEAD) << "an ended thread is not brought back";
    EXPECT_EQ(I::pc, 6);
    EXPECT_EQ(I::sp, TestMachine::kStackStart + TestMachine::kStackSize) << "every number popped";
}

}  // namespace
