// The debugger's step (DebugStep) on whole programs, and single instructions handed in by value
// (ExecuteInstruction).
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "OOVMSourceInfo.h"
#include "engine_errors.h"
#include "exec_ops.h"
#include "handler_hooks.h"
#include "machine_setup.h"
#include "machine_state.h"
#include "oovm_opcodes.h"
#include "philosophers_program.h"
#include "random_streams.h"
#include "store_ops.h"
#include "win_clock.h"

namespace {

using I = OOVMInterpreter;
using S = OOVMSourceInfo;

const char kSetUpHeader[] = "FCTBEGIN|NORM|STATIC|OOVOID||SETUPOOVM#\";;SETUPOOVM\".\"void\"#||OOVOID\n";

// A notifier (thread 0, the set-up's own thread) and a waiter (thread 1, two locals) on one
// lock: the waiter waits for a notification that the notifier may send before the wait, and it
// then waits for ever.
std::string WaitNotifyProgram() {
    std::string s = "//\nCLASSBEGIN|Box\nVAR|NORM|MEMBER|v|OOINT\nFCT|NORM|MEMBER|OOVOID||f||OOVOID\nCLASSEND\n";
    for (const char* c : {"Notifier", "Waiter"}) {
        s += std::string("CLASSBEGIN|") + c + "\nVAR|NORM|MEMBER|id|OOINT\nFCT|NORM|VIRT|OOVOID||run||OOVOID\nCLASSEND\n";
    }
    s += "VAR|NORM|STATIC|box|OOREF|Box\n";
    s += "FCTBEGIN|NORM|MEMBER|OOVOID||Box::f||OOVOID\nOORET\nFCTEND\n";
    s += "FCTBEGIN|NORM|VIRT|OOVOID||Notifier::run||OOVOID\n"
         "OOGETSTATICI|box\nOOLOCK\nOOGETSTATICI|box\nOONOTIFY\nOOGETSTATICI|box\nOOUNLOCK\nOORET\nFCTEND\n";
    s += "FCTBEGIN|NORM|VIRT|OOVOID||Waiter::run||OOVOID\nOOLOCAL|OOINT\nOOLOCAL|OOINT\n"
         "OOGETSTATICI|box\nOOLOCK\nOOGETSTATICI|box\nOOWAIT\nOOGETSTATICI|box\nOOUNLOCK\nOORET\nFCTEND\n";
    s += kSetUpHeader;
    s += "OONEW|Box\nOOPUTSTATICI|box\n";
    for (const char* c : {"Notifier", "Waiter"}) {
        s += std::string("OONEW|") + c + "\nOOTHREADNEW|" + c + "|OOVOID||run||OOVOID\nOOTHREADSTART\n";
    }
    s += "OOVMSTARTED\nOORET\nFCTEND\nEND\n";
    return s;
}

// Set-up code alone, between the function header and OOVMSTARTED.
std::string SetUpProgram(const std::string& classes, const std::string& code) {
    return "//\n" + classes + kSetUpHeader + code + "OOVMSTARTED\nOORET\nFCTEND\nEND\n";
}

// Loads a program text as the debugger does before its first step: full reset, DebugStart.
class DebugProgram : public ::testing::Test {
protected:
    void Load(const std::string& text) {
        char pattern[] = "/tmp/qmx_debug_XXXXXX";
        dir_ = mkdtemp(pattern);
        engine_working_dir_set(dir_);
        engine_install_dir_set(QMX_INSTALL_DATA);
        // Once per process: a second set-up would replace the symbol table, whose variables the
        // shared conditions of an earlier program still name.
        static const bool ready = machine_init();
        ASSERT_TRUE(ready);
        install_symbolic_halves();
        const std::string path = dir_ + "/p.ovs";
        std::ofstream(path, std::ios::binary) << text;
        ASSERT_TRUE(load_program({path}));
        StoreOps::ResetAll();
        StoreOps::DebugStart();
    }
    void TearDown() override {
        StoreOps::ResetAll();
        reset_program();
        symbolic_halves = SymbolicHalves{};
        engine_working_dir_set("");
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    // Steps until a flag is set (at most limit calls); the number of calls made.
    static std::int32_t StepToEnd(std::int32_t limit) {
        std::int32_t n = 0;
        while (I::debugFinished == 0 && I::debugDeadlock == 0 && n < limit) {
            ExecOps::DebugStep();
            ++n;
        }
        return n;
    }
    // Steps until the instruction at pc has the opcode.
    static void StepTo(std::int32_t opcode) {
        for (std::int32_t n = 0; I::program[I::pc].opcode != opcode && n < 100; ++n) ExecOps::DebugStep();
        ASSERT_EQ(I::program[I::pc].opcode, opcode);
    }
    static std::int32_t Status(std::int32_t t) { return I::ThreadWord(t, OOVMTHREADSTATUSOFFSET); }

    qmxwin::ManualClock clock_;
    qmxwin::ScopedClock useClock_{&clock_};
    std::string dir_;
};

// The whole machine as a debugger step may change it.
struct StepSnapshot {
    std::vector<std::int32_t> memory;
    std::int32_t pc, sp, fp, thread, finished, deadlock;
    static StepSnapshot Take() {
        return {std::vector<std::int32_t>(I::memory, I::memory + I::memorySize), I::pc, I::sp, I::fp, I::currentThread,
                I::debugFinished, I::debugDeadlock};
    }
    bool operator==(const StepSnapshot&) const = default;
};

// A call made while a flag is set changes nothing, not even random stream 1.
void ExpectStepChangesNothing() {
    rng1_seed(77);
    const std::int32_t firstDraw = rng1_next();
    rng1_seed(77);
    const StepSnapshot before = StepSnapshot::Take();
    ExecOps::DebugStep();
    EXPECT_TRUE(StepSnapshot::Take() == before);
    EXPECT_EQ(rng1_next(), firstDraw);
}

// Every seed ends the program in one of the two flags, as the thread statuses say: finished when
// every thread is DEAD, deadlocked when the waiter missed its notification.
TEST_F(DebugProgram, WaitAndNotifyEndAsTheirThreadsSay) {
    Load(WaitNotifyProgram());
    std::int32_t finished = 0, deadlocked = 0;
    for (std::uint32_t seed = 1; seed <= 16; ++seed) {
        StoreOps::ResetAll();
        StoreOps::DebugStart();
        rng1_seed(seed);
        StepToEnd(1000);
        ASSERT_NE(I::debugFinished, I::debugDeadlock) << seed;
        EXPECT_EQ(I::memory[OOVMERRORPOS], 0);
        const std::int32_t count = I::memory[OOVMTHREADCOUNTPOS];
        ASSERT_EQ(count, 2);
        const bool allDead = Status(0) == ThreadStatus::DEAD && Status(1) == ThreadStatus::DEAD;
        EXPECT_EQ(I::debugFinished == 1, allDead) << seed;
        if (I::debugDeadlock != 0) { EXPECT_EQ(Status(1), ThreadStatus::WAIT) << seed; }
        finished += I::debugFinished;
        deadlocked += I::debugDeadlock;
    }
    EXPECT_GT(finished, 0);
    EXPECT_GT(deadlocked, 0);
    ExpectStepChangesNothing();
    // The full reset clears the flags.
    StoreOps::ResetAll();
    EXPECT_EQ(I::debugFinished, 0);
    EXPECT_EQ(I::debugDeadlock, 0);
}

TEST_F(DebugProgram, ALockCycleEndsInADeadlock) {
    Load(PhilosophersProgram(2));
    rng1_seed(5);
    StepToEnd(100000);
    EXPECT_EQ(I::debugDeadlock, 1);
    EXPECT_EQ(I::debugFinished, 0);
    EXPECT_EQ(Status(0), ThreadStatus::WAITING);
    EXPECT_EQ(Status(1), ThreadStatus::WAITING);
    ExpectStepChangesNothing();
    // A new debugging run is not halted by the end of the one before.
    StoreOps::DebugStart();
    EXPECT_EQ(I::debugDeadlock, 0);
    EXPECT_EQ(I::debugFinished, 0);
}

// During the start-up the set-up thread runs on with no draw; the first scheduling after the
// full reset switches with SaveThreadRegisters even to the current thread.
TEST_F(DebugProgram, StartUpRunsOnAndTheFirstSchedulingSwitches) {
    Load(WaitNotifyProgram());
    rng1_seed(3);
    const std::int32_t firstDraw = rng1_next();
    rng1_seed(3);
    std::int32_t pc = I::pc;
    while (I::program[I::pc].opcode != OOVMSTARTED) {
        ExecOps::DebugStep();
        ASSERT_EQ(I::currentThread, 0);
        ASSERT_NE(I::pc, pc);
        pc = I::pc;
    }
    EXPECT_EQ(rng1_next(), firstDraw) << "no draw before the program started";
    rng1_seed(3);
    ASSERT_EQ(I::forceThreadSwitch, 1);
    ExecOps::DebugStep();
    EXPECT_EQ(I::forceThreadSwitch, 0);
    // Both threads are enabled: the draw picks one, and either way SaveThreadRegisters ran, which
    // leaves the chosen thread RUNNING and the other one RUNNABLE or STARTED.
    const std::int32_t chosen = static_cast<std::int32_t>(static_cast<std::uint32_t>(firstDraw) % 2u);
    EXPECT_EQ(I::currentThread, chosen);
    EXPECT_EQ(Status(chosen), ThreadStatus::RUNNING);
    // Thread 0 chosen: it was current, yet it got the first frame of its body.
    if (chosen == 0) { EXPECT_EQ(I::pc, S::StartPcTable[static_cast<std::size_t>(I::ThreadWord(0, OOVMTHREADFUNCINDEXOFFSET))]); }
}

// A thread that OOTHREADSTART started runs, when the debugger first schedules it, on the frame
// that instruction built: the registers a run to the next choice would load from its block.
TEST_F(DebugProgram, AStartedThreadRunsOnTheFrameItsStartBuilt) {
    Load(WaitNotifyProgram());
    rng1_seed(1);
    while (Status(1) != ThreadStatus::STARTED) {
        ExecOps::DebugStep();
        ASSERT_EQ(I::memory[OOVMERRORPOS], 0);
    }
    const std::int32_t sp = I::ThreadWord(1, OOVMSTACKPOINTEROFFSET);
    const std::int32_t fp = I::ThreadWord(1, OOVMFRAMEPOINTEROFFSET);
    const std::int32_t pc = I::ThreadWord(1, OOVMPROGRAMCOUNTEROFFSET);
    const std::int32_t f = I::ThreadWord(1, OOVMTHREADFUNCINDEXOFFSET);
    const std::vector<std::int32_t> frame(I::memory + fp, I::memory + sp + 1);
    ASSERT_EQ(sp, fp + S::LocalWordsTable[static_cast<std::size_t>(f)] + 3);
    ASSERT_EQ(S::LocalWordsTable[static_cast<std::size_t>(f)], 2);
    for (std::int32_t n = 0; I::currentThread != 1 && n < 100; ++n) ExecOps::DebugStep();
    ASSERT_EQ(I::currentThread, 1);
    EXPECT_EQ(I::sp, sp);
    EXPECT_EQ(I::fp, fp);
    EXPECT_EQ(I::pc, pc);
    EXPECT_EQ(std::vector<std::int32_t>(I::memory + fp, I::memory + sp + 1), frame);
}

// A call that fails after building its frame is not executed again while the error stands: the
// stack does not climb. Once the error word is cleared the call runs again.
TEST_F(DebugProgram, AFailedCallIsNotRepeatedWhileTheErrorStands) {
    Load(WaitNotifyProgram().replace(WaitNotifyProgram().find("OONEW|Box\nOOPUTSTATICI|box\n"), 0,
                                     "OOCONSTI|0\nOOCALLNONVIRTUAL|Box|OOVOID||f||OOVOID\n"));
    StepTo(OOCALLNONVIRTUAL);
    const std::int32_t callPc = I::pc;
    ExecOps::DebugStep();
    ASSERT_EQ(I::memory[OOVMERRORPOS], OOVMNULLPOINTERERROR);
    const std::int32_t sp = I::sp;
    const std::vector<std::int32_t> stack(I::memory + I::ThreadWord(0, OOVMSTACKSTARTOFFSET), I::memory + sp + 10);
    for (int k = 0; k < 10; ++k) ExecOps::DebugStep();
    EXPECT_EQ(I::sp, sp);
    EXPECT_EQ(I::pc, callPc);
    EXPECT_EQ(std::vector<std::int32_t>(I::memory + I::ThreadWord(0, OOVMSTACKSTARTOFFSET), I::memory + sp + 10), stack);
    I::memory[OOVMERRORPOS] = 0;
    ExecOps::DebugStep();
    EXPECT_EQ(I::memory[OOVMERRORPOS], OOVMNULLPOINTERERROR);
    EXPECT_GT(I::sp, sp) << "with the error cleared the call runs (and fails) again";
}

// A symbolic condition right after DebugStart is decided (the shared nodes exist), and in a
// trace run it is checked afresh just before it runs: a stale verdict does not decide it; both
// outcomes feasible, the step takes the false one and draws nothing. An error word that an
// earlier instruction left set does not stop the check's branch from running.
TEST_F(DebugProgram, SymbolicBranchesAreCheckedWhenTheyRun) {
    struct Case {
        const char* bounds;  // the two bounds of the input
        std::int32_t staleVerdict;
        std::int32_t traceRun;
        std::int32_t expected;  // the truth word of x != 0, -1 for either
        bool errorBefore = false;  // an earlier instruction left the error word set
    };
    for (const Case& c : {Case{"OOCONSTI|-5\nOOCONSTI|5\n", 0, 0, -1}, Case{"OOCONSTI|5\nOOCONSTI|9\n", 0, 1, 1},
                          Case{"OOCONSTI|-5\nOOCONSTI|5\n", 1, 1, 0}, Case{"OOCONSTI|0\nOOCONSTI|0\n", 1, 1, 0},
                          Case{"OOCONSTI|5\nOOCONSTI|9\n", 0, 1, 1, true}}) {
        Load(SetUpProgram("", std::string(c.bounds) + "OOSYMBOLICIUPDOWNLIMIT\nOOCONSTI|0\nOOIFNEQI\nOOPOPI\n"));
        StepTo(OOIFNEQI);
        ASSERT_NE(I::flags[I::sp - 1], nullptr);
        const SmiExpr* pathBefore = I::pathCondition;
        I::branchDecision = c.staleVerdict;
        I::traceRun = c.traceRun;
        const std::int32_t error = c.errorBefore ? OOVMNULLPOINTERERROR : 0;
        I::memory[OOVMERRORPOS] = error;
        const std::uint32_t draws = rng_state(1);
        ExecOps::DebugStep();
        if (c.traceRun != 0) EXPECT_EQ(rng_state(1), draws) << c.bounds;  // still in the start-up: no scheduling draw
        I::traceRun = 0;
        EXPECT_EQ(I::memory[OOVMERRORPOS], error) << c.bounds;
        I::memory[OOVMERRORPOS] = 0;
        EXPECT_EQ(I::program[I::pc].opcode, OOPOPI);
        EXPECT_EQ(I::flags[I::sp], nullptr);
        if (c.expected >= 0) {
            EXPECT_EQ(I::memory[I::sp], c.expected) << c.bounds;
        } else {
            EXPECT_TRUE(I::memory[I::sp] == 0 || I::memory[I::sp] == 1);
        }
        EXPECT_NE(I::pathCondition, pathBefore) << "the outcome joined the path condition";
        TearDown();
        dir_.clear();
    }
}

// The call-timing totals: summed in the start-up of a trace run, not in a search, zeroed by
// their reset.
TEST_F(DebugProgram, CallTimingIsKeptOutsideSearchesOnly) {
    const std::string classes =
        "CLASSBEGIN|B\nVAR|NORM|MEMBER|x|OOINT\nFCT|NORM|VIRT|OOINT||f||OOVOID\nCLASSEND\n"
        "VAR|NORM|STATIC|i|OOINT\n"
        "FCTBEGIN|NORM|VIRT|OOINT||B::f||OOVOID\nOOLOADI|this_0\nOOGETI|B|x\nOORETI\nFCTEND\n"
        "FCTBEGIN|NORM|STATIC|OOVOID||nop||OOVOID\nOORET\nFCTEND\n";
    const std::string code =
        // A word on the stack: a call at the set-up's empty stack would look like its end.
        "OOLOCAL|OOREF|B\nOONEW|B\nOOSTOREI|b_0\nOOCONSTI|0\nOOLABEL|loop\n"
        "OOCALLSTATIC|OOVOID||nop||OOVOID\nOOLOADI|b_0\nOOCALLVIRTUAL|B|OOINT||f||OOVOID\nOOPOPI\n"
        "OOGETSTATICI|i\nOOCONSTI|1\nOOADDI\nOOPUTSTATICI|i\n"
        "OOGETSTATICI|i\nOOCONSTI|20000\nOOIFNEQI\nOOJMPNZERO|loop\n";
    Load(SetUpProgram(classes, code));
    StoreOps::ResetAll();
    // The program ends with its set-up: the run reports every thread ended as a deadlock.
    StoreOps::StartTraceRun();
    ASSERT_EQ(I::memory[OOVMERRORPOS], OOVMDEADLOCKERROR);
    ASSERT_EQ(I::memory[S::GetStaticAddress("i")], 20000);
    EXPECT_GT(I::callTiming.staticCallTicks, 0);
    EXPECT_GT(I::callTiming.virtualCallTicks, 0);
    EXPECT_GT(I::callTiming.returnTicks, 0);
    EXPECT_GT(I::ValueReturnTicks(), 0);
    I::ResetCallTiming();
    EXPECT_EQ(I::callTiming.staticCallTicks, 0);
    EXPECT_EQ(I::callTiming.virtualCallTicks, 0);
    EXPECT_EQ(I::callTiming.returnTicks, 0);
    EXPECT_EQ(I::ValueReturnTicks(), 0);
    I::traceRun = 0;
    StoreOps::ResetAll();
    StoreOps::PrepareSearch(1009, 1, 1, 1, {});
    StoreOps::SetStateCounters(0, 0);
    StoreOps::ComputeInitialState();
    ASSERT_EQ(I::memory[S::GetStaticAddress("i")], 20000);
    EXPECT_EQ(I::callTiming.staticCallTicks, 0);
    EXPECT_EQ(I::callTiming.virtualCallTicks, 0);
    EXPECT_EQ(I::callTiming.returnTicks, 0);
    EXPECT_EQ(I::ValueReturnTicks(), 0);
}

}  // namespace
