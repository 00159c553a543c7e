/*
 * Checks the reader alone: how the lines of a system text become classes, instruction lists,
 * instances, globals and error messages, before any layout or label work. ReadText writes a text
 * to a temporary file and reads it into an emptied model, while the fixture test reads a stored
 * file. The reader adds to the model it finds, so a test that skips the reset sees the earlier
 * contents. The last tests cover very long lines, a missing file and the parsing of "!=" in
 * guards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "heapabs_generate.h"
#include "heapabs_model.h"

namespace {

// Reads text as a system text into an emptied model.
const HeapAbsModel& ReadText(const std::string& text) {
    // One file per process: CTest runs the cases of this program side by side.
    const std::string path = ::testing::TempDir() + "heapabs_read_test_" + std::to_string(::getpid()) + ".txt";
    { std::ofstream(path, std::ios::binary) << text; }
    // The stream above is already destroyed, so the text is flushed and the file closed before it
    // is read. Without the reset, classes of an earlier text would be reported as double
    // definitions.
    heapabs_reset();
    heapabs_read_system(path);
    std::remove(path.c_str());
    return heapabs_model();
}

std::vector<std::int32_t> Kinds(const HeapClass& cls) {
    // Kinds in body order, so one comparison checks both the number and the sequence of the
    // instructions.
    std::vector<std::int32_t> kinds;
    for (const auto& instr : cls.body.instrs) kinds.push_back(instr.kind);
    return kinds;
}

TEST(HeapAbsReadTest, SystemFile) {
    heapabs_reset();
    heapabs_read_system(QMX_TEST_DATA "/reader_system.txt");
    const HeapAbsModel& m = heapabs_model();
    ASSERT_EQ(m.classes.size(), 2u);  // Worker, Idle; the repeated Worker and AfterEnd are not read
    const HeapClass& w = *m.classes.at("Worker");
    EXPECT_EQ(w.vars, (std::map<std::string, std::string>{{"done", "BOOL"}, {"v", "BOOL"}}));
    EXPECT_EQ(w.params, (std::map<std::string, std::string>{{"out", "CHAN_2"}}));
    EXPECT_EQ(Kinds(w), (std::vector<std::int32_t>{LABEL, ASSIGN, PARASSIGN, JMP, ATOMICBEGIN, SEND, SEND,
                                                    RECEIVE, ATOMICEND, SKIP, HALT}));
    const auto& in = w.body.instrs;
    EXPECT_EQ(in[0].text1, "top");
    // Assignments are kept by target name; the asserts on count and size protect the at() and
    // index accesses that follow.
    ASSERT_EQ(in[1].assigns.count("v"), 1u);
    const auto& alts = in[1].assigns.at("v");
    ASSERT_EQ(alts.size(), 2u);
    EXPECT_NE(alts[0].expr, nullptr);
    EXPECT_EQ(alts[0].number, 1);
    EXPECT_EQ(alts[1].number, 0);
    // The repeated sub-block for v is dropped: v keeps "0".
    ASSERT_EQ(in[2].assigns.size(), 2u);
    ASSERT_EQ(in[2].assigns.at("v").size(), 1u);
    EXPECT_EQ(in[2].assigns.at("v")[0].number, 0);
    ASSERT_EQ(in[3].jumps.size(), 2u);
    EXPECT_EQ(in[3].jumps[0].label, "top");
    // Only the first separator splits a jump line, so the rest, including a further "|", belongs
    // to the label. The third text of a RECEIVE, "y|z" below, follows the same rule.
    EXPECT_EQ(in[3].jumps[1].label, "end|x");
    EXPECT_NE(in[3].jumps[0].guard, nullptr);
    EXPECT_EQ(in[5].text1, "out");
    EXPECT_EQ(in[5].text2, "3");
    // A SEND without a value is still an instruction; its second text is just empty.
    EXPECT_EQ(in[6].text2, "");
    EXPECT_EQ(in[7].text1, "out");
    // The receive guard is kept as text at this stage; heapabs_make_receive turns it into an
    // expression later.
    EXPECT_EQ(in[7].text2, "x>0");
    EXPECT_EQ(in[7].text3, "y|z");
    // Reading leaves the atomic markers in the body as instructions and sets no flags. Preparation
    // removes them and moves their meaning to the neighbouring instructions.
    EXPECT_EQ(in[4].atomic_begin, 0);
    EXPECT_TRUE(m.classes.at("Idle")->body.instrs.empty());
    EXPECT_EQ(m.global_vars, (std::map<std::string, std::string>{{"g", "INT"}, {"h", "BOOL"}}));
    EXPECT_EQ(m.instance_classes, (std::map<std::string, std::string>{{"a", "Worker"}, {"b", "Idle"}}));
    // The parameter q has no value in the instance line; it is kept with an empty binding and not
    // dropped.
    EXPECT_EQ(m.instances.at("a").param_bindings,
              (std::map<std::string, std::string>{{"out", "x.y"}, {"q", ""}}));
    EXPECT_TRUE(m.instances.at("b").param_bindings.empty());
    // Errors are listed in the order of the lines that cause them, and reading goes on after each
    // one.
    EXPECT_EQ(m.errors, (std::vector<std::string>{"Unknown class component", "Double assign for <v>",
                                                  "Unknown instruction <FOObar>",
                                                  "Double class definition <Worker>"}));
}

TEST(HeapAbsReadTest, Cases) {
    struct Case {
        const char* name;
        const char* text;
        std::size_t classes;
        // Rows that expect no class leave this at 0, and it is not compared then.
        std::size_t instrs;  // of the class C, when there is one
        std::vector<std::string> errors;
    };
    // The first line is taken as a title, so a CLASSBEGIN there opens nothing, but END there still
    // ends the reading. An instruction counts once its block is closed: with the file ending
    // inside ASSIGNBEGIN only the HALT before it remains, and an open PARASSIGNBEGIN leaves none.
    // An END line inside a body stops everything, so the HALT after it is lost while the class and
    // its SKIP stay.
    const Case cases[] = {
        {"first line END", "END\nCLASSBEGIN|C\nCLASSEND\n", 0, 0, {}},
        {"first line is a title", "CLASSBEGIN|C\nCLASSEND\nEND\n", 0, 0, {}},
        {"empty file", "", 0, 0, {}},
        {"end of file inside a body", "t\nCLASSBEGIN|C\nFCTBEGIN\nHALT\nSKIP\n", 1, 2, {}},
        {"end of file inside an assignment", "t\nCLASSBEGIN|C\nFCTBEGIN\nHALT\nASSIGNBEGIN|x\n1|1\n", 1, 1, {}},
        {"end of file inside a parallel assignment",
         "t\nCLASSBEGIN|C\nFCTBEGIN\nPARASSIGNBEGIN\nASSIGNBEGIN|x\n1|1\nASSIGNEND\n", 1, 0, {}},
        {"END line inside a class", "t\nCLASSBEGIN|C\nFCTBEGIN\nSKIP\nEND\nHALT\nFCTEND\nCLASSEND\n", 1, 1, {}},
        {"blank and comment lines", "t\n\n// c\nCLASSBEGIN|C\n\nFCTBEGIN\n// c\nSKIP\n\nFCTEND\n|x\nCLASSEND\nEND\n",
         1, 1, {}},
        {"two bodies append", "t\nCLASSBEGIN|C\nFCTBEGIN\nSKIP\nFCTEND\nFCTBEGIN\nHALT\nFCTEND\nCLASSEND\nEND\n",
         1, 2, {}},
        {"empty assignment", "t\nCLASSBEGIN|C\nFCTBEGIN\nASSIGNBEGIN|x\nASSIGNEND\nFCTEND\nCLASSEND\nEND\n", 1, 1,
         {}},
        {"lines between sub-blocks are skipped",
         "t\nCLASSBEGIN|C\nFCTBEGIN\nPARASSIGNBEGIN\nSKIP\nASSIGNBEGIN|x\n1|1\nASSIGNEND\nPARASSIGNEND\n"
         "FCTEND\nCLASSEND\nEND\n",
         1, 1, {}},
        {"unknown lines at top level are ignored", "t\nFOO|bar\nCLASSBEGIN|C\nCLASSEND\nEND\n", 1, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HeapAbsModel& m = ReadText(c.text);
        EXPECT_EQ(m.classes.size(), c.classes);
        // at() throws for a missing class, and some rows define none.
        if (m.classes.count("C") != 0) {
            EXPECT_EQ(m.classes.at("C")->body.instrs.size(), c.instrs);
        }
        EXPECT_EQ(m.errors, c.errors);
    }
    // The empty assignment has its target and no alternatives.
    const HeapAbsModel& m = ReadText("t\nCLASSBEGIN|C\nFCTBEGIN\nASSIGNBEGIN|x\nASSIGNEND\nFCTEND\nCLASSEND\nEND\n");
    const HeapInstruction& a = m.classes.at("C")->body.instrs.at(0);
    EXPECT_EQ(a.text1, "x");
    // The target must be present even without alternatives; a missing key and an empty list are
    // different results.
    ASSERT_EQ(a.assigns.count("x"), 1u);
    EXPECT_TRUE(a.assigns.at("x").empty());
}

TEST(HeapAbsReadTest, InstancesAndGlobals) {
    // Neither C nor D is defined in this text, yet no class check happens here: an unknown class
    // is reported by preparation. The second line for a replaces the whole instance, so the
    // bindings of p are gone along with class C.
    const HeapAbsModel& m = ReadText(
        "t\nSYSTEMBEGIN\nC|a|p|1|p|2\nC|b|\nD|a\nSYSTEMEND\nGLOBALVARBEGIN\nINT|g\nBOOL|g\nGLOBALVAREND\nEND\n");
    // The second declaration of a replaces the first in both tables; a later binding wins.
    EXPECT_EQ(m.instance_classes, (std::map<std::string, std::string>{{"a", "D"}, {"b", "C"}}));
    EXPECT_EQ(m.instances.at("a").class_name, "D");
    EXPECT_TRUE(m.instances.at("a").param_bindings.empty());
    EXPECT_TRUE(m.instances.at("b").param_bindings.empty());
    EXPECT_EQ(m.global_vars, (std::map<std::string, std::string>{{"g", "BOOL"}}));
    heapabs_reset();
    // Declares a directly, since the text above had its bindings replaced. The pairs p=1 and p=2
    // are taken from left to right, which leaves p bound to 2.
    heapabs_declare_instance("C", "a|p|1|p|2");
    EXPECT_EQ(heapabs_model().instances.at("a").param_bindings, (std::map<std::string, std::string>{{"p", "2"}}));
}

TEST(HeapAbsReadTest, LongLinesReadWhole) {
    // Lines beyond the engine's piece length (9999 characters) stay one line: the tail of a long
    // name or guard never becomes a record of its own.
    const std::string name(12000, 'v');
    // The 10500 blanks push the comparison past character 9999, so a reader working in pieces
    // would separate "x!=3" and its label from the start of the line.
    const std::string guard = std::string(10500, ' ') + "x!=3";
    const HeapAbsModel& m = ReadText("t\nGLOBALVARBEGIN\nINT|" + name + "\nGLOBALVAREND\nCLASSBEGIN|C\nFCTBEGIN\n"
                                     "JMPBEGIN\n" + guard + "|L\nJMPEND\nFCTEND\nCLASSEND\nEND\n");
    EXPECT_EQ(m.global_vars, (std::map<std::string, std::string>{{name, "INT"}}));
    ASSERT_EQ(m.classes.count("C"), 1u);
    const auto& in = m.classes.at("C")->body.instrs;
    ASSERT_EQ(in.size(), 1u);
    ASSERT_EQ(in[0].jumps.size(), 1u);
    EXPECT_EQ(in[0].jumps[0].label, "L");
    EXPECT_NE(in[0].jumps[0].guard, nullptr);
    EXPECT_TRUE(m.errors.empty());
}

TEST(HeapAbsReadTest, MissingFileAndSecondRun) {
    ReadText("t\nCLASSBEGIN|C\nCLASSEND\nEND\n");
    // No reset comes before this call on purpose: the class read just above must survive a file
    // that cannot be opened.
    heapabs_read_system("/nonexistent/heapabs_system.txt");
    EXPECT_EQ(heapabs_model().classes.size(), 1u);  // nothing read, nothing reported
    EXPECT_TRUE(heapabs_model().errors.empty());
    // A reset run reads the same class again without a double definition.
    const HeapAbsModel& m = ReadText("t\nCLASSBEGIN|C\nCLASSEND\nEND\n");
    EXPECT_EQ(m.classes.size(), 1u);
    EXPECT_TRUE(m.errors.empty());
    // current_class still points at the class after its CLASSEND. The class table owns the object,
    // so the pointer is valid only as long as that entry exists.
    EXPECT_EQ(m.current_class, m.classes.at("C").get());
}

TEST(HeapAbsReadTest, NotEqualIsOneOperator) {
    // "!=" between a name and a value, with and without blanks, in a jump guard, an assignment
    // alternative and a receive guard: never a name "x!" compared with "=".
    const HeapAbsModel& m = ReadText(
        "t\nCLASSBEGIN|C\nFCTBEGIN\nJMPBEGIN\nx!=3|L\nJMPEND\nASSIGNBEGIN|v\n(x != 3) and y!=x|1\nASSIGNEND\n"
        "RECEIVE|ch|x!=3|v\nFCTEND\nCLASSEND\nEND\n");
    const auto& in = m.classes.at("C")->body.instrs;
    ASSERT_EQ(in.size(), 3u);
    // Accepts only a NEQ node whose left side is the identifier x. If "!" were taken into the
    // name, the node would be an equality with "x!" on its left, and both checks would fail.
    const auto is_x_not_3 = [](const SmiExpr* e) {
        return e != nullptr && smi_expr_type_get(e) == SMI_EXPR_NEQ &&
               smi_expr_type_get(smi_expr_left_get(e)) == SMI_EXPR_IDENTIFIER &&
               std::string(smi_expr_str_get(smi_expr_left_get(e))) == "x";
    };
    ASSERT_EQ(in[0].jumps.size(), 1u);
    EXPECT_TRUE(is_x_not_3(in[0].jumps[0].guard.get()));
    const SmiExpr* both = in[1].assigns.at("v").at(0).expr.get();
    // The type calls below need a real expression, so a guard that did not parse has to stop the
    // test here.
    ASSERT_NE(both, nullptr);
    ASSERT_EQ(smi_expr_type_get(both), SMI_EXPR_AND);
    EXPECT_EQ(smi_expr_type_get(smi_expr_right_get(both)), SMI_EXPR_NEQ);
    // The parser keeps parentheses as nodes of their own, so they are stepped through before the
    // comparison inside can be checked.
    const SmiExpr* inner = smi_expr_left_get(both);
    while (smi_expr_type_get(inner) == SMI_EXPR_PARENTHESES) inner = smi_expr_left_get(inner);
    EXPECT_TRUE(is_x_not_3(inner));
    // The third form of guard is parsed only when the receive is built for an instance, here named
    // c.
    const HeapInstruction received = heapabs_make_receive(in[2], "c");
    EXPECT_TRUE(received.guard != nullptr && smi_expr_type_get(received.guard.get()) == SMI_EXPR_NEQ);
}

}  // namespace
