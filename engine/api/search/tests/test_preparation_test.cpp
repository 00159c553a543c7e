// The preparation: its results on a clean program, a link error and a missing program file; a work
// folder that cannot take anaerrors.txt; the uncalled variants.
#include "test_preparation.h"

#include "action_exports.h"
#include "search_fixture.h"

namespace {

// Runs the preparation on program texts written into the work folder and judges it by its result,
// the run state and the content of anaerrors.txt. SearchEngineTest gives each of these tests its
// own folders and an initialised engine, and UseProgram must name the program before a preparation
// reads it. The last two tests need no engine and call plain set functions directly.
class PreparationTest : public SearchEngineTest {};

TEST_F(PreparationTest, Results) {
    struct Case {
        const char* what;
        const char* program;  // null: no program file
        std::int32_t result;
        const char* message;  // in anaerrors.txt; null: the file is empty
    };
    // The 11 characters of OOVMSTARTED are replaced by a creation of the class Nowhere, a pop and
    // the marker itself, so the rest of the program stays as it was.
    const std::string unknownClass =
        std::string(kCounterProgram).replace(std::string(kCounterProgram).find("OOVMSTARTED"), 11,
                                             "OONEW|Nowhere\nOOPOP\nOOVMSTARTED");
    const Case cases[] = {
        {"a clean link", kCounterProgram, 1, nullptr},
        {"an unknown class", unknownClass.c_str(), 0, "Nowhere"},
        {"no program file: what it lacks shows at the link", nullptr, 0, "SETUPOOVM"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the program of the case before. ovsFile still names the path, so the null case
        // points at a file that does not exist.
        std::filesystem::remove(Path("p.ovs"));
        sarnol_options.ovsFile = Path("p.ovs");
        if (c.program != nullptr) UseProgram(c.program);
        // Old text must not survive: the clean case expects an empty file afterwards.
        Write(Path("anaerrors.txt"), "left over from before\n");
        // The preparation has to lower a raised stop flag, also when it fails.
        sarnol_run_state.stopFlag = 1;
        EXPECT_EQ(prepareTestGeneration(), c.result);
        EXPECT_EQ(sarnol_run_state.stopFlag.load(), 0);
        EXPECT_EQ(goal_hit_counter(), 0);
        ASSERT_TRUE(std::filesystem::exists(Path("anaerrors.txt")));
        const std::string errors = Read(Path("anaerrors.txt"));
        if (c.message == nullptr) {
            EXPECT_EQ(errors, "");
        } else {
            EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
        }
        // The two results run opposite ways: a preparation that gives 1 leaves a file for which
        // the check gives 0.
        EXPECT_EQ(check_analysis_errors(), c.result == 1 ? 0 : 1);
    }
}

// A message of the program reader names the line it read; one of the link does not.
TEST_F(PreparationTest, ReaderMessagesNameTheirLine) {
    std::string program = kCounterProgram;
    program.replace(program.find("OOGETSTATICI|cond"), 0, "OOFOO\n");  // line 8
    program.replace(program.find("OOVMSTARTED"), 0, "OONEW|Nowhere\nOOPOP\n");
    UseProgram(program);
    EXPECT_EQ(prepareTestGeneration(), 0);
    const std::string errors = Read(Path("anaerrors.txt"));
    const std::string place = " (line 8 of " + Path("p.ovs") + ")\n\n";
    EXPECT_NE(errors.find("Unknown command: OOFOO" + place + "In function: "), std::string::npos) << errors;
    // The search for a line number starts at the link's message, because the reader's message
    // before it does contain one.
    const std::size_t link = errors.find("Nowhere");
    ASSERT_NE(link, std::string::npos) << errors;
    EXPECT_EQ(errors.find(" (line ", link), std::string::npos) << errors;
}

TEST_F(PreparationTest, AnAnalysisErrorFileThatCannotBeWrittenFails) {
    UseProgram(kCounterProgram);
    engine_working_dir_set(root_ + "/missing");
    EXPECT_EQ(prepareTestGeneration(), 0);
    // With the folder back, the same program prepares well, so the failure came from the folder
    // and leaves no lasting state.
    engine_working_dir_set(dir_);
    EXPECT_EQ(prepareTestGeneration(), 1);
}

TEST_F(PreparationTest, AnalysisErrorFileSizes) {
    // The sizes are 0, 5 and 6 bytes: up to five bytes count as no error and the sixth makes it
    // one. A missing file counts as no error too.
    for (const auto& [text, result] : std::vector<std::pair<std::string, int>>{{"", 0}, {"abc\n\n", 0}, {"abcd\n\n", 1}}) {
        Write(Path("anaerrors.txt"), text);
        EXPECT_EQ(check_analysis_errors(), result) << text.size();
    }
    std::filesystem::remove(Path("anaerrors.txt"));
    EXPECT_EQ(check_analysis_errors(), 0);
}

TEST_F(PreparationTest, TheTwinWithoutInterfaceLoadsToo) {
    UseProgram(kCounterProgram);
    EXPECT_TRUE(prepare_program_without_interface());
    EXPECT_EQ(Read(Path("anaerrors.txt")), "");
    // An address of 0 or more shows that the static variable was really loaded, which an empty
    // error file alone would not prove.
    EXPECT_GE(OOVMSourceInfo::GetStaticAddress("cond"), 0);
}

TEST(UncalledVariants, CopyTextsToSet) {
    std::set<std::string> set = {"b"};
    copy_texts_to_set({"c", "a", "c"}, set);
    EXPECT_EQ(set, (std::set<std::string>{"a", "b", "c"}));
}

// The first name in set order decides: "top_idle" sorts before "z_active", so that case changes
// nothing. From "top_active" the prefix is "top", and each name in the sets containing
// "top_subState" is added with that part turned into "top_active". Only the part after the prefix
// changes, so "top_subState_a_subState_b" keeps its second "_subState". The match may lie inside a
// name, as in "xtop_subStateY".
TEST(UncalledVariants, CompleteStateNames) {
    const std::list<std::set<std::string>> sets = {
        {"top_subState_idle", "other_subState_x", "top_subState_a_subState_b"},
        {"xtop_subStateY"},
    };
    struct Case {
        const char* what;
        std::set<std::string> names;
        std::set<std::string> expected;
    };
    const Case cases[] = {
        {"empty: nothing", {}, {}},
        {"first name without _active: nothing", {"top_idle", "z_active"}, {"top_idle", "z_active"}},
        {"_subState rewritten after the prefix",
         {"top_active"},
         {"top_active", "top_active_idle", "top_active_a_subState_b", "xtop_activeY"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::set<std::string> names = c.names;
        complete_state_names(sets, names);
        EXPECT_EQ(names, c.expected);
    }
}

}  // namespace
