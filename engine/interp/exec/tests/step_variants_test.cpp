// The two step variants that do not search: one record executed by value (ExecuteInstruction)
// and the debugger's step with its scheduling (DebugStep), on a small machine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "exec_ops.h"
#include "interp_handlers.h"
#include "interp_test_support.h"
#include "random_streams.h"

namespace {

using I = OOVMInterpreter;

OOVMInstruction Record(std::int32_t opcode, std::int32_t i = 0) {
    OOVMInstruction r;
    r.opcode = opcode;
    r.i = i;
    return r;
}

std::vector<std::int32_t> Memory() { return {I::memory, I::memory + I::memorySize}; }

std::int32_t ChangeSetSize() {
    std::int32_t n = 0;
    AddressMap::ForEach([&](std::int32_t) { ++n; });
    return n;
}

TEST(ExecuteInstruction, RunsTheRecordHandedIn) {
    TestMachine m;
    m.Add(OOVMSTARTED);
    m.Add(OOVMSTARTED);
    m.Add(OOVMSTARTED);
    m.Load();
    I::trackThreadRegisters = 1;
    // OONOP advances pc whatever instruction stands there.
    I::pc = 2;
    ExecOps::ExecuteInstruction(Record(OONOP));
    EXPECT_EQ(I::pc, 3);
    EXPECT_EQ(TestMachine::PcSlot(), 3);
    // OOGOTO sets pc and the thread's PC word.
    ExecOps::ExecuteInstruction(Record(OOGOTO, 9));
    EXPECT_EQ(I::pc, 9);
    EXPECT_EQ(TestMachine::PcSlot(), 9);
    EXPECT_TRUE(TestMachine::Announced(I::ThreadInfoAddress(0, OOVMPROGRAMCOUNTEROFFSET)));
    // A set error word does not stop the instruction.
    I::memory[TestMachine::kErrorPos] = OOVMNULLPOINTERERROR;
    const std::int32_t sp = I::sp;
    ExecOps::ExecuteInstruction(Record(OOCONSTI, 4));
    EXPECT_EQ(I::sp, sp + 1);
    EXPECT_EQ(TestMachine::Top(), 4);
    EXPECT_EQ(TestMachine::SpSlot(), I::sp);
    EXPECT_EQ(TestMachine::Error(), OOVMNULLPOINTERERROR);
}

// The default group and opcodes outside 0 .. 184 change nothing: memory, registers, error word
// and both change sets stay as they were.
TEST(ExecuteInstruction, OpcodesWithoutHandlerChangeNothing) {
    TestMachine m;
    m.Push(3);
    m.Push(kDefaultGroupOpcodes[0]);
    for (std::int32_t op : std::initializer_list<std::int32_t>{OOBREAK, OOGETD, OOADDD, OOCASTC, 185, 255, -1}) {
        AddressMap::Clear();
        I::FlagChangeSet.Clear();
        const std::vector<std::int32_t> before = Memory();
        const std::int32_t pc = I::pc, sp = I::sp, fp = I::fp;
        ExecOps::ExecuteInstruction(Record(op, 1));
        EXPECT_TRUE(Memory() == before) << op;
        EXPECT_EQ(I::pc, pc);
        EXPECT_EQ(I::sp, sp);
        EXPECT_EQ(I::fp, fp);
        EXPECT_EQ(ChangeSetSize(), 0) << op;
        EXPECT_EQ(I::FlagChangeSet.Count(), 0) << op;
    }
}

// A failing check leaves pc on the instruction, the thread's PC word as it was and the error
// word registered; OOFREE of the null reference stays OOFREE and fails in its own handler.
TEST(ExecuteInstruction, AFailingCheckLeavesPcAndRegistersTheErrorWord) {
    struct Case {
        std::int32_t opcode;
        std::vector<std::int32_t> stack;  // words pushed before; none: sp below the stack
        std::int32_t error;               // the codes of TestMachine's layout
    };
    for (const Case& c : {Case{OOPOPI, {}, -7}, Case{OOFREE, {0}, -3}, Case{OODIVI, {1, 0}, -8},
                          Case{OOTHREADSTART, {7}, -3}}) {
        TestMachine m;
        I::CreateRunTables({false}, 0);
        for (std::int32_t w : c.stack) m.Push(w);
        if (c.stack.empty()) I::sp = TestMachine::kStackStart - 1;
        I::pc = 5;
        AddressMap::Clear();
        ExecOps::ExecuteInstruction(Record(c.opcode));
        EXPECT_EQ(TestMachine::Error(), c.error) << c.opcode;
        EXPECT_EQ(I::pc, 5);
        EXPECT_EQ(TestMachine::PcSlot(), 0) << "no commit";
        EXPECT_TRUE(TestMachine::Announced(TestMachine::kErrorPos));
        // A second failing check overwrites the code with its own.
        I::sp = std::max(I::sp, TestMachine::kStackStart);
        m.Push(1);
        m.Push(0);
        ExecOps::ExecuteInstruction(Record(OODIVI));
        EXPECT_EQ(TestMachine::Error(), -8);
        I::ReleaseRunTables();
    }
}

/* ---- DebugStep ---- */

// Threads 0 .. n - 1 at pcs of OONOP records; the program has started.
struct Debugger : TestMachine {
    explicit Debugger(std::int32_t threads) {
        for (std::int32_t k = 0; k < 8; ++k) Add(OONOP);
        Load();
        for (std::int32_t t = threads - 1; t >= 0; --t) StartThread(t, 0, t == 0 ? ThreadStatus::RUNNING : ThreadStatus::RUNNABLE);
        I::vmStarted = 1;
        I::forceThreadSwitch = 0;
        I::debugFinished = 0;
        I::debugDeadlock = 0;
        I::debugFailedInstructions.clear();
    }
    ~Debugger() {
        I::forceThreadSwitch = 0;
        I::debugFinished = 0;
        I::debugDeadlock = 0;
    }
    static void SetStatus(std::int32_t t, std::int32_t s) { I::ThreadWord(t, OOVMTHREADSTATUSOFFSET) = s; }
};

// The seed whose first draw of random stream 1 leaves remainder r modulo n.
std::uint32_t SeedDrawing(std::uint32_t r, std::uint32_t n) {
    for (std::uint32_t seed = 1;; ++seed) {
        rng1_seed(seed);
        if (static_cast<std::uint32_t>(rng1_next()) % n == r) return seed;
    }
}

TEST(DebugStep, DrawsAmongTheEnabledThreadsInAscendingOrder) {
    Debugger m(6);
    for (std::int32_t t : {1, 3, 4}) Debugger::SetStatus(t, ThreadStatus::WAITING);
    Debugger::SetStatus(2, ThreadStatus::NOTIFIED);
    Debugger::SetStatus(5, ThreadStatus::STARTED);
    // Enabled: 0, 2, 5; a draw of remainder 1 takes the second, thread 2.
    const std::uint32_t seed = SeedDrawing(1, 3);
    rng1_seed(seed);
    ExecOps::DebugStep();
    EXPECT_EQ(I::pc, 0) << "thread 2's pc";
    EXPECT_EQ(I::currentThread, 2);
    EXPECT_EQ(I::ThreadWord(0, OOVMPROGRAMCOUNTEROFFSET), 1) << "thread 0 stepped and saved";
    EXPECT_EQ(I::ThreadWord(0, OOVMTHREADSTATUSOFFSET), ThreadStatus::RUNNABLE);
    EXPECT_EQ(I::ThreadWord(2, OOVMTHREADSTATUSOFFSET), ThreadStatus::NOTIFIED);
}

TEST(DebugStep, OneEnabledThreadOrStartUpDrawsNothing) {
    for (const bool started : {false, true}) {
        Debugger m(2);
        Debugger::SetStatus(1, ThreadStatus::WAITING);
        I::vmStarted = started ? 1 : 0;
        I::forceThreadSwitch = 1;
        rng1_seed(9);
        const std::int32_t firstDraw = rng1_next();
        rng1_seed(9);
        ExecOps::DebugStep();
        ExecOps::DebugStep();
        EXPECT_EQ(I::pc, 2);
        EXPECT_EQ(I::currentThread, 0);
        EXPECT_EQ(rng1_next(), firstDraw);
        // Before the start no scheduling happens at all; after it the forced switch is used up.
        EXPECT_EQ(I::forceThreadSwitch, started ? 0 : 1);
    }
}

TEST(DebugStep, TheForcedSwitchSavesEvenTheCurrentThread) {
    Debugger m(1);
    I::forceThreadSwitch = 1;
    ExecOps::DebugStep();
    EXPECT_EQ(I::forceThreadSwitch, 0);
    // SaveThreadRegisters stored the running thread's registers and made it RUNNING again.
    EXPECT_EQ(I::ThreadWord(0, OOVMPROGRAMCOUNTEROFFSET), 1);
    EXPECT_EQ(I::ThreadWord(0, OOVMTHREADSTATUSOFFSET), ThreadStatus::RUNNING);
    EXPECT_TRUE(TestMachine::Announced(I::ThreadInfoAddress(0, OOVMFRAMEPOINTEROFFSET)));
}

TEST(DebugStep, AThreadInAnAtomicSectionStaysCurrentWhileItCanRun) {
    struct Case {
        std::int32_t status;
        bool deadlock;
    };
    for (const Case& c : {Case{ThreadStatus::RUNNING, false}, Case{ThreadStatus::RUNNABLE, false},
                          Case{ThreadStatus::STARTED, false}, Case{ThreadStatus::WAITING, true}}) {
        Debugger m(3);
        I::memory[TestMachine::kAtomicPos] = 1;
        rng1_seed(4);
        const std::int32_t firstDraw = rng1_next();
        rng1_seed(4);
        // The step itself leaves the status as the case sets it (OONOP does not touch it).
        Debugger::SetStatus(0, c.status);
        ExecOps::DebugStep();
        EXPECT_EQ(I::currentThread, 0) << c.status;
        EXPECT_EQ(I::debugDeadlock, c.deadlock ? 1 : 0) << "threads 1 and 2 could run, but the owner decides";
        EXPECT_EQ(I::debugFinished, 0);
        EXPECT_EQ(rng1_next(), firstDraw);
    }
}

TEST(DebugStep, NoThreadToRunEndsTheProgramOrDeadlocksIt) {
    struct Case {
        std::int32_t threads;
        std::int32_t otherStatus;  // thread 1's status; thread 0 ends with its step
        bool finished;
    };
    for (const Case& c : {Case{1, 0, true}, Case{2, ThreadStatus::DEAD, true}, Case{2, ThreadStatus::WAITING, false},
                          Case{2, ThreadStatus::CREATED, false}}) {
        Debugger m(c.threads);
        if (c.threads > 1) Debugger::SetStatus(1, c.otherStatus);
        Debugger::SetStatus(0, ThreadStatus::DEAD);
        ExecOps::DebugStep();
        EXPECT_EQ(I::debugFinished, c.finished ? 1 : 0) << c.otherStatus;
        EXPECT_EQ(I::debugDeadlock, c.finished ? 0 : 1) << c.otherStatus;
        // No thread was ever made: finished as well.
    }
    Debugger none(1);
    I::memory[TestMachine::kThreadCountPos] = 0;
    ExecOps::DebugStep();
    EXPECT_EQ(I::debugFinished, 1);
    EXPECT_EQ(I::debugDeadlock, 0);
}

}  // namespace
