// The side reports of a replayed error goal (.cse, .cst) and the two developer reports, on a
// loaded program whose instructions carry source lines.
#include "side_reports.h"
#include "store_ops.h"

#include <cstring>

#include "machine_layout.h"
#include "program_setup.h"
#include "search_fixture.h"
#include "test_preparation.h"

namespace {

using I = OOVMInterpreter;
using S = OOVMSourceInfo;

// Each OOSOURCELINE gives the OONOP after it a source text, so the two texts can be found again by
// pc. The functions first and second carry no source line; the call stack test looks them up by
// their full signature.
const char kLinesProgram[] =
    "//\n"
    "FCTBEGIN|NORM|STATIC|OOVOID||first||OOVOID\nOORET\nFCTEND\n"
    "FCTBEGIN|NORM|STATIC|OOVOID||second||OOVOID\nOORET\nFCTEND\n"
    "FCTBEGIN|NORM|STATIC|OOVOID||SETUPOOVM#\";;SETUPOOVM\".\"void\"#||OOVOID\n"
    "OOSOURCELINE|int a = input();\nOONOP\nOOSOURCELINE|int b = input();\nOONOP\n"
    "OOVMSTARTED\nOORET\nFCTEND\nEND\n";

class SideReportsTest : public SearchEngineTest {
protected:
    void SetUp() override {
        SearchEngineTest::SetUp();
        UseProgram(kLinesProgram);
        ASSERT_EQ(prepare_test_generation(), 1) << Read(Path("anaerrors.txt"));
        pcA_ = PcOfLine("int a = input();");
        pcB_ = PcOfLine("int b = input();");
        ASSERT_GE(pcA_, 0);
        ASSERT_GE(pcB_, 0);
        // Two variables made at the two lines, as a trace run's inputs are.
        I::symbolCreationPcs.clear();
        // The creation entry takes the current pc, so pc is set before each variable is made; the
        // .cse test depends on these two entries.
        I::pc = pcA_;
        a_ = I::NewSymbolicInt(-5, 5);
        I::pc = pcB_;
        b_ = I::NewSymbolicInt(-6, 6);  // other bounds: another variable
        ASSERT_NE(a_, nullptr);
        ASSERT_NE(b_, nullptr);
    }
    // errorConstraint may still point into made_, so it is dropped first. The made_ nodes share
    // children, as in I1 + I1, and are freed singly; a recursive free would release a_ twice. The
    // symbolicDisplay entries are copies and are freed as whole trees.
    void TearDown() override {
        I::errorConstraint = nullptr;
        for (SmiExpr* e : made_) I::FreeNode(e);
        for (auto& [pc, e] : I::symbolicDisplay) smi_expr_free(e);
        I::symbolicDisplay.clear();
        side_report_switches = SideReportSwitches{};
        SearchEngineTest::TearDown();
    }
    // Gives the lowest pc with exactly this source line, or -1, which SetUp turns into a failure.
    static std::int32_t PcOfLine(const std::string& text) {
        for (std::int32_t pc = 0; pc < S::ProgramLength; ++pc) {
            if (text == source_line_of_pc(pc)) return pc;
        }
        return -1;
    }
    // A node over shared children, freed alone afterwards.
    SmiExpr* Node(int type, SmiExpr* left, SmiExpr* right) {
        SmiExpr* e = smi_expr_new_binary(type, left, right);
        made_.push_back(e);
        return e;
    }
    SmiExpr* Constant(std::int32_t v) {
        SmiExpr* e = smi_expr_new_node(SMI_EXPR_INTEGER);
        smi_expr_val_set(e, v);
        made_.push_back(e);
        return e;
    }

    std::int32_t pcA_ = -1;
    std::int32_t pcB_ = -1;
    SmiExpr* a_ = nullptr;
    SmiExpr* b_ = nullptr;
    std::vector<SmiExpr*> made_;
};

TEST_F(SideReportsTest, ConstraintSourcesFollowTheIdentifiersLeftToRight) {
    ASSERT_STRNE(smi_expr_name_get_NC(a_), smi_expr_name_get_NC(b_));
    I::memory[OOVMERRORPOS] = OOVMSYMCONSTRAINTERROR;
    const std::string trace = Path("T_CS_0.txt");
    struct Case {
        const char* what;
        SmiExpr* constraint;
        const char* cse;
    };
    // Built by hand, so symbolCreationPcs has no entry for I9. It is not in made_, so the test
    // frees it itself; the EQU node over it is freed later without touching its children.
    SmiExpr* ghost = smi_expr_new_node(SMI_EXPR_IDENTIFIER);
    smi_expr_str_set(ghost, strdup("I9"));
    const Case cases[] = {
        {"I1 + I1 > I2: I1's line twice, then I2's",
         Node(SMI_EXPR_GRE, Node(SMI_EXPR_ADD, a_, a_), b_), "int a = input();\nint a = input();\nint b = input();\n"},
        {"constants write nothing", Node(SMI_EXPR_LES, Constant(3), Node(SMI_EXPR_MUL, b_, Constant(2))),
         "int b = input();\n"},
        {"a name without creation entry writes nothing", Node(SMI_EXPR_EQU, ghost, Constant(1)), ""},
        {"no violated constraint: an empty file", nullptr, ""},
    };
    // All cases write the same file, so the exact match also shows that .cse is rewritten: the
    // second case expects one line where the first left three.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        I::errorConstraint = c.constraint;
        WriteCse(trace);
        EXPECT_EQ(Read(trace + ".cse"), c.cse);
    }
    // Another error code writes no .cse at all.
    I::memory[OOVMERRORPOS] = OOVMDEADLOCKERROR;
    // This constraint gave three lines above, so the missing file comes from the error code and
    // not from a lack of names.
    I::errorConstraint = cases[0].constraint;
    WriteCse(Path("T_DL_1.txt"));
    EXPECT_FALSE(std::filesystem::exists(Path("T_DL_1.txt.cse")));
    I::memory[OOVMERRORPOS] = 0;
    I::errorConstraint = nullptr;
    smi_expr_free(ghost);
}

TEST_F(SideReportsTest, TheCreationMapStartsEmptyWithEveryTraceRun) {
    EXPECT_EQ(I::symbolCreationPcs.size(), 2u);
    StoreOps::StartTraceRun();
    EXPECT_TRUE(I::symbolCreationPcs.empty());
    // A search records nothing.
    I::searching = 1;
    // The map is empty at this point, so a single entry made during a search would show.
    I::NewSymbolicInt(-6, 6);
    I::searching = 0;
    EXPECT_TRUE(I::symbolCreationPcs.empty());
}

TEST_F(SideReportsTest, CallStacksAreAppendedOldestFirst) {
    I::currentThread = 0;
    ASSERT_FALSE(I::callRecordStacks.empty());
    I::callRecordStacks[0].clear();
    for (const char* signature : {"OOVOID||first||OOVOID", "OOVOID||second||OOVOID"}) {
        CallRecord r;
        r.function = S::FindFunction(signature);
        ASSERT_NE(r.function, nullptr) << signature;
        I::callRecordStacks[0].push_back(r);
    }
    const std::string trace = Path("T_DL_0.txt");
    WriteCst(trace);
    // The second call doubles the content to four lines, whereas .cse starts afresh.
    WriteCst(trace);
    const std::string stack = "OOVOID||first||OOVOID\nOOVOID||second||OOVOID\n";
    EXPECT_EQ(Read(trace + ".cst"), stack + stack);
    I::callRecordStacks[0].clear();
    WriteCst(Path("missing/T.txt"));  // a file that cannot be opened is skipped
}

TEST_F(SideReportsTest, DeveloperReportsOfTheExpressionCacheAndTheSymbolicDisplay) {
    I::SMICache.Clear();
    I::SMICache.PutText("I1 > 3", 1);
    I::SMICache.PutText("I2 < 0", 0);
    std::string keys;
    // The expected order is taken from the cache's own ForEach, so the test assumes none. The size
    // check below guards against a lost key: 7 + 7 = 14 characters.
    I::SMICache.ForEach([&](std::string_view key, std::intptr_t) { keys += std::string(key) + "\n"; });
    WriteSmiExprCache();
    EXPECT_EQ(Read(Path("smiexpcache.txt")), keys);
    EXPECT_EQ(keys.size(), std::string("I1 > 3\nI2 < 0\n").size());
    I::SMICache.Clear();

    // Copies, because TearDown frees every display entry as a tree.
    I::symbolicDisplay[pcB_] = smi_expr_copy(b_);
    I::symbolicDisplay[pcA_] = smi_expr_copy(a_);
    WriteSymDis();
    const std::string lines[2] = {"int a = input();\n" + std::string(smi_expr_name_get_NC(a_)) + "\n",
                                  "int b = input();\n" + std::string(smi_expr_name_get_NC(b_)) + "\n"};
    // The report goes by ascending pc, not by insertion, which put pcB_ first.
    EXPECT_EQ(Read(Path("symdis.txt")), pcA_ < pcB_ ? lines[0] + lines[1] : lines[1] + lines[0]);
}

}  // namespace
