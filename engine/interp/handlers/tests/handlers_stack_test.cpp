// Pseudo, stack, copy and assertion instructions, run one at a time through RunToNextChoice.
#include <gtest/gtest.h>

#include "dispatch_table.h"
#include "exec_ops.h"
#include "interp_handlers.h"
#include "interp_test_support.h"

namespace {

using I = OOVMInterpreter;

// The expression used to mark a word symbolic (only its identity matters here).
SmiExpr* symbol() {
    // Created on the first call and shared by all later ones, so a test can compare an I::flags
    // entry with symbol() by pointer.
    static SmiExpr* e = smi_expr_new_node(SMI_EXPR_INTEGER);
    return e;
}

// Runs the single instruction at pc 0; the program stops on the choice at pc 1.
void run_one(TestMachine& m, std::int32_t opcode, std::int32_t i = 0) {
    // The instruction lands at index 0 and the choice at index 1. Tests therefore read the outcome
    // from pc: 1 means the instruction completed, 0 means it raised an error and did not advance.
    m.Add(opcode, i);
    m.Add(OONONDETI);
    m.Run();
}

TEST(PseudoInstructions, CompleteWithoutTouchingTheStack) {
    for (std::int32_t op : {OOLOCAL, OOLABEL, OONOP, OOPRAGMA}) {
        TestMachine m;
        m.Push(3);
        I::trackThreadRegisters = 1;
        run_one(m, op, 4);
        EXPECT_EQ(I::pc, 1);
        EXPECT_EQ(TestMachine::Top(), 3);
        EXPECT_EQ(TestMachine::PcSlot(), 1);
        EXPECT_EQ(TestMachine::SpSlot(), I::sp);
        EXPECT_TRUE(TestMachine::Announced(I::ThreadInfoAddress(0, OOVMPROGRAMCOUNTEROFFSET)));
        // The program counter slot is announced for each of the four opcodes, but the stack
        // pointer slot only for OOPRAGMA, although sp keeps its value in all four cases.
        EXPECT_EQ(TestMachine::Announced(I::ThreadInfoAddress(0, OOVMSTACKPOINTEROFFSET)), op == OOPRAGMA)
            << "only the instructions that may change sp announce the SP slot";
    }
}

// The instructions that replace the top word in place, on a stack popped empty (sp just below the
// stack): the underflow error, and the word below the stack is left alone.
TEST(StackInstructions, InPlaceInstructionsOnAnEmptyStackWriteNothingBelowIt) {
    for (std::int32_t op : {OOBITNOTI, OOCASTITF, OOCASTFTI, OOCASTREF, OOTYPEOF, OOTYPEID, OONUMOBJS, OOGETTYPEID,
                            OOISSYM, OOGETARRAYNUM, OOGETADR, OONEWARRAY, OOMALLOC, OOASSERT, OONONDETI,
                            OOTHREADNEW}) {
        SCOPED_TRACE(op);
        TestMachine m;
        const std::int32_t below = TestMachine::kStackStart - 1;
        // 77 is a marker in the word just below the stack. An in-place instruction that skipped
        // the underflow check would take this word as its operand and overwrite it.
        I::memory[below] = 77;
        I::sp = below;
        // The stack pointer is held both in I::sp and in the thread's own slot, so both are set to
        // the same empty-stack value.
        I::ThreadWord(0, OOVMSTACKPOINTEROFFSET) = below;
        m.Add(op, 1);
        m.Add(OONONDETI);
        m.Load();
        // The step is executed directly because the list includes OONONDETI itself, a choice on
        // which Run would stop before executing it.
        ExecOps::ExecuteStep(I::program[0], StepVariant::Loop);
        EXPECT_EQ(TestMachine::Error(), OOVMARRAYBOUNDSERROR);
        EXPECT_EQ(I::memory[below], 77);
        EXPECT_EQ(I::sp, below);
    }
}

TEST(PseudoInstructions, GotoZeroContinuesAtTheFirstInstruction) {
    // The choice sits at index 0 and the thread starts at index 1, so the run is OONOP, then
    // OOGOTO, then a stop at 0: two micro steps. Operand 0 is thus a real jump target, not a
    // missing one.
    TestMachine m;
    m.Add(OONONDETI);
    m.Add(OONOP);
    m.Add(OOGOTO, 0);
    m.StartThread(0, 1);
    m.Push(8);
    m.Run();
    EXPECT_EQ(I::pc, 0);
    EXPECT_EQ(TestMachine::Top(), 8);
    EXPECT_EQ(I::microSteps.load(), 2);
}

TEST(PseudoInstructions, ThrowIsAnAssertionViolation) {
    TestMachine m;
    m.Push(1);
    // The throw leaves pc on itself and the stack as it was; only the error word changes, and that
    // write is announced.
    run_one(m, OOTHROW);
    EXPECT_EQ(TestMachine::Error(), OOVMASSERTIONVIOLATIONERROR);
    EXPECT_EQ(I::pc, 0);
    EXPECT_EQ(TestMachine::Top(), 1);
    EXPECT_TRUE(TestMachine::Announced(TestMachine::kErrorPos));
}

TEST(StackInstructions, PopOfATypeClearsOnlyTheSymbolicWordsFlag) {
    TestMachine m;
    // Type index 6 has size 3, so OOPOP removes 13, 12 and 11 and leaves 10 on top. Only the slot
    // of 12 carries a flag, so the change set gets one entry, not three.
    OOVMSourceInfo::TypeSize = {0, 1, 1, 1, 2, 0, 3};
    for (std::int32_t v : {10, 11, 12, 13}) m.Push(v);
    const std::int32_t middle = I::sp - 1;
    I::flags[middle] = symbol();
    run_one(m, OOPOP, 6);
    EXPECT_EQ(TestMachine::Top(), 10);
    for (std::int32_t a = middle - 1; a <= middle + 1; ++a) EXPECT_EQ(I::memory[a], 0);
    EXPECT_EQ(I::flags[middle], nullptr);
    EXPECT_EQ(I::FlagChangeSet.Count(), 1);
    EXPECT_TRUE(I::FlagChangeSet.Contains(static_cast<IntHashSet::Value>(middle)));
}

TEST(StackInstructions, PopsOfOneWord) {
    // OOPOP without a type operand (type index 0) pops one word too.
    for (std::int32_t op : {OOPOPI, OOPOPC, OOPOPF, OOPOP}) {
        TestMachine m;
        // Index 0 has size 0 here, yet OOPOP with operand 0 still removes one word, so the 1 is on
        // top afterwards.
        OOVMSourceInfo::TypeSize = {0, 1};
        m.Push(1);
        m.Push(2);
        I::trackStackWrites = 1;
        run_one(m, op, 0);
        EXPECT_EQ(TestMachine::Top(), 1);
        EXPECT_EQ(I::memory[I::sp + 1], 0);
        EXPECT_TRUE(TestMachine::Announced(I::sp + 1));
        EXPECT_EQ(TestMachine::SpSlot(), I::sp);
    }
}

// OOPOPN of no type pops nothing: the code check counts it as minus the type's size, 0 here.
TEST(StackInstructions, PopOfNoTypeWithOOPOPNLeavesTheStack) {
    TestMachine m;
    // With the same sizes OOPOPN takes the 0 literally and sp stays, where OOPOP would remove one
    // word.
    OOVMSourceInfo::TypeSize = {0, 1};
    m.Push(1);
    m.Push(2);
    const std::int32_t sp = I::sp;
    run_one(m, OOPOPN, 0);
    EXPECT_EQ(I::sp, sp);
    EXPECT_EQ(TestMachine::Top(), 2);
}

TEST(CopyInstructions, CopyMovesTheSymbolicValue) {
    const std::int32_t a = TestMachine::kHeapStart;
    {
        TestMachine m;  // symbolic value onto a concrete word
        m.Push(5);
        I::flags[I::sp] = symbol();
        m.Push(a);
        // The value lies below the target address, so after both pushes its slot is sp - 1. Both
        // words are popped, which puts sp at bottom - 1.
        const std::int32_t bottom = I::sp - 1;
        run_one(m, OOCOPY);
        EXPECT_EQ(I::memory[a], 5);
        EXPECT_EQ(I::flags[a], symbol());
        EXPECT_EQ(I::flags[bottom], nullptr);
        EXPECT_EQ(I::sp, bottom - 1);
        EXPECT_EQ(I::memory[bottom], 0);
    }
    {
        TestMachine m;  // concrete value onto a symbolic word
        // The target's old flag has to go when a concrete value arrives, otherwise the word
        // holding 6 would still count as symbolic. The removal is recorded in the change set.
        I::flags[a] = symbol();
        m.Push(6);
        m.Push(a);
        run_one(m, OOCOPY);
        EXPECT_EQ(I::memory[a], 6);
        EXPECT_EQ(I::flags[a], nullptr);
        EXPECT_TRUE(I::FlagChangeSet.Contains(static_cast<IntHashSet::Value>(a)));
    }
}

TEST(CopyInstructions, CopyNPopsTheBlockAndItsTwoOperands) {
    const std::int32_t a = TestMachine::kHeapStart;
    {
        TestMachine m;
        m.Push(99);
        m.Push(a);
        // A count of zero copies nothing, but the address and the count are still popped, so sp
        // drops by 2.
        m.Push(0);
        const std::int32_t before = I::sp;
        run_one(m, OOCOPYN);
        EXPECT_EQ(I::sp, before - 2);
        EXPECT_EQ(TestMachine::Top(), 99);
    }
    {
        TestMachine m;
        m.Push(99);
        m.Push(7);
        m.Push(8);
        m.Push(a);
        // The stack holds the block, then the target address, then the count. Two block words plus
        // two operands make sp drop by 4. The deeper word, 7, goes to the lower address, and the
        // four vacated slots are zeroed.
        m.Push(2);
        const std::int32_t before = I::sp;
        run_one(m, OOCOPYN);
        EXPECT_EQ(I::sp, before - 4);
        EXPECT_EQ(TestMachine::Top(), 99);
        EXPECT_EQ(I::memory[a], 7);
        EXPECT_EQ(I::memory[a + 1], 8);
        for (std::int32_t k = 1; k <= 4; ++k) EXPECT_EQ(I::memory[I::sp + k], 0);
    }
}

TEST(CopyInstructions, CopyNMCopiesUpwardsWordByWord) {
    TestMachine m;
    const std::int32_t s = TestMachine::kHeapStart;
    I::memory[s] = 4;
    I::memory[s + 1] = 5;
    I::memory[s + 2] = 6;
    // Source s and target s + 1 overlap. Copying upwards, the 4 goes to s + 1, is read again from
    // there for s + 2, and then for s + 3, so all four words become 4. A copy that preserved the
    // source would give 4, 4, 5, 6.
    m.Push(s);
    m.Push(s + 1);
    m.Push(3);
    const std::int32_t before = I::sp;
    run_one(m, OOCOPYNM);
    for (std::int32_t k = 0; k <= 3; ++k) EXPECT_EQ(I::memory[s + k], 4) << k;
    EXPECT_EQ(I::sp, before - 3);
}

// The copies refuse addresses and counts outside memory: nothing written, pc and sp stay.
TEST(CopyInstructions, AddressesAndCountsAreChecked) {
    struct Case {
        const char* what;
        std::int32_t opcode;
        std::vector<std::int32_t> stack;
        std::int32_t error;
    };
    // The first address outside memory. A block of 2 at end - 1 and a source of 3 at end - 2 each
    // overrun by exactly one word, which tests the limit itself.
    const std::int32_t end = 100000;
    const std::int32_t h = TestMachine::kHeapStart;
    // Each stack is listed bottom to top, so the last number is the top word. Address 0 gives -3;
    // negative or too large addresses and counts give -7. In the last case, adding the count to an
    // address would overflow 32 bits.
    const Case cases[] = {
        {"copy to null", OOCOPY, {1, 0}, -3},
        {"copy past the end", OOCOPY, {1, end}, -7},
        {"copy to a negative address", OOCOPY, {1, -5}, -7},
        {"copyn negative count", OOCOPYN, {1, h, -2}, -7},
        {"copyn count beyond the stack", OOCOPYN, {1, h, 1000000}, -7},
        {"copyn block past the end", OOCOPYN, {1, 2, end - 1, 2}, -7},
        {"copyn to null", OOCOPYN, {1, 0, 1}, -3},
        {"copynm from null", OOCOPYNM, {0, h, 1}, -3},
        {"copynm negative count", OOCOPYNM, {h, h, -1}, -7},
        {"copynm source past the end", OOCOPYNM, {end - 2, h, 3}, -7},
        {"copynm huge count", OOCOPYNM, {h, h + 1, 2147483647}, -7},
    };
    for (const Case& c : cases) {
        TestMachine m;
        for (std::int32_t v : c.stack) m.Push(v);
        const std::int32_t sp = I::sp;
        run_one(m, c.opcode);
        EXPECT_EQ(TestMachine::Error(), c.error) << c.what;
        EXPECT_EQ(I::pc, 0) << c.what;
        EXPECT_EQ(I::sp, sp) << c.what;
        EXPECT_EQ(TestMachine::Top(), c.stack.back()) << c.what;
    }
}

TEST(AssertInstruction, HoldsFailsOrGoesToTheSymbolicHalf) {
    {
        TestMachine m;
        m.Push(1);
        const std::int32_t sp = I::sp;
        // A nonzero condition holds: the word is popped and no error is set. A zero condition, in
        // the next block, leaves both sp and pc in place.
        run_one(m, OOASSERT);
        EXPECT_EQ(TestMachine::Error(), 0);
        EXPECT_EQ(I::sp, sp - 1);
        EXPECT_TRUE(TestMachine::Announced(sp)) << "announced whatever the switches say";
    }
    {
        TestMachine m;
        m.Push(0);
        const std::int32_t sp = I::sp;
        run_one(m, OOASSERT);
        EXPECT_EQ(TestMachine::Error(), OOVMASSERTIONVIOLATIONERROR);
        EXPECT_EQ(I::sp, sp);
        EXPECT_EQ(I::pc, 0);
    }
    {
        TestMachine m;  // a symbolic condition goes to the symbolic half; without one it cannot be checked
        m.Push(1);
        // The concrete word is 1 and would pass by itself, so the error shows that the flag is
        // what decides. The flag and the operand stay on the stack.
        I::flags[I::sp] = symbol();
        const std::int32_t sp = I::sp;
        run_one(m, OOASSERT);
        EXPECT_EQ(TestMachine::Error(), OOVMSYMCONSTRAINTERROR);
        EXPECT_NE(I::flags[sp], nullptr);
        EXPECT_EQ(I::sp, sp);
        EXPECT_EQ(I::pc, 0);
    }
}

TEST(Dispatch, TheDefaultGroupAndUnknownOpcodesChangeNothing) {
    const HandlerTable& table = handler_table();
    for (std::int32_t op : kDefaultGroupOpcodes) EXPECT_EQ(table[op], &HandleDefault) << op;
    // Besides two named opcodes, this tries numbers including the negative -1. Unlike the pseudo
    // instructions, which advance pc, these report NotExecuted and leave pc alone.
    for (std::int32_t op : {185, 255, -1, std::int32_t{OOBREAK}, std::int32_t{OOGETD}}) {
        TestMachine m;
        m.Push(4);
        I::trackThreadRegisters = 1;
        OOVMInstruction record;
        record.opcode = op;
        EXPECT_EQ(ExecOps::ExecuteStep(record, StepVariant::ByValue), StepEnd::NotExecuted);
        EXPECT_EQ(I::pc, 0);
        EXPECT_EQ(TestMachine::Top(), 4);
        // Nothing is announced even with thread register tracking on, because no register slot was
        // written.
        EXPECT_EQ(AddressMap::Size(), 0);
    }
}

}  // namespace
