// The derivation of a missing interface description, the specific preparation (its stages, the
// order of the program texts it reads, the counts it leaves), the wait of a reset after a search,
// and the text-set utilities.
#include "env_drivers.h"

#include <functional>
#include <utility>
#include <vector>

#include "action_exports.h"
#include "env_program_analysis.h"
#include "search_exports.h"
#include "search_fixture.h"
#include "specific_preparation.h"
#include "test_preparation.h"
#include "text_set_utils.h"

namespace {

using I = OOVMInterpreter;
using S = OOVMSourceInfo;

// A library program that defines one function, so that a test sees that it was read.
std::string OneFunction(const std::string& name) {
    // The signature built here is what S::FindFunction is asked for later: a name of stdlibIdle is
    // found as OOVOID||stdlibIdle||OOVOID.
    return "//\nFCTBEGIN|NORM|STATIC|OOVOID||" + name + "||OOVOID\nOORET\nFCTEND\nEND\n";
}
// An empty class is enough for the marker tests, since a marker file counts only when its class
// has been read.
std::string OneClass(const std::string& name) { return "//\nCLASSBEGIN|" + name + "\nCLASSEND\nEND\n"; }

// Kept at namespace scope because the read hook is a plain function pointer and cannot capture a
// test's own variable. SetUp empties it, and tests that prepare several times empty it again
// before each round.
std::vector<std::string> reads;
void RecordRead(const std::string& path) { reads.push_back(path); }

class EnvDriversTest : public SearchEngineTest {
protected:
    void SetUp() override {
        SearchEngineTest::SetUp();
        install_ = root_ + "/install";
        // Each library program gets a function named after itself, such as osmainIdle, so a lookup
        // tells which of the files was really read.
        for (const char* name : {"osthreadmain", "osmain", "stdlib"}) {
            Write(install_ + "/" + name + ".ovs", OneFunction(std::string(name) + "Idle"));
        }
        UseProgram(kCounterProgram);
        // Only the option is set here. Each test decides whether the file exists, and that choice
        // selects between keeping a given interface and deriving one.
        sarnol_options.inputFile = Path("ProvidedInterface.QMX");
        reads.clear();
        specific_program_read_hook_set(RecordRead);
    }
    void TearDown() override {
        // The hook is state of the whole process, so it is taken out again, or later preparations
        // outside this fixture would go on recording.
        specific_program_read_hook_set(nullptr);
        SearchEngineTest::TearDown();
    }
    // The environment programs that nothing on this road writes.
    void WriteEnvironmentPrograms(const std::string& prefix) {
        // The prefix is joined without a separator: p.ovs gives p.ovsInterface.ovs, and src/ gives
        // src/Interface.ovs. Beta is read before Alpha on purpose, so that reading the class
        // programs in ascending order differs from the order in which the classes were read.
        Write(prefix + "Interface.ovs", OneClass("Beta"));
        Write(prefix + "Env.ovs", OneClass("Alpha"));
    }

    std::string install_;
};

TEST(TextSetUtils, ConjunctCollectors) {
    // Cut at "and", this gives "I1 >= 0 ", " not (I1 = 3) " and " B2 = 1". The blanks stay with
    // the parts, which is why the expected texts below hold blanks before and after the commas.
    const std::string goal = "I1 >= 0 and not (I1 = 3) and B2 = 1";
    struct Case {
        void (*collect)(std::string&, std::string);
        std::string conjunction;
        std::string expected;
    };
    const Case cases[] = {
        {collect_int_conjuncts, goal, ",I1 >= 0 "},
        {collect_plain_conjuncts, goal, ",I1 >= 0 , B2 = 1"},
        {collect_negated_conjuncts, goal, ",(I1 = 3) "},
        {collect_negated_multi_int_conjuncts, goal, ""},
        {collect_negated_multi_int_conjuncts, "not (I1 = I2) and not (I3 = 0)", ",(I1 = I2) "},
        // "not" without "(" adds nothing to the negated collectors, and is no plain conjunct.
        {collect_negated_conjuncts, "not I1 and B2 = 0", ""},
        {collect_plain_conjuncts, "not I1 and B2 = 0", ", B2 = 0"},
        {collect_int_conjuncts, "", ""},
    };
    for (const Case& c : cases) {
        // A filled out text shows that a collector empties it first, even when the conjunction is
        // empty and no part is ever taken.
        std::string out = "left over";
        c.collect(out, c.conjunction);
        EXPECT_EQ(out, c.expected) << c.conjunction;
    }
}

TEST(TextSetUtils, RemoversKeepTheOrderOfWhatIsLeft) {
    std::list<std::string> list = {"zeta", "alpha", "beta_x", "alpha", "gamma"};
    // Both copies of alpha must go, and delta, which the list does not hold, must do no harm.
    list_remove_members(list, {"alpha", "delta"});
    EXPECT_EQ(list, (std::list<std::string>{"zeta", "beta_x", "gamma"}));
    list_remove_containing(list, {"_x", "mm"});
    EXPECT_EQ(list, (std::list<std::string>{"zeta"}));

    std::set<std::string> set = {"a1", "b2", "c3", "d4"};
    // Here x must match a whole element, so it removes nothing.
    set_remove_members(set, {"b2", "x"});
    EXPECT_EQ(set, (std::set<std::string>{"a1", "c3", "d4"}));
    // Containment works in one direction: c3 contains 3 and goes, while a1 stays because it does
    // not contain the longer text 1x.
    set_remove_containing(set, {"3", "1x"});
    EXPECT_EQ(set, (std::set<std::string>{"a1", "d4"}));
}

TEST_F(EnvDriversTest, AnExistingInputFileIsNeverRewritten) {
    // The empty text matters as much as the filled one: the test is whether the file can be
    // opened, not whether it describes anything.
    for (const std::string text : {"", "CLASSBEGIN\nLamp\nevOn\nCLASSEND\nEND\n"}) {
        SCOPED_TRACE(text.size());
        Write(Path("ProvidedInterface.QMX"), text);
        // A loaded program and a started machine are put in place by hand, so that a reset would
        // leave visible traces: no Counter class, vmStarted back at 0 and time slept on the test's
        // clock.
        S::SOURCEFILEREADER(Path("p.ovs"));
        I::vmStarted = 1;
        const std::int64_t slept = clock_.slept_ms();
        EXPECT_TRUE(derive_missing_interface_file());
        EXPECT_EQ(Read(Path("ProvidedInterface.QMX")), text);
        // Nothing else happened: the program stays, no reset.
        EXPECT_NE(S::FindClass("Counter"), nullptr);
        EXPECT_EQ(I::vmStarted, 1);
        EXPECT_EQ(clock_.slept_ms(), slept);
        // Empties the program model by hand, since the call under test leaves it loaded and the
        // next round reads the same program again.
        S::Reset();
    }
}

TEST_F(EnvDriversTest, AMissingInputFileIsDerivedAndTheEngineLeftEmpty) {
    std::filesystem::copy_file(std::string(QMX_ENVGEN_DATA) + "/derive.ovs", Path("derive.ovs"));
    sarnol_options.ovsFile = Path("derive.ovs");
    I::vmStarted = 1;
    const std::int64_t slept = clock_.slept_ms();
    EXPECT_TRUE(derive_missing_interface_file());
    EXPECT_EQ(Read(Path("ProvidedInterface.QMX")),
              "CLASSBEGIN\nController\nevStart\nCLASSEND\nCLASSBEGIN\nLamp\nevStart\nevStop\nCLASSEND\nEND\n");
    // The writing switch must be off again, because it is meant to be on only around the
    // derivation call.
    EXPECT_EQ(env_derive_write_flag, 0);
    EXPECT_EQ(Read(Path("anaerrors.txt")), "");
    EXPECT_TRUE(S::Classes().empty());
    EXPECT_TRUE(errorcontainer_list().empty());
    EXPECT_EQ(I::vmStarted, 0);
    // The wait goes through the test's clock, so the reset shows as slept time. Only a lower bound
    // is checked.
    EXPECT_GE(clock_.slept_ms() - slept, kResetMinWaitMs);
}

TEST_F(EnvDriversTest, SpecificPreparationReadsItsProgramsInOrder) {
    // Marker files in the work folder, for two classes the environment programs define and for a
    // class no program has.
    for (const char* marker : {"Betaasg", "Alphaasg", "Gammaasg"}) Write(Path(marker), "");
    // Alpha and Beta have a marker, a class and a program text. Gamma has only the marker, so
    // Gamma.ovs must not appear among the reads.
    Write(Path("Alpha.ovs"), OneFunction("alphaHelper"));
    Write(Path("Beta.ovs"), OneFunction("betaHelper"));
    std::filesystem::create_directories(Path("src"));
    // The second name ends in a slash and so makes the two environment programs plain files inside
    // src, while the class programs still come from the work folder.
    for (const std::string& program : {Path("p.ovs"), Path("src/")}) {
        SCOPED_TRACE(program);
        sarnol_options.ovsFile = program;
        WriteEnvironmentPrograms(program);
        reads.clear();
        const bool written = prepare_specific_program();
        EXPECT_TRUE(written);
        // The last two entries come from the markers: Alphaasg loses its last three characters and
        // gains .ovs, which gives Alpha.ovs.
        const std::vector<std::string> expected = {
            install_ + "/omvex.ovs", install_ + "/osthreadmain.ovs", install_ + "/osmain.ovs", install_ + "/stdlib.ovs",
            program, program + "Interface.ovs", program + "Env.ovs", Path("Alpha.ovs"), Path("Beta.ovs"),
        };
        EXPECT_EQ(reads, expected);
        // Everything was read, not only announced.
        for (const char* f : {"osthreadmainIdle||OOVOID", "osmainIdle||OOVOID", "stdlibIdle||OOVOID",
                              "omvexIdle||OOVOID", "alphaHelper||OOVOID", "betaHelper||OOVOID"}) {
            EXPECT_NE(S::FindFunction(std::string("OOVOID||") + f), nullptr) << f;
        }
    }
    // The clean program linked and set up, and the relevance analysis ran over it.
    sarnol_options.ovsFile = Path("p.ovs");
    EXPECT_TRUE(prepare_specific_program());
    EXPECT_EQ(Read(Path("anaerrors.txt")), "");
    EXPECT_GT(S::GetStaticAddress("cond"), 0);
    const auto& summaries = env_relevance_tables().functionSummaries;
    // The analysis has to leave one summary for each linked function, library functions included,
    // not just for those of the program under test.
    EXPECT_EQ(summaries.size(), S::Functions().size());
    EXPECT_EQ(summaries.count(S::FindFunction("OOVOID||Counter::run||OOVOID")), 1u);
}

TEST_F(EnvDriversTest, SpecificPreparationStopsAtTheFirstStageThatLeavesErrors) {
    std::string broken = kCounterProgram;
    // Puts the creation of an object of an undefined class before the start instruction, which
    // itself is kept. The 11 is the length of OOVMSTARTED, the text being replaced.
    broken.replace(broken.find("OOVMSTARTED"), 11, "OONEW|Nowhere\nOOPOP\nOOVMSTARTED");
    const std::string brokenEnv = "//\nFCTBEGIN|NORM|STATIC|OOVOID||envStart||OOVOID\nOONEW|Nowhere\nOOPOP\nOORET\nFCTEND\nEND\n";
    struct Case {
        const char* what;
        std::string program;
        bool inputExists;
        std::string env;  // the Env.ovs fixture
        std::int32_t result;
        bool envCppWritten;
        bool programsRead;
    };
    // The flags show how far each case gets. With an input file present, the derivation does
    // nothing, so the broken program is first met by the environment stage, whose writer runs
    // despite link errors and leaves the .cpp files. Only an error in Env.ovs reaches the stage
    // that reads through the hook.
    const Case cases[] = {
        {"derivation: link error of a program without input file", broken, false, OneClass("Alpha"), 0, false, false},
        {"plain environment: link error", broken, true, OneClass("Alpha"), 0, true, false},
        {"specific load: link error in Env.ovs", kCounterProgram, true, brokenEnv, 0, true, true},
        {"clean, input file derived", kCounterProgram, false, OneClass("Alpha"), 1, true, true},
        {"clean, input file given", kCounterProgram, true, OneClass("Alpha"), 1, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseProgram(c.program);
        WriteEnvironmentPrograms(Path("p.ovs"));
        // Must follow WriteEnvironmentPrograms, which has just written the clean Env.ovs under
        // this same name.
        Write(Path("p.ovsEnv.ovs"), c.env);
        std::filesystem::remove(Path("ProvidedInterface.QMX"));
        if (c.inputExists) Write(Path("ProvidedInterface.QMX"), "END\n");
        for (const char* f : {"p.ovsEnv.cpp", "p.ovsInterface.cpp"}) std::filesystem::remove(Path(f));
        // Old messages must be deleted before the first stage. With an input file given, the
        // derivation writes no new anaerrors.txt, and these would be taken for its errors.
        Write(Path("anaerrors.txt"), "left over from before\n");
        // The state starts out opposite to what success leaves, so an early return shows as a goal
        // count of 0 and an empty goal text, while the stop flag must be cleared in every case.
        sarnol_run_state.testGoalCount = 0;
        sarnol_heuristic_goal.clear();
        sarnol_run_state.stopFlag = 1;
        reads.clear();

        EXPECT_EQ(prepareSpecificTestGeneration("cond = 3"), c.result);
        EXPECT_EQ(sarnol_run_state.stopFlag.load(), 0);
        EXPECT_EQ(std::filesystem::exists(Path("p.ovsEnv.cpp")), c.envCppWritten);
        EXPECT_EQ(std::filesystem::exists(Path("p.ovsInterface.cpp")), c.envCppWritten);
        EXPECT_EQ(!reads.empty(), c.programsRead);
        EXPECT_EQ(check_analysis_errors(), c.result == 1 ? 0 : 1) << Read(Path("anaerrors.txt"));
        // The result doubles as the expected count: 1 is stored only after the last stage, and a
        // failed preparation leaves the 0 set above.
        EXPECT_EQ(getNumTestGoals(), c.result);
        EXPECT_EQ(sarnol_heuristic_goal.str(), c.result == 1 ? "cond = 3" : "");
    }
}

TEST_F(EnvDriversTest, SpecificPreparationAfterASearchWhoseGoalsWereNeverWritten) {
    sarnol_options.goalsResultFile = Path("solved.txt");
    ASSERT_EQ(prepareTestGeneration(), 1);
    EXPECT_EQ(startSpecificBFSTestGeneration("cond = 2"), 1);
    ASSERT_EQ(getNumSolvedTestGoals(), 1);
    // Nobody calls writeGoalsResultFile: the first reset waits for the writer up to its bound, on
    // the test's clock, and the two later ones their minimum.
    WriteEnvironmentPrograms(Path("p.ovs"));
    // The difference from this reading is what counts, since the preparation and search above may
    // have slept on the same clock.
    const std::int64_t slept = clock_.slept_ms();
    EXPECT_EQ(prepareSpecificTestGeneration("cond = 4"), 1);
    EXPECT_GE(clock_.slept_ms() - slept, kResetMaxWaitMs + 2 * kResetMinWaitMs);
    // The upper bound leaves room for one more minimum wait than the lower one.
    EXPECT_LE(clock_.slept_ms() - slept, kResetMaxWaitMs + 3 * kResetMinWaitMs);
    EXPECT_EQ(getNumSolvedTestGoals(), 1) << "the specific preparation keeps the solved-goal count";
    EXPECT_EQ(getNumTestGoals(), 1);
}

TEST_F(EnvDriversTest, SpecificStartsSolveTheGoalAndWriteTheirResultFiles) {
    sarnol_options.resultFile = Path("TestVectors.QMX");
    WriteEnvironmentPrograms(Path("p.ovs"));
    ASSERT_EQ(prepareSpecificTestGeneration("cond = 4"), 1);
    // What follows the goal in the result file: the path file and the test file, both numbered 0,
    // then the end mark.
    const std::string solved = "\n" + Path("G_0.txt") + "\n" + Path("T_0.txt") + "\nEND\n";
    struct Start {
        const char* what;
        std::function<std::int32_t()> start;
        const char* goal;
    };
    // The goal in these files differs from the prepared cond = 4, so the second start shows that
    // it takes its goal from them.
    Write(Path("goals.txt"), "cond = 6\nEND\n");
    Write(Path("hgoal.txt"), "cond = 6\n");
    sarnol_options.goalsFile = Path("goals.txt");
    sarnol_options.hGoalFile = Path("hgoal.txt");
    const Start starts[] = {
        {"breadth first on the given goal", [] { return startSpecificBFSTestGeneration("cond = 4"); }, "cond = 4"},
        {"heuristic on the goals file's goals", [] { return startSpecificTestGeneration(); }, "cond = 6"},
    };
    for (const Start& s : starts) {
        SCOPED_TRACE(s.what);
        // Without this, files left by the first start would satisfy the checks of the second.
        for (const char* f : {"TestVectors.QMX", "G_0.txt", "T_0.txt", "p.ovs.rss"}) std::filesystem::remove(Path(f));
        EXPECT_EQ(s.start(), 1);
        EXPECT_EQ(Read(Path("TestVectors.QMX")), s.goal + solved);
        // Steps of the counter's thread up to the goal (the initial state is no goal).
        const std::string path = Read(Path("G_0.txt"));
        EXPECT_TRUE(path.starts_with("0|") && path.ends_with("\nEND\n")) << path;
        EXPECT_TRUE(std::filesystem::exists(Path("T_0.txt")));
        EXPECT_TRUE(std::filesystem::exists(Path("p.ovs.rss")));
    }
    // One goal for each start: the count adds up over both searches.
    EXPECT_EQ(getNumSolvedTestGoals(), 2);
    EXPECT_EQ(sarnol_heuristic_goal.str(), "cond = 6") << "the search's heuristic goal replaces the prepared one";
}

}  // namespace
