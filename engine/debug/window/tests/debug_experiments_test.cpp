// The debugger's searches and experiments, on the bundled door sample's model.
#include "debugger_fixture.h"
#include "heapabs_run.h"

namespace debugger_test {
namespace {

// Drives the debugger window's search and experiment buttons on a copy of a door model and checks
// what they leave behind: files, opened documents, folders and machine memory. The tests type into
// the fields, click, then compare. A read hook appends the path of each program text read to one
// static list, so a test can check both which programs were read and in what order. That list
// outlives a test, so the fixture empties it during set-up.
std::vector<std::string>& programs_read() {
    static std::vector<std::string> paths;
    return paths;
}

class Experiments : public Debugger {
protected:
    void SetUp() override {
        Debugger::SetUp();
        programs_read().clear();
        // The lambda captures nothing and reaches the list through programs_read(), so the hook
        // holds no reference to a fixture object.
        debug_read_hook_set([](const std::string& path) { programs_read().push_back(path); });
        std::filesystem::create_directory(Path("model"));
        std::filesystem::copy_file(std::string(QMX_SAMPLE_DIR) + "/door_model.ovs", Path("model/door"));
    }
    // The seven program texts of a search set-up of the program path P.
    static std::vector<std::string> SevenTexts(const std::string& P) {
        // Order matters, because the tests compare whole vectors: the four engine texts come
        // first, then the three built on P. P has no extension, so "model/door" gives
        // "model/doorInterface.ovs" and "model/doorEnv.ovs".
        return {omvex_ovs_path(), osthreadmain_ovs_path(), osmain_ovs_path(), stdlib_ovs_path(),
                P,                P + "Interface.ovs",      P + "Env.ovs"};
    }
};

TEST_F(Experiments, SimSearchWritesTheMissingInterfaceFileFirstThenSearches) {
    const std::string P = Path("model/door");
    // The count is compared with this starting value, not with zero, since searches run earlier in
    // the same process may already have raised it.
    const int searches = debug_last_search().count;
    Type(ids::kFileField, P);
    Type(ids::kGoalField, "cond = 3");
    Type(ids::kDepthField, "4");
    Click(ids::kSimSearch);
    EXPECT_EQ(dlg().debugFolder, Path("model"));
    EXPECT_EQ(engine_working_dir(), Path("model"));
    EXPECT_NE(ReadFile(P + ".itf").find("DoorCtrl"), std::string::npos);
    EXPECT_EQ(recorder_.documents, std::vector<std::string>{P + ".itf"});
    // The first click ends once the interface file is written and opened: no program is read and
    // no search is counted.
    EXPECT_TRUE(programs_read().empty());
    EXPECT_EQ(debug_last_search().count, searches);

    Click(ids::kSimSearch);
    // The list was still empty after the first click, so these seven reads all belong to the
    // second.
    EXPECT_EQ(programs_read(), SevenTexts(P));
    EXPECT_TRUE(std::filesystem::exists(P + "Env.ovs"));
    EXPECT_TRUE(std::filesystem::exists(Path("model/anaerrors.txt")));
    const DebugSearchCall& search = debug_last_search();
    EXPECT_EQ(search.count, searches + 1);
    EXPECT_EQ(search.depthLimit, 4);
    EXPECT_EQ(search.slots, OOVMDebugDlg::kSearchSlots);
    EXPECT_EQ(search.goals, 1u);
    EXPECT_EQ(search.firstGoal, "cond = 3");
    EXPECT_NE(ReadFile(P + ".rss").find("PROFILING INFO"), std::string::npos);
    EXPECT_EQ(recorder_.documents, (std::vector<std::string>{P + ".itf", P + ".rss"}));
}

TEST_F(Experiments, CovSearchKeepsTheFoldersAndSearchesWithoutAGoal) {
    // With the program copied beside the model folder, the bare name "door" resolves in the
    // current debug folder, and neither folder has to move.
    WriteFile(Path("door"), ReadFile(Path("model/door")));
    const std::string P = Path("door");
    Type(ids::kFileField, "door");
    Click(ids::kCovSearch);  // writes door.itf
    ASSERT_TRUE(std::filesystem::exists(P + ".itf"));
    struct Case {
        const char* depth;
        std::int32_t limit;
    };
    // The depth is taken from the leading digits: "2x" gives 2, while "abc" and an empty field
    // give 0.
    for (const Case c : {Case{"3", 3}, Case{"abc", 0}, Case{"", 0}, Case{"2x", 2}}) {
        SCOPED_TRACE(c.depth);
        Type(ids::kDepthField, c.depth);
        // A goal is typed on purpose, so that the zero goals below show the field being ignored
        // rather than being empty.
        Type(ids::kGoalField, "cond = 3");
        Click(ids::kCovSearch);
        EXPECT_EQ(debug_last_search().depthLimit, c.limit);
        EXPECT_EQ(debug_last_search().goals, 0u);
        EXPECT_EQ(dlg().debugFolder, dir_);
        EXPECT_EQ(engine_working_dir(), dir_);
        EXPECT_EQ(recorder_.documents.back(), P + ".rss");
    }
    // Without a working folder the set-up works in the debug folder.
    engine_working_dir_set("");
    Click(ids::kCovSearch);
    EXPECT_EQ(engine_working_dir(), dir_);
}

TEST_F(Experiments, LtlSearchReadsTheClassProgramsOfTheMarkerFiles) {
    const std::string P = Path("model/door");
    // A marker is named after its class plus "asg", and its content may be empty: DoorCtrlasg
    // leads to DoorCtrl.ovs.
    WriteFile(Path("model/DoorCtrlasg"), "");
    WriteFile(Path("model/DoorCtrl.ovs"), "//\nEND\n");
    WriteFile(Path("model/Unknownasg"), "");  // no class of that name
    const int searches = debug_last_search().count;
    Type(ids::kFileField, P);
    Click(ids::kLtlSearch);
    // The class program is read after the seven texts. Unknownasg adds no entry, or the vectors
    // would differ in length.
    std::vector<std::string> expected = SevenTexts(P);
    expected.push_back(Path("model/DoorCtrl.ovs"));
    EXPECT_EQ(programs_read(), expected);
    EXPECT_NE(ReadFile(P + ".rss").find("PROFILING INFO"), std::string::npos);
    EXPECT_TRUE(recorder_.documents.empty());
    // The report is written, yet this search does not raise the count that Sim Search raises.
    EXPECT_EQ(debug_last_search().count, searches);
}

TEST_F(Experiments, BreakWritesTheStatisticsIntoTheWorkingFolder) {
    Click(ids::kBreak);
    EXPECT_NE(ReadFile(Path("table1.txt")).find("PROFILING INFO"), std::string::npos);
}

TEST_F(Experiments, PatchWritesOneWordInsideMemory) {
    LoadProgram(kCounterProgram);
    Click(ids::kStart);
    struct Case {
        const char* text;
        std::int32_t address;  // -1: nothing is written
        std::int32_t value;
    };
    // A missing value counts as 0 and a third number is ignored. A negative address, one past the
    // end of memory and one too large for 32 bits all leave memory unchanged.
    const Case cases[] = {
        {"100 7", 100, 7}, {"101", 101, 0}, {"102 -5 9", 102, -5},
        {"-1 5", -1, 0},   {"2000000 5", -1, 0}, {"99999999999 5", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // The snapshot is taken anew for each case because earlier patches stay in memory.
        // Comparing all of it also catches a write to a neighbouring word.
        std::vector<std::int32_t> expected(I::memory, I::memory + I::memorySize);
        if (c.address >= 0) expected[static_cast<std::size_t>(c.address)] = c.value;
        const std::string views = dlg().describe();
        Type(ids::kPatchField, c.text);
        Click(ids::kPatch);
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), I::memory));
        EXPECT_EQ(dlg().patch->text(), "");
        // The views wait for the next refresh.
        EXPECT_EQ(dlg().describe(), views);
    }
}

TEST_F(Experiments, PatchMakesTheWordConcrete) {
    LoadProgram(kCounterProgram);
    Click(ids::kStart);
    SmiExpr* symbolic = I::NewSymbolicInt(0, 9);
    ASSERT_NE(symbolic, nullptr);
    // A word is symbolic while its flags entry is set, so a patch has to clear the entry as well
    // as store the number.
    I::flags[100] = symbolic;
    Type(ids::kPatchField, "100 7");
    Click(ids::kPatch);
    EXPECT_EQ(I::memory[100], 7);
    EXPECT_EQ(I::flags[100], nullptr);
}

// A File field that begins with "-" never reaches the document viewer as an option.
TEST_F(Experiments, AProgramPathBeginningWithADashOpensAsAPath) {
    const std::filesystem::path cwd = std::filesystem::current_path();
    std::filesystem::current_path(dir_);
    std::filesystem::create_directory("-model");
    std::filesystem::copy_file("model/door", "-model/door");
    Type(ids::kFileField, "-model/door");
    Click(ids::kSimSearch);  // writes the interface file and opens it
    // The process-wide folder is restored before the first ASSERT, which returns from the test on
    // failure and would leave later tests in the wrong folder.
    std::filesystem::current_path(cwd);
    ASSERT_EQ(recorder_.documents.size(), 1u);
    EXPECT_EQ(recorder_.documents[0], "./-model/door.itf");
    EXPECT_TRUE(std::filesystem::exists(Path("-model/door.itf")));
}

TEST_F(Experiments, ApLoadRunsTheHeapAbstractionOnTheProgramPath) {
    const std::string system = Path("model/system.txt");
    // The system is copied into the model folder because the result, abssp.txt, is written beside
    // it.
    std::filesystem::copy_file(std::string(QMX_HEAPABS_DATA) + "/program_system.txt", system);
    Type(ids::kFileField, system);
    Click(ids::kApLoad);
    EXPECT_EQ(engine_working_dir(), Path("model"));
    EXPECT_EQ(ReadFile(Path("model/abssp.txt")), ReadFile(std::string(QMX_HEAPABS_DATA) + "/program_abssp.txt"));
    EXPECT_GT(heapabs_explore_results().states, 0);
}

TEST_F(Experiments, GenHeuLoadLtlPAndHeuSearchChangeNoMachine) {
    LoadProgram(kCounterProgram);
    const std::string views = dlg().describe();
    const std::vector<std::int32_t> memory(I::memory, I::memory + I::memorySize);
    // No file of this name is created here; the folder part of the path alone moves the debug and
    // working folders.
    Type(ids::kFileField, Path("model/prog"));
    Type(ids::kGenHeuField, std::string(60, 'h'));
    // The field keeps 49 of the 60 characters typed.
    EXPECT_EQ(dlg().genHeu->text().size(), 49u);
    for (const int button : {ids::kGenHeu, ids::kLoadLtlP, ids::kHeuSearch}) Click(button);
    EXPECT_EQ(dlg().debugFolder, Path("model"));
    EXPECT_EQ(engine_working_dir(), Path("model"));
    EXPECT_TRUE(std::equal(memory.begin(), memory.end(), I::memory));
    EXPECT_TRUE(programs_read().empty());
    EXPECT_TRUE(recorder_.documents.empty());
    // Only the File and Gen Heu fields changed.
    Type(ids::kFileField, Path("prog.ovs"));
    dlg().genHeu->set_text("");
    // Both fields have been put back, so a difference in any other part of the description would
    // fail here.
    EXPECT_EQ(dlg().describe(), views);
}

}  // namespace
}  // namespace debugger_test
