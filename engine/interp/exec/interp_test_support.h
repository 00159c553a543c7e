/* A small machine for tests and benchmarks of the interpreter: a layout set in code (no conf.ovm),
 * the machine arrays, thread 0 ready to run, and a program built instruction by instruction.
 *
 *   TestMachine m;                         // 100000 words, thread 0 RUNNING at pc 0, empty stack
 *   m.Add(OOCONSTI, 5);                    // pc 0 (returns the pc of the instruction)
 *   m.Add(OOPOPI);                         // pc 1
 *   m.Add(OONONDETI);                      // pc 2: RunToNextChoice stops before it
 *   m.Run();                               // installs the program, RunToNextChoice
 *   EXPECT_EQ(OOVMInterpreter::pc, 2);
 *
 * Layout: thread blocks of 100 words from word 1 (16 of them), thread count at 4001, atomic owner
 * at 4002, error word at 4003, stacks of 2000 words from 5000 (16 slots), statics from 40000.
 * Error codes -3 (null pointer) .. -10 as in the shipped conf.ovm.
 *
 * Everything is process-wide, so one TestMachine exists at a time; its destructor releases the
 * arrays and resets the run flags, switches, change sets and the program model.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "OOVMSourceInfo.h"
#include "exec_ops.h"
#include "interp_containers.h"
#include "machine_layout.h"
#include "machine_state.h"
#include "oovm_opcodes.h"

class TestMachine {
public:
    static constexpr std::int32_t kThreadCountPos = 4001;
    static constexpr std::int32_t kAtomicPos = 4002;
    static constexpr std::int32_t kErrorPos = 4003;
    static constexpr std::int32_t kStackStart = 5000;
    static constexpr std::int32_t kStackSize = 2000;
    static constexpr std::int32_t kHeapStart = 40000;

    explicit TestMachine(std::int32_t memoryWords = 100000) {
        SetLayout(memoryWords);
        ResetGlobals();
        OOVMSourceInfo::Reset();
        OOVMInterpreter::CreateMachineArrays();
        OOVMInterpreter::InitThreadSlots();
        StartThread(0, 0);
    }
    ~TestMachine() {
        ResetGlobals();
        OOVMInterpreter::program = nullptr;
        OOVMInterpreter::programLength = 0;
        OOVMInterpreter::ReleaseRunTables();
        OOVMInterpreter::ReleaseMachineArrays();
        OOVMSourceInfo::Reset();
    }
    TestMachine(const TestMachine&) = delete;
    TestMachine& operator=(const TestMachine&) = delete;

    // Appends an instruction; returns its pc. The program is installed by Load (or Run).
    std::int32_t Add(std::int32_t opcode, std::int32_t i = 0, std::int32_t i2 = 0) {
        OOVMInstruction record;
        record.opcode = opcode;
        record.i = i;
        record.i2 = i2;
        program_.push_back(record);
        installed_ = false;
        return static_cast<std::int32_t>(program_.size()) - 1;
    }
    // Changes the record at pc (for forward jumps).
    OOVMInstruction& At(std::int32_t pc) {
        installed_ = false;
        return program_[static_cast<std::size_t>(pc)];
    }
    std::int32_t NextPc() const { return static_cast<std::int32_t>(program_.size()); }

    // Installs the program: pcs 0 .. n - 1 as added, then an all-zero record (as the flat program
    // of a loaded program ends).
    void Load() {
        records_ = program_;
        records_.emplace_back();
        OOVMInterpreter::program = records_.data();
        OOVMInterpreter::programLength = static_cast<std::int32_t>(records_.size()) - 1;
        installed_ = true;
    }
    void Run() {
        if (!installed_) Load();
        ExecOps::RunToNextChoice();
    }
    void Start() {
        if (!installed_) Load();
        ExecOps::Start();
    }

    // Makes thread t a running thread at pc with an empty stack (sp = fp = its stack start) and
    // the current one; the thread count becomes at least t + 1.
    void StartThread(std::int32_t t, std::int32_t pc, std::int32_t status = ThreadStatus::RUNNING) {
        using I = OOVMInterpreter;
        const std::int32_t s = kStackStart + t * kStackSize;
        I::ThreadWord(t, OOVMPROGRAMCOUNTEROFFSET) = pc;
        I::ThreadWord(t, OOVMSTACKPOINTEROFFSET) = s;
        I::ThreadWord(t, OOVMFRAMEPOINTEROFFSET) = s;
        I::ThreadWord(t, OOVMTHREADSTATUSOFFSET) = status;
        if (I::memory[kThreadCountPos] < t + 1) I::memory[kThreadCountPos] = t + 1;
        ExecOps::SwitchToThread(t);
    }

    // Pushes a word onto the current thread's stack (and mirrors sp into its SP slot).
    void Push(std::int32_t v) {
        using I = OOVMInterpreter;
        I::memory[++I::sp] = v;
        I::ThreadWord(I::currentThread, OOVMSTACKPOINTEROFFSET) = I::sp;
    }
    // The word k places below the top of the stack.
    static std::int32_t Top(std::int32_t k = 0) { return OOVMInterpreter::memory[OOVMInterpreter::sp - k]; }
    static std::int32_t Error() { return OOVMInterpreter::memory[kErrorPos]; }
    // The current thread's PC and SP slots.
    static std::int32_t PcSlot() { return OOVMInterpreter::ThreadWord(OOVMInterpreter::currentThread, OOVMPROGRAMCOUNTEROFFSET); }
    static std::int32_t SpSlot() { return OOVMInterpreter::ThreadWord(OOVMInterpreter::currentThread, OOVMSTACKPOINTEROFFSET); }
    // Whether address a is in the change set.
    static bool Announced(std::int32_t a) {
        bool found = false;
        AddressMap::ForEach([&](std::int32_t x) { found = found || x == a; });
        return found;
    }

    static void SetLayout(std::int32_t memoryWords) {
        OOVMMEMORYSIZE = memoryWords;
        OOVMDISABLELLE = 0;
        OOVMTHREADINFOSTARTPOS = 1;
        OOVMTHREADINFOSIZE = 100;
        OOVMTHREADCOUNTPOS = kThreadCountPos;
        OOVMACTIVETHREADPOS = 4004;
        OOVMATOMICBITPOS = kAtomicPos;
        OOVMERRORPOS = kErrorPos;
        OOVMLOOPPOS = 4005;
        OOVMSTACKSTART = kStackStart;
        OOVMMAXTHREADSTACKSIZE = kStackSize;
        OOVMTMPHEAPSTART = kStackStart + 16 * kStackSize;
        OOVMHEAPSTART = kHeapStart;
        OOVMTHREADNUMOFFSET = 0;
        OOVMSTACKSTARTOFFSET = 1;
        OOVMSTACKSIZEOFFSET = 2;
        OOVMSTACKPOINTEROFFSET = 3;
        OOVMFRAMEPOINTEROFFSET = 4;
        OOVMPROGRAMCOUNTEROFFSET = 5;
        OOVMTHREADOBJECTOFFSET = 6;
        OOVMTHREADSTATUSOFFSET = 7;
        OOVMTHREADFUNCINDEXOFFSET = 8;
        OOVMTHREADATOMICOFFSET = 9;
        OOVMTHREADLOCKLISTOFFSET = 10;
        OOVMTHREADLOCKLISTSIZE = 45;
        OOVMTHREADWAITLISTOFFSET = 55;
        OOVMTHREADWAITLISTSIZE = 45;
        OOVMNULLPOINTERERROR = -3;
        OOVMTYPECASTERROR = -4;
        OOVMDEADLOCKERROR = -5;
        OOVMLIVELOCKERROR = -6;
        OOVMARRAYBOUNDSERROR = -7;
        OOVMDIVIDEBYZEROERROR = -8;
        OOVMASSERTIONVIOLATIONERROR = -9;
        OOVMSYMCONSTRAINTERROR = -10;
        oovm_thread_stack_count = 16;
    }

    static void ResetGlobals() {
        using I = OOVMInterpreter;
        I::vmStarted = 0;
        I::rescheduleRequested = 0;
        I::stopAfterInstruction = 0;
        I::searching = 0;
        I::traceRun = 0;
        I::coverageOn = 0;
        ExecOps::coverageMarks.clear();
        I::trackThreadRegisters = 0;
        I::trackStackWrites = 0;
        I::trackHeapWrites = 0;
        I::branchDecision = 0;
        ExecOps::startStepLimit = 100000000;
        I::microSteps.store(0);
        I::enabledThreadCount = 0;
        I::currentThread = 0;
        I::symbolicInputs.clear();
        I::knownValues.clear();
        AddressMap::Clear();
        I::FlagChangeSet.Clear();
    }

private:
    std::vector<OOVMInstruction> program_;
    std::vector<OOVMInstruction> records_;
    bool installed_ = false;
};
