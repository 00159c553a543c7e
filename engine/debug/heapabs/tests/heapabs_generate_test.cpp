/*
 * Runs system texts through reading, preparing and generating, then checks both the written
 * reports and the in-memory instruction tables. One test compares a complete program with stored
 * fixture reports and inspects single compiled entries. A table of small one-class programs pins
 * the edge cases, each starting from emptied tables through Generate. The last test alters the
 * generated target program and compiles again, to see how compilation stops. The model is shared
 * state, so the reference a test holds shows the result of the latest run.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "heapabs_test_util.h"

namespace {

using heapabs_test::Generate;
using heapabs_test::Read;
using Words = std::vector<std::int32_t>;

std::string OneClass(const std::string& body, const std::string& vars = "") {
    // The body and variable lines must each end in a newline, because the closing keywords are
    // appended directly. The single instance is c, so a variable x can also be written c.x.
    return "t\nCLASSBEGIN|C\nVARBEGIN\n" + vars + "VAREND\nFCTBEGIN\n" + body +
           "FCTEND\nCLASSEND\nSYSTEMBEGIN\nC|c\nSYSTEMEND\nEND\n";
}

TEST(HeapAbsGenerateTest, ProgramFixture) {
    heapabs_reset();
    // The folder has to be set before heapabs_prepare, which already writes report files into it.
    heapabs_model().output_dir = heapabs_test::Folder();
    heapabs_read_system(QMX_TEST_DATA "/program_system.txt");
    heapabs_prepare();
    heapabs_generate();
    const HeapAbsModel& m = heapabs_model();
    EXPECT_EQ(Read(heapabs_report_path("abssp.txt")), Read(QMX_TEST_DATA "/program_abssp.txt"));
    EXPECT_EQ(Read(heapabs_report_path("absvars.txt")), Read(QMX_TEST_DATA "/program_absvars.txt"));
    EXPECT_EQ(Read(heapabs_report_path("abserrors.txt")), Read(QMX_TEST_DATA "/program_abserrors.txt"));

    // Each instance has its own copy of the body and its own entry slot.
    EXPECT_EQ(m.compiled_count, 22);
    // Two instances share 22 slots: the first takes 0 to 10, ending in the HALT at slot 10, and
    // the second starts at 11 with its own SKIP.
    EXPECT_EQ(m.entry_slots, (Words{0, 11}));
    const auto& jmp = m.compiled_program.at(2);
    EXPECT_EQ(jmp.kind, JMP);
    EXPECT_EQ(jmp.count, 2);
    EXPECT_EQ(jmp.numbers, (Words{-2, -2}));
    EXPECT_EQ(jmp.guards.size(), 2u);
    const auto& send = m.compiled_program.at(3);
    EXPECT_EQ(send.kind, SENDVAL);
    EXPECT_EQ(send.count, 2);  // the channel's capacity
    // The first three operands describe the channel; they return unchanged at the head of the
    // operands of slots 4 and 8.
    EXPECT_EQ(send.operands, (Words{0, 2, 0, 0}));
    EXPECT_EQ(send.numbers, (Words{2}));
    // An unknown variable is an operand that names no variable, not word 0.
    EXPECT_EQ(m.compiled_program.at(4).operands, (Words{0, 2, 0, kHeapNoVar, 0, 0}));
    const auto& receive = m.compiled_program.at(8);
    EXPECT_EQ(receive.kind, RECEIVEVAR);
    EXPECT_EQ(receive.operands, (Words{0, 2, 0, 0, 5, 0}));
    EXPECT_EQ(receive.guards.size(), 1u);
    // Both atomic flags give mark 1.
    const auto& par = m.compiled_program.at(9);
    EXPECT_EQ(par.kind, PARASSIGN);
    EXPECT_EQ(par.atomic_mark, 1);
    EXPECT_EQ(par.count, 2);
    // One triple of operands per target. The 5 in the last triple is the same word that the
    // guard's x is bound to below.
    EXPECT_EQ(par.operands, (Words{1, 1, 0, 0, 5, 0}));
    // Running ends, not lengths: the first target owns alternative 0 and the second alternative 1,
    // whose numbers are 1 and 4.
    EXPECT_EQ(par.ends, (Words{1, 2}));
    EXPECT_EQ(par.numbers, (Words{1, 4}));
    EXPECT_EQ(m.compiled_program.at(10).kind, HALT);
    EXPECT_EQ(m.compiled_program.at(11).kind, SKIP);

    // A bound identifier keeps its name; the binding is in the client word.
    const SmiExpr* guard = par.guards.at(0);  // x=2
    const SmiExpr* x = smi_expr_left_get(guard);
    EXPECT_STREQ(smi_expr_name_get_NC(x), "x");
    // A null binding has to end the test here, since the next lines read through the pointer.
    ASSERT_NE(heapabs_binding(x), nullptr);
    EXPECT_EQ(heapabs_binding(x)->index, 3);
    EXPECT_EQ(heapabs_binding(x)->word, 5);
}

TEST(HeapAbsGenerateTest, Cases) {
    struct Case {
        const char* name;
        std::string text;
        std::string abssp;
        Words entry_slots;
        std::int32_t compiled;
    };
    // Labels are printed in the report but take no slot. In the first row SKIP is slot 0 and JMP
    // slot 1, so the jump back is 0 - 1 = -1 and two entries are compiled. Numbers such as [2] and
    // V_1 are variable indexes, with index 0 taken by ATOMICINS. In the labels-only row, a has
    // nothing to run and gets slot 1, equal to the compiled count, while b starts at 0.
    const Case cases[] = {
        {"a jump back to a label before one instruction", OneClass("LABEL|a\nSKIP\nJMPBEGIN\nTRUE|a\nJMPEND\n"),
         "HEAPLABEL|a\nHEAPSKIP\nHEAPJMP|{true,-1} \n", {0}, 2},
        {"guards that did not parse are left out",
         OneClass("LABEL|a\nJMPBEGIN\n)(|a\nfalse|a\nJMPEND\nASSIGNBEGIN|x\n)(|1\nASSIGNEND\nRECEIVE|k|)(|x\n", "INT|x\nCHAN_1|k\n"),
         "HEAPLABEL|a\nHEAPJMP|{false,0} \nHEAPASSIGN|[2] : \nHEAPRECEIVEVAR|1,{2\n", {0}, 3},
        {"a dotted name in a guard", OneClass("JMPBEGIN\nc.x=1|a\nJMPEND\nLABEL|a\nHALT\n", "INT|x\n"),
         "HEAPJMP|{V_1=1,1} \nHEAPLABEL|a\nHEAPHALT\n", {0}, 2},
        {"a body of labels only starts past the end",
         "t\nCLASSBEGIN|A\nFCTBEGIN\nLABEL|x\nFCTEND\nCLASSEND\nCLASSBEGIN|B\nFCTBEGIN\nHALT\nFCTEND\nCLASSEND\n"
         "SYSTEMBEGIN\nA|a\nB|b\nSYSTEMEND\nEND\n",
         "HEAPLABEL|x\nHEAPHALT\n", {1, 0}, 1},
        {"one of two names with one index is left", OneClass("PARASSIGNBEGIN\nASSIGNBEGIN|c.x\n1|1\nASSIGNEND\n"
                                                             "ASSIGNBEGIN|x\n1|2\nASSIGNEND\nPARASSIGNEND\n", "INT|x\n"),
         "HEAPPARASSING|[1] : {1,2} \n", {0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HeapAbsModel& m = Generate(c.text);
        EXPECT_EQ(Read(heapabs_report_path("abssp.txt")), c.abssp);
        EXPECT_EQ(m.entry_slots, c.entry_slots);
        EXPECT_EQ(m.compiled_count, c.compiled);
    }
}

TEST(HeapAbsGenerateTest, CompileStopsAtAnInstructionOfTheClassBody) {
    HeapAbsModel& m = Generate(OneClass("SKIP\nSKIP\nHALT\n"));
    // SEND is a kind found in class bodies; the compiled form is SENDVAL, as the fixture test
    // shows. Compiling again keeps the SKIP of slot 0, stops at slot 1 and leaves that entry with
    // kind 0, so the count is 1 although three instructions were generated.
    m.target_program.at(1).kind = SEND;
    heapabs_compile();
    EXPECT_EQ(m.compiled_count, 1);
    EXPECT_EQ(m.compiled_program.at(1).kind, 0);
    EXPECT_EQ(m.errors, (std::vector<std::string>{"Error in target program generation"}));
}

}  // namespace
