// The execution loops: stop conditions, error codes, the guards against runs without end,
// scheduling and the bookkeeping of RunToNextChoice.
#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <vector>

#include "allocator_log.h"
#include "dispatch_table.h"
#include "exec_ops.h"
#include "interp_handlers.h"
#include "engine_errors.h"
#include "interp_test_support.h"
#include "symlib.h"

namespace {

using I = OOVMInterpreter;

TEST(ExecLoops, RunStopsBeforeANondeterministicChoice) {
    for (std::int32_t choice : {OONONDETI, OONONDETBOOL}) {
        TestMachine m;
        m.Add(OONOP);
        m.Add(OONOP);
        m.Add(choice);
        m.Run();
        EXPECT_EQ(I::pc, 2);
        EXPECT_EQ(TestMachine::PcSlot(), 2) << "every completed instruction mirrors pc";
        EXPECT_EQ(I::microSteps.load(), 2);
        EXPECT_EQ(TestMachine::Error(), 0);
        m.Run();  // standing on the choice: nothing runs, no step counted
        EXPECT_EQ(I::pc, 2);
        EXPECT_EQ(I::microSteps.load(), 2);
    }
}

TEST(ExecLoops, RunOnAnErrorStateReturnsAtOnce) {
    TestMachine m;
    m.Add(OONOP);
    I::memory[TestMachine::kErrorPos] = OOVMNULLPOINTERERROR;
    m.Run();
    EXPECT_EQ(I::pc, 0);
    EXPECT_EQ(I::microSteps.load(), 0);
    m.Start();
    EXPECT_EQ(I::pc, 0);
}

TEST(ExecLoops, StartRunsSetUpCodeToTheStartMarker) {
    TestMachine m;
    m.Add(OOGOTO, 2);
    m.Add(OOTHROW);  // skipped
    m.Add(OONOP);
    m.Add(OOVMSTARTED);
    m.Add(OONONDETI);
    m.Start();
    EXPECT_EQ(I::vmStarted, 1);
    EXPECT_EQ(I::pc, 3) << "pc stays on OOVMSTARTED";
    EXPECT_EQ(TestMachine::Error(), 0);
    EXPECT_EQ(I::microSteps.load(), 0) << "Start counts no steps";
    // A later start prepares its tables and executes nothing.
    I::pc = 0;
    I::ThreadWord(0, OOVMPROGRAMCOUNTEROFFSET) = 0;
    m.Start();
    EXPECT_EQ(I::pc, 0);
    EXPECT_TRUE(I::runTablesExist);
}

// Class indices are given per view: with a base class there are more of them than classes, and
// every named view gets its instance list.
TEST(ExecLoops, StartMakesListsForEveryClassView) {
    TestMachine m;
    m.Add(OOVMSTARTED);
    OOVMSourceInfo::ClassCount = 2;  // Base, and Derived with the views Derived and Derived::Base
    OOVMSourceInfo::NextClassIndex = 4;
    OOVMSourceInfo::classNameMap = {{1, "Base"}, {2, "Derived"}, {3, "Derived::Base"}};
    m.Start();
    ASSERT_EQ(I::classInstances.size(), 4u);
    EXPECT_EQ(I::classInstances[0], nullptr);
    for (std::size_t k = 1; k < 4; ++k) {
        EXPECT_NE(I::classInstances[k], nullptr) << k;
    }
}

// Set-up code that can never reach OOVMSTARTED ends the start with the livelock code.
TEST(ExecLoops, StartGivesUpOnSetUpCodeWithoutProgress) {
    struct Case {
        const char* what;
        std::int32_t opcode;
    };
    for (const Case& c : {Case{"default group", OOBREAK}, Case{"double load", OOLOADD}, Case{"unknown", 200}}) {
        TestMachine m;
        m.Add(OONOP);
        m.Add(c.opcode);
        m.Start();
        EXPECT_EQ(TestMachine::Error(), OOVMLIVELOCKERROR) << c.what;
        EXPECT_EQ(I::pc, 1) << c.what;
        EXPECT_EQ(I::vmStarted, 0) << c.what;
    }
    TestMachine m;
    m.Add(OONOP);
    m.Add(OOGOTO, 0);  // endless loop
    ExecOps::startStepLimit = 1000;
    m.Start();
    EXPECT_EQ(TestMachine::Error(), OOVMLIVELOCKERROR);
}

TEST(ExecLoops, LivelockAfterAMillionStepsUnlessDisabled) {
    TestMachine m;
    m.Add(OOGOTO, 0);
    m.Run();
    EXPECT_EQ(TestMachine::Error(), OOVMLIVELOCKERROR);
    EXPECT_EQ(I::microSteps.load(), ExecOps::kLivelockLimit + 1);
}

TEST(ExecLoops, AThreadStandingStillEndsTheRunWithTheLivelockCode) {
    for (std::int32_t disabled : {0, 1}) {
        for (std::int32_t op : {std::int32_t{OOBREAK}, std::int32_t{OOVMSTARTED}, std::int32_t{-1}}) {
            TestMachine m;
            OOVMDISABLELLE = disabled;
            m.Add(OONOP);
            m.Add(op);
            m.Run();
            EXPECT_EQ(TestMachine::Error(), OOVMLIVELOCKERROR) << op;
            EXPECT_EQ(I::pc, 1) << op;
        }
    }
}

TEST(ExecLoops, DeadlockWhenNoThreadCanRun) {
    TestMachine m;
    m.Add(OONOP);
    I::ThreadWord(0, OOVMTHREADSTATUSOFFSET) = ThreadStatus::DEAD;
    m.Run();
    EXPECT_EQ(TestMachine::Error(), OOVMDEADLOCKERROR);
    EXPECT_EQ(I::pc, 0);
}

TEST(ExecLoops, TwoEnabledThreadsStopTheRunAtOnce) {
    TestMachine m;
    m.Add(OONOP);
    m.StartThread(1, 0, ThreadStatus::RUNNABLE);
    m.StartThread(0, 0);
    m.Run();
    EXPECT_EQ(I::pc, 0);
    EXPECT_EQ(I::enabledThreadCount, 2);
    EXPECT_EQ(TestMachine::Error(), 0);
}

// Started, notified, runnable and running threads are enabled, in thread order; any other status
// word is not, those whose low five bits name an enabled status included. A thread count above the
// slots lists the slots, every one of them when all are enabled.
TEST(ExecLoops, EnabledThreadsAreListedByTheirStatusWords) {
    TestMachine m;
    const std::int32_t slots = static_cast<std::int32_t>(I::enabledThreads.size());
    const std::int32_t statuses[] = {ThreadStatus::UNUSED,  ThreadStatus::CREATED,  ThreadStatus::STARTED,
                                     ThreadStatus::WAITING, ThreadStatus::WAIT,     ThreadStatus::NOTIFIED,
                                     ThreadStatus::RUNNABLE, ThreadStatus::RUNNING, ThreadStatus::STOPPED,
                                     ThreadStatus::DEAD,    32 + ThreadStatus::STARTED, 64 + ThreadStatus::RUNNING,
                                     -32 + ThreadStatus::RUNNABLE, -1, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max()};
    ASSERT_EQ(slots, static_cast<std::int32_t>(std::size(statuses)));
    for (std::int32_t t = 0; t < slots; ++t) I::ThreadWord(t, OOVMTHREADSTATUSOFFSET) = statuses[t];
    I::memory[TestMachine::kThreadCountPos] = slots + 5;
    ExecOps::ComputeEnabledThreads();
    EXPECT_EQ(std::vector<std::int32_t>(I::enabledThreads.begin(), I::enabledThreads.begin() + I::enabledThreadCount),
              (std::vector<std::int32_t>{2, 5, 6, 7}));

    for (std::int32_t t = 0; t < slots; ++t) I::ThreadWord(t, OOVMTHREADSTATUSOFFSET) = ThreadStatus::RUNNABLE;
    ExecOps::ComputeEnabledThreads();
    ASSERT_EQ(I::enabledThreadCount, slots);
    for (std::int32_t t = 0; t < slots; ++t) EXPECT_EQ(I::enabledThreads[t], t);
}

TEST(ExecLoops, AnAtomicSectionEnablesItsOwnerAlone) {
    TestMachine m;
    m.StartThread(1, 0, ThreadStatus::RUNNABLE);
    m.StartThread(0, 0);
    I::memory[TestMachine::kAtomicPos] = 2;
    ExecOps::ComputeEnabledThreads();
    ASSERT_EQ(I::enabledThreadCount, 1);
    EXPECT_EQ(I::enabledThreads[0], 1);
    // Switching to a thread outside any atomic section clears the owner word, and says so.
    AddressMap::Clear();
    ExecOps::SwitchToThread(0);
    EXPECT_EQ(I::memory[TestMachine::kAtomicPos], 0);
    EXPECT_TRUE(TestMachine::Announced(TestMachine::kAtomicPos));
}

TEST(ExecLoops, TheOnlyEnabledThreadTakesOverFromAStoppedOne) {
    TestMachine m;
    m.Add(OONONDETI);
    m.Add(OONOP);
    m.Add(OONOP);
    m.Add(OONONDETI);
    m.StartThread(1, 1, ThreadStatus::RUNNABLE);
    m.StartThread(0, 0, ThreadStatus::STOPPED);
    m.Run();
    EXPECT_EQ(I::currentThread, 1);
    EXPECT_EQ(I::ThreadWord(1, OOVMTHREADSTATUSOFFSET), ThreadStatus::RUNNING);
    EXPECT_EQ(I::pc, 3);
}

TEST(ExecLoops, CoverageMarksNewPcsOnce) {
    TestMachine m;
    m.Add(OOVMSTARTED);
    m.Add(OONOP);
    m.Add(OONOP);
    m.Add(OONONDETI);
    I::coverageOn = 1;
    m.Start();
    ASSERT_EQ(ExecOps::coverageMarks.size(), 5u);
    for (int run = 0; run < 2; ++run) {
        m.StartThread(0, 1);
        m.Run();
        EXPECT_EQ(I::pc, 3);
        ASSERT_EQ(I::newlyCoveredPcs.Count(), 2) << "a pc is new once";
        EXPECT_EQ(I::newlyCoveredPcs.At(0), 1);
        EXPECT_EQ(I::newlyCoveredPcs.At(1), 2);
    }
    // A later start forgets the marks of 1; a trace run marks with the trace's number.
    m.StartThread(0, 0);
    m.Start();
    EXPECT_EQ(ExecOps::coverageMarks[1], 0);
    I::traceRun = 1;
    ExecOps::coverageTraceMark = 7;
    m.StartThread(0, 1);
    m.Run();
    EXPECT_EQ(ExecOps::coverageMarks[1], 7);
    EXPECT_EQ(I::newlyCoveredPcs.Count(), 2);
}

TEST(ExecLoops, SaveThreadRegistersBuildsTheFirstFrameOfAStartedThread) {
    TestMachine m;
    OOVMSourceInfo::LocalWordsTable = {0, 0, 4};
    OOVMSourceInfo::StartPcTable = {0, 0, 17};
    const std::int32_t stack1 = TestMachine::kStackStart + TestMachine::kStackSize;
    m.StartThread(1, 0, ThreadStatus::STARTED);
    I::ThreadWord(1, OOVMTHREADFUNCINDEXOFFSET) = 2;
    I::ThreadWord(1, OOVMTHREADOBJECTOFFSET) = 4321;
    I::ThreadWord(1, OOVMSTACKSTARTOFFSET) = stack1;
    m.StartThread(0, 9);
    m.Push(5);
    I::pc = 11;
    ExecOps::SaveThreadRegisters(1);
    EXPECT_EQ(I::ThreadWord(0, OOVMTHREADSTATUSOFFSET), ThreadStatus::RUNNABLE);
    EXPECT_EQ(I::ThreadWord(0, OOVMPROGRAMCOUNTEROFFSET), 11);
    EXPECT_EQ(I::ThreadWord(0, OOVMSTACKPOINTEROFFSET), TestMachine::kStackStart + 1);
    EXPECT_EQ(I::currentThread, 1);
    EXPECT_EQ(I::ThreadWord(1, OOVMTHREADSTATUSOFFSET), ThreadStatus::RUNNING);
    EXPECT_EQ(I::memory[stack1], 4321);
    EXPECT_EQ(I::pc, 17);
    EXPECT_EQ(I::fp, stack1);
    EXPECT_EQ(I::sp, stack1 + 4 + 3);
    // The words go into the change set, not behind the store's back into its backup.
    EXPECT_EQ(I::memoryBackup[I::ThreadInfoAddress(1, OOVMSTACKPOINTEROFFSET)], 0);
    for (std::int32_t a : {I::ThreadInfoAddress(1, OOVMSTACKPOINTEROFFSET), I::ThreadInfoAddress(1, OOVMPROGRAMCOUNTEROFFSET),
                           I::ThreadInfoAddress(0, OOVMPROGRAMCOUNTEROFFSET), stack1}) {
        EXPECT_TRUE(TestMachine::Announced(a)) << a;
    }
    // Switched to again while still STARTED, the thread keeps the frame it has.
    I::ThreadWord(1, OOVMTHREADSTATUSOFFSET) = ThreadStatus::STARTED;
    ExecOps::SaveThreadRegisters(1);
    EXPECT_EQ(I::sp, stack1 + 4 + 3);
    EXPECT_EQ(I::pc, 17);
}

}  // namespace

namespace {

// OOFREE runs as OODELARRAY for the start of a live array, as OODEL for an object whose first word
// is a class index below NextClassIndex (which exceeds ClassCount once a class has a base class),
// and stays OOFREE otherwise; a deleted array's first word, 0, reads as a value without class words.
TEST(FreeRewrite, ClassifiesThePointerOnTop) {
    TestMachine m;
    const std::int32_t array = TestMachine::kHeapStart + 10;
    const std::int32_t lastTypeArray = TestMachine::kHeapStart + 30;
    const std::int32_t object = TestMachine::kHeapStart + 50;
    const std::int32_t derived = TestMachine::kHeapStart + 60;
    const std::int32_t block = TestMachine::kHeapStart + 80;
    OOVMSourceInfo::ClassCount = 4;
    OOVMSourceInfo::NextClassIndex = 7;
    OOVMSourceInfo::TypeCount = 3;
    I::CreateRunTables({false, true, true, true, true, true, true}, 3);
    allocator_log::heap.Anchor(TestMachine::kHeapStart);
    allocator_log::AddValue(array - 20, 5, kArrayValue, 2);
    allocator_log::AddValue(array, 5, kArrayValue, 2);
    allocator_log::AddValue(lastTypeArray, 4, kArrayValue, 3);
    allocator_log::AddValue(lastTypeArray + 10, 4, kArrayValue, 3);
    allocator_log::ReleaseValue(lastTypeArray + 10);
    I::memory[object] = 4;
    I::memory[object + 1] = 7;
    I::memory[derived] = 6;
    I::memory[block] = 1;
    I::blockWordNumber[block] = 1;
    struct Case {
        std::int32_t pointer;
        std::int32_t opcode;
    };
    for (const Case& c : {Case{array, OODELARRAY}, Case{lastTypeArray, OODELARRAY}, Case{object, OODEL},
                          Case{derived, OODEL}, Case{object + 1, OOFREE}, Case{0, OOFREE}, Case{-4, OOFREE},
                          Case{100000, OOFREE}, Case{block, OOFREE}, Case{lastTypeArray + 10, OODEL}}) {
        m.Push(c.pointer);
        EXPECT_EQ(resolve_free_opcode(OOFREE), c.opcode) << c.pointer;
        EXPECT_EQ(resolve_free_opcode(OONOP), OONOP);
    }
}

// Stands in for OOPRAGMA: stops the running thread, wakes thread 1 with the status given here
// and asks for a reschedule, as the thread instructions do.
std::int32_t wake_status = ThreadStatus::RUNNABLE;
StepEnd stop_wake_and_reschedule(OOVMInstruction, StepVariant) {
    I::ThreadWord(I::currentThread, OOVMTHREADSTATUSOFFSET) = ThreadStatus::STOPPED;
    I::ThreadWord(1, OOVMTHREADSTATUSOFFSET) = wake_status;
    I::rescheduleRequested = 1;
    return interp::complete();
}

TEST(ExecLoops, ARescheduleHandsOverToTheOnlyEnabledThread) {
    for (std::int32_t woken : {std::int32_t{ThreadStatus::RUNNABLE}, std::int32_t{ThreadStatus::NOTIFIED}}) {
        TestMachine m;
        HandlerTable& table = handler_table_for_tests();
        const InstructionHandler old = table[OOPRAGMA];
        table[OOPRAGMA] = &stop_wake_and_reschedule;
        wake_status = woken;
        m.Add(OONOP);
        m.Add(OOPRAGMA);
        m.Add(OONONDETI);
        m.Add(OONOP);
        m.Add(OONOP);
        m.Add(OONONDETI);
        m.StartThread(1, 3, ThreadStatus::WAITING);
        m.StartThread(0, 0);
        I::debugFinished = 1;
        I::debugDeadlock = 1;
        m.Run();
        table[OOPRAGMA] = old;
        EXPECT_EQ(I::currentThread, 1);
        EXPECT_EQ(I::pc, 5);
        EXPECT_EQ(I::microSteps.load(), 4);
        EXPECT_EQ(I::ThreadWord(1, OOVMTHREADSTATUSOFFSET),
                  woken == ThreadStatus::NOTIFIED ? ThreadStatus::NOTIFIED : ThreadStatus::RUNNING);
        EXPECT_EQ(I::ThreadWord(0, OOVMPROGRAMCOUNTEROFFSET), 2) << "the stopped thread's slots stay current";
        EXPECT_EQ(I::rescheduleRequested, 0);
        EXPECT_EQ(I::debugFinished, 0);
        EXPECT_EQ(I::debugDeadlock, 0);
        EXPECT_EQ(TestMachine::Error(), 0);
    }
}

// A conditional whose operands are symbolic (and an assertion of a symbolic condition) stops the
// run before it when both outcomes are feasible.
TEST(ExecLoops, ABranchThatCanGoBothWaysStopsTheRun) {
    // An integer variable that nothing constrains: every condition below can go both ways.
    symlib_symtab* table = symlib_symtab_new();
    symlib_object* type = symlib_symtab_insert_type_integer(table, "integer", nullptr, -1000, 1000);
    symlib_object* v = symlib_symtab_insert_variable(table, "I1", nullptr, SYMLIB_OBJECT_DATA, SYMLIB_MODE_INPUT, type,
                                                     nullptr, SYMLIB_EVENT_FAST);
    SmiExpr* symbolic = smi_expr_new_node(SMI_EXPR_IDENTIFIER);
    smi_expr_obj_set(symbolic, v);
    I::symtab = table;
    for (std::int32_t op : {std::int32_t{OOIFI}, std::int32_t{OOIFEQI}, std::int32_t{OOIFORI}}) {
        TestMachine m;
        m.Add(OONOP);
        m.Add(op);
        m.Push(0);
        m.Push(1);
        I::flags[I::sp] = symbolic;
        m.Run();
        EXPECT_EQ(I::pc, 1) << op;
        EXPECT_EQ(I::branchDecision, 2) << op;
        EXPECT_EQ(I::microSteps.load(), 1) << op;
        EXPECT_EQ(TestMachine::Error(), 0) << op;
        I::flags[I::sp] = nullptr;
    }
    {
        // So does an assertion whose condition may hold or fail.
        TestMachine m;
        m.Add(OONOP);
        m.Add(OOASSERT);
        m.Push(1);
        I::flags[I::sp] = symbolic;
        m.Run();
        EXPECT_EQ(I::pc, 1);
        EXPECT_EQ(I::microSteps.load(), 1);
        EXPECT_EQ(TestMachine::Error(), 0);
        I::flags[I::sp] = nullptr;
    }
    I::symtab = nullptr;
    smi_expr_free(symbolic);
    symlib_symtab_free(table);
}

// A negative size for the start's tables stops the start after its message.
TEST(ExecLoops, StartRefusesANegativeTableSize) {
    TestMachine m;
    m.Add(OOVMSTARTED);
    OOVMSourceInfo::TypeCount = -1;
    errorcontainer_clear();
    const std::string dir = ::testing::TempDir();
    engine_working_dir_set(dir);
    m.Start();
    engine_working_dir_set("");
    EXPECT_EQ(I::vmStarted, 0);
    ASSERT_FALSE(errorcontainer_list().empty());
    EXPECT_EQ(errorcontainer_list().back(), "Integer overflow in OOVMInterpreter::Start.");
    errorcontainer_clear();
}

}  // namespace
