// The concrete handlers on a program read, linked and set up from program text: the set-up code
// creates an object, runs its constructor, calls a virtual function through a base reference and
// stores the answers in statics, all through the tables that the link computed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "OOVMSourceInfo.h"
#include "exec_ops.h"
#include "handler_hooks.h"
#include "engine_errors.h"
#include "machine_layout.h"
#include "machine_setup.h"
#include "machine_state.h"

namespace {

const char kProgram[] =
    "//\n"
    "CLASSBEGIN|A\nVAR|NORM|MEMBER|x|OOINT\nFCT|NORM|VIRT|OOINT||f||OOVOID\nCLASSEND\n"
    "CLASSBEGIN|B\nSCLASS|A\nVAR|NORM|MEMBER|y|OOINT\nCONS|NORM|MEMBER|OOVOID||B||OOVOID\n"
    "FCT|NORM|VIRT|OOINT||f||OOVOID\nCLASSEND\n"
    "VAR|NORM|STATIC|result|OOINT\nVAR|NORM|STATIC|count|OOINT\nVAR|NORM|STATIC|sum|OOINT\n"
    "FCTBEGIN|NORM|MEMBER|OOVOID||B::B||OOVOID\nOOCONSTI|7\nOOLOADI|this_0\nOOPUTI|B|y\nOORET\nFCTEND\n"
    "FCTBEGIN|NORM|VIRT|OOINT||A::f||OOVOID\nOOLOADI|this_0\nOOGETI|A|x\nOORETI\nFCTEND\n"
    "FCTBEGIN|NORM|VIRT|OOINT||B::f||OOVOID\nOOLOADI|this_0\nOOGETI|B|y\nOORETI\nFCTEND\n"
    "FCTBEGIN|NORM|STATIC|OOINT||add||OOINT||OOINT\nOOLOADI|a_0\nOOLOADI|b_1\nOOADDI\nOORETI\nFCTEND\n"
    "FCTBEGIN|NORM|STATIC|OOVOID||SETUPOOVM#\";;SETUPOOVM\".\"void\"#||OOVOID\n"
    "OOLOCAL|OOREF|B\n"
    "OONEW|B\nOOSTOREI|b_0\n"
    "OOLOADI|b_0\nOOCALLNONVIRTUAL|B|OOVOID||B||OOVOID\n"
    "OOLOADI|b_0\nOOCASTREF|A\nOOCALLVIRTUAL|A|OOINT||f||OOVOID\nOOPUTSTATICI|result\n"
    "OOLOADI|b_0\nOONUMOBJS\nOOPUTSTATICI|count\n"
    "OOCONSTI|40\nOOCONSTI|2\nOOCALLSTATIC|OOINT||add||OOINT||OOINT\nOOPUTSTATICI|sum\n"
    "OONEWSYMBOLIC|B\nOOSTOREI|b_0\n"
    "OOVMSTARTED\nOORET\nFCTEND\n"
    "END\n";

// Sets the machine up and links kProgram in a fresh working folder (its name into dir).
void LoadProgram(std::string& dir) {
    char pattern[] = "/tmp/qmx_handlers_XXXXXX";
    dir = mkdtemp(pattern);
    engine_working_dir_set(dir);
    engine_install_dir_set(QMX_INSTALL_DATA);
    ASSERT_TRUE(machine_init());
    const std::string path = dir + "/p.ovs";
    std::ofstream(path, std::ios::binary) << kProgram;
    std::string errors;
    const bool loaded = load_program({path});
    if (!loaded) {
        std::ifstream in(dir + "/anaerrors.txt");
        errors.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_TRUE(loaded) << errors;
}

TEST(HandlersProgramTest, SetUpCodeOfALinkedProgram) {
    std::string dir;
    ASSERT_NO_FATAL_FAILURE(LoadProgram(dir));
    static SmiExpr* variable = smi_expr_new_node(SMI_EXPR_INTEGER);
    symbolic_halves.newObjectVariable = [](std::int32_t, std::int32_t kind) { return kind == 1 ? variable : nullptr; };
    ExecOps::Start();
    using I = OOVMInterpreter;
    using S = OOVMSourceInfo;
    EXPECT_EQ(I::memory[OOVMERRORPOS], 0);
    EXPECT_EQ(I::vmStarted, 1);
    EXPECT_EQ(I::memory[S::GetStaticAddress("result")], 7) << "B::f through the A reference";
    EXPECT_EQ(I::memory[S::GetStaticAddress("count")], 1) << "the constructor registered the object";
    EXPECT_EQ(I::memory[S::GetStaticAddress("sum")], 42);
    // The symbolic object: its size in the header, its class words, and variables for its two
    // integer members (made by the symbolic half, which this test stands in for).
    const std::int32_t b = I::memory[I::fp];
    const std::int32_t size = S::TypeSize[static_cast<std::size_t>(S::GetTypeIndex("B"))];
    EXPECT_EQ(I::memory[b - 1], size);
    EXPECT_NE(I::memory[b], 0);
    std::int32_t symbolic = 0;
    for (std::int32_t j = 0; j < size; ++j) symbolic += I::flags[b + j] != nullptr ? 1 : 0;
    EXPECT_EQ(symbolic, 2);
    for (std::int32_t j = 0; j < size; ++j) I::flags[b + j] = nullptr;
    symbolic_halves = SymbolicHalves{};
    smi_expr_free(variable);
    reset_program();
    engine_working_dir_set("");
    std::filesystem::remove_all(dir);
}

// With no variable left for its second integer member, OONEWSYMBOLIC raises the
// symbolic-constraint error instead of leaving that member concrete; the object made so far stays.
TEST(HandlersProgramTest, ASymbolicObjectWithoutVariablesIsAnError) {
    std::string dir;
    ASSERT_NO_FATAL_FAILURE(LoadProgram(dir));
    static SmiExpr* variable = smi_expr_new_node(SMI_EXPR_INTEGER);
    static int made = 0;
    made = 0;
    symbolic_halves.newObjectVariable = [](std::int32_t, std::int32_t) { return made++ == 0 ? variable : nullptr; };
    using I = OOVMInterpreter;
    using S = OOVMSourceInfo;
    const std::int32_t heapTop = I::heapTop;
    I::vmStarted = 0;  // another test may have run the start-up before
    ExecOps::Start();
    EXPECT_EQ(I::memory[OOVMERRORPOS], OOVMSYMCONSTRAINTERROR);
    EXPECT_EQ(I::vmStarted, 0);
    EXPECT_EQ(I::program[I::pc].opcode, OONEWSYMBOLIC);
    EXPECT_EQ(made, 2);
    EXPECT_GT(I::heapTop, heapTop) << "the object stays allocated";
    const std::int32_t size = S::TypeSize[static_cast<std::size_t>(S::GetTypeIndex("B"))];
    std::int32_t symbolic = 0;
    for (std::int32_t a = heapTop; a < I::heapTop; ++a) {
        if (I::flags[a] != nullptr) ++symbolic;
        I::flags[a] = nullptr;
    }
    EXPECT_EQ(symbolic, 1);
    EXPECT_GT(size, 2);
    I::memory[OOVMERRORPOS] = 0;
    symbolic_halves = SymbolicHalves{};
    smi_expr_free(variable);
    reset_program();
    engine_working_dir_set("");
    std::filesystem::remove_all(dir);
}

}  // namespace
