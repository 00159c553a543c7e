// Trace minimisation on result files and trace files written by the tests, and the start-position
// reader on a program of a few instructions.
#include "trace_minimisation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <random>

#include "action_exports.h"
#include "machine_state.h"
#include "oovm_opcodes.h"
#include "sarnol_options.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;
using I = OOVMInterpreter;

// The options are global, so they are reset on both sides of a test: no switch or file name leaks
// in or out.
class TraceFilesTest : public ::testing::Test {
protected:
    void SetUp() override { sarnol_options_reset(); }
    void TearDown() override { sarnol_options_reset(); }
    std::string Path(const std::string& name) const { return dir_ + "/" + name; }
    // The temporary stream closes at the end of the statement, so the text is in the file before
    // the code under test opens it.
    static void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    // A missing file reads as empty text; tests that need a file to be absent ask the file system
    // instead.
    static std::string Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    TempFolder folder_{"trace_min"};
    // Initialised from folder_, so it must stay declared after it.
    const std::string dir_ = folder_.path();
};

// A record of a result file: not solved, solved with a trace file of this text, or solved with a
// trace file that does not exist.
struct Rec {
    std::string goal;
    // A kMissing record still names its goal and trace files in the result file, just as kTrace
    // does; only the trace file itself is not written.
    enum Kind { kNotSolved, kTrace, kMissing } kind = kTrace;
    std::string trace;  // the trace file's whole text
};
Rec NS(std::string goal) { return {std::move(goal), Rec::kNotSolved, ""}; }
Rec T(std::string goal, std::string text) { return {std::move(goal), Rec::kTrace, std::move(text)}; }
Rec Missing(std::string goal) { return {std::move(goal), Rec::kMissing, ""}; }

class TraceMinimisation : public TraceFilesTest {
protected:
    // Writes the records (record k's files G_k.txt and T_k.txt), runs the minimisation and returns
    // the ".min" file.
    std::string Minimise(const std::vector<Rec>& records, bool prefixes, bool duplicates) {
        // A record takes three lines: the goal, its goal file and its trace file. An unsolved one
        // fills the last two with NOT SOLVED, so the line count per record stays the same.
        std::string result;
        for (std::size_t k = 0; k < records.size(); ++k) {
            result += records[k].goal + "\n";
            if (records[k].kind == Rec::kNotSolved) {
                result += "NOT SOLVED\nNOT SOLVED\n";
                continue;
            }
            result += GoalFile(k) + "\n" + TraceFile(k) + "\n";
            if (records[k].kind == Rec::kTrace) Write(TraceFile(k), records[k].trace);
        }
        Write(Path("result.txt"), result + "END\n");
        return Run(prefixes, duplicates);
    }
    // Runs the minimisation on the files written last and returns the ".min" file.
    std::string Run(bool prefixes, bool duplicates) {
        // Only the options change here, so one set of files can be run under several switch
        // settings.
        sarnol_options.resultFile = Path("result.txt");
        sarnol_options.minTraces = prefixes;
        sarnol_options.rmDupTraces = duplicates;
        minimize_traces();
        return Read(Path("result.txt.min"));
    }
    // The ".min" file in which record k names the files of record served[k] (-1: not solved).
    std::string Expected(const std::vector<Rec>& records, const std::vector<int>& served) const {
        // The goal text stays in its own place and only the two file names are swapped. With
        // served = {1, 1, 2}, record 0 reads g0, then G_1.txt and T_1.txt.
        std::string text;
        for (std::size_t k = 0; k < records.size(); ++k) {
            text += records[k].goal + "\n";
            text += served[k] < 0 ? "NOT SOLVED\nNOT SOLVED\n" : GoalFile(served[k]) + "\n" + TraceFile(served[k]) + "\n";
        }
        return text + "END\n";
    }
    std::string GoalFile(std::size_t k) const { return Path("G_" + std::to_string(k) + ".txt"); }
    std::string TraceFile(std::size_t k) const { return Path("T_" + std::to_string(k) + ".txt"); }
};

// The END line is not part of a trace. So kA has one line and is a proper prefix of kAB, which has
// two, while kC differs from both in its first line.
const char kA[] = "MC|Env[1]|A[1]|a()\nEND\n";
const char kAB[] = "MC|Env[1]|A[1]|a()\nMR|A[1]|b()|1\nEND\n";
const char kC[] = "MC|Env[1]|C[1]|c()\nEND\n";

TEST_F(TraceMinimisation, ChoosesTheTraceThatServesEachGoal) {
    enum Switch { kOff, kPrefix, kDup, kBoth };
    struct Case {
        const char* what;
        Switch switches;
        std::vector<Rec> records;
        std::vector<int> served;
    };
    // Each number in served is the record whose files are named. For example, the empty trace in
    // {2, 1, 2} is a prefix of both kC and kAB, and the longer one, record 2, serves it. Where a
    // trace stops at END or at the end of its file, "a, b, END, c" and "a, b" both come to two
    // lines and count as equal.
    const std::vector<Case> cases = {
        {"both off: every record as it was", kOff,
         {T("g0", kA), T("g1", kAB), NS("g2"), T("g3", kA), T("g4", kC)}, {0, 1, -1, 3, 4}},
        {"both off: one goal text in two records (multi-coverage) keeps both", kOff,
         {T("g", kA), T("g", kC)}, {0, 1}},
        {"duplicates: both name the first", kDup, {T("g0", kA), T("g1", kA)}, {0, 0}},
        {"duplicates: a longer trace between them", kDup, {T("g0", kA), T("g1", kAB), T("g2", kA)}, {0, 1, 0}},
        {"prefixes: A served by AB, C its own", kPrefix, {T("g0", kA), T("g1", kAB), T("g2", kC)}, {1, 1, 2}},
        {"prefixes: the longest serves all below it", kPrefix,
         {T("g0", kA), T("g1", kAB), T("g2", "MC|Env[1]|A[1]|a()\nMR|A[1]|b()|1\nx\nEND\n")}, {2, 2, 2}},
        {"prefixes: of two equally long, the first in the file serves", kPrefix,
         {T("g0", kA), T("g1", "MC|Env[1]|A[1]|a()\ny\n"), T("g2", "MC|Env[1]|A[1]|a()\nx\n")}, {1, 1, 2}},
        {"duplicates only: a proper prefix keeps its files", kDup, {T("g0", kA), T("g1", kAB)}, {0, 1}},
        {"both on: prefixes decide", kBoth, {T("g0", kA), T("g1", kA), T("g2", kAB)}, {2, 2, 2}},
        {"not solved goals keep their place", kDup, {NS("g0"), T("g1", kA), NS("g2"), T("g3", kA)}, {-1, 1, -1, 1}},
        {"lines compare exactly", kDup, {T("g0", "a\n"), T("g1", "a \n"), T("g2", "A\n")}, {0, 1, 2}},
        {"a trace ends at END or at the end of its file", kDup,
         {T("g0", "a\nb\nEND\nc\n"), T("g1", "a\nb")}, {0, 0}},
        {"a readable empty trace: prefix of the longest", kPrefix,
         {T("g0", "END\n"), T("g1", kC), T("g2", kAB)}, {2, 1, 2}},
        {"readable empty traces are equal", kDup, {T("g0", "END\n"), T("g1", "")}, {0, 0}},
        {"an unreadable trace serves nobody under prefixes", kPrefix,
         {Missing("g0"), T("g1", kAB), T("g2", "END\n")}, {0, 1, 1}},
        {"two unreadable traces are not equal", kDup, {Missing("g0"), Missing("g1")}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share the file names, so the folder is emptied each time. Otherwise a kMissing
        // record would find the T_0.txt of an earlier case and become readable.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        const bool prefixes = c.switches == kPrefix || c.switches == kBoth;
        const bool duplicates = c.switches == kDup || c.switches == kBoth;
        EXPECT_EQ(Minimise(c.records, prefixes, duplicates), Expected(c.records, c.served));
    }
}

TEST_F(TraceMinimisation, BothOffRepeatsTheResultFile) {
    // The list holds a duplicate pair, an unsolved goal and a missing trace, the records that a
    // switch or a failed read could change.
    Minimise({T("cond = 1", kA), NS("cond = 2"), Missing("cond = 3"), T("cond = 4", kA)}, false, false);
    EXPECT_EQ(Read(Path("result.txt.min")), Read(Path("result.txt")));
}

TEST_F(TraceMinimisation, WritesNothingWithoutAReadableResultFile) {
    sarnol_options.resultFile = Path("none.txt");
    sarnol_options.minTraces = 1;
    minimize_traces();
    EXPECT_FALSE(fs::exists(Path("none.txt.min")));
    // An empty name is the second way to have no result file. Nothing has been written in this
    // test, so the folder must still be empty after both calls.
    sarnol_options.resultFile.clear();
    minimize_traces();
    EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(TraceMinimisation, TraceFilesAreLeftAsTheyWere) {
    // Record 0 is served by record 1 here, so there is a real replacement; it may appear only in
    // the .min file.
    Minimise({T("g0", kA), T("g1", kAB)}, true, true);
    EXPECT_EQ(Read(TraceFile(0)), kA);
    EXPECT_EQ(Read(TraceFile(1)), kAB);
    EXPECT_EQ(Read(Path("result.txt")), "g0\n" + GoalFile(0) + "\n" + TraceFile(0) + "\ng1\n" + GoalFile(1) + "\n" +
                                            TraceFile(1) + "\nEND\n");
}

// Many traces over two lines, against the choice made trace by trace with is_trace_prefix and
// traces_equal over the kept list.
TEST_F(TraceMinimisation, AgreesWithPairwiseComparison) {
    // The fixed seed gives the same records in every run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<Rec> records;
    std::vector<TraceLines> traces;
    for (int k = 0; k < 300; ++k) {
        // Lengths run from 0 to 6 over two letters, which allows at most 1 + 2 + 4 + ... + 64 =
        // 127 different traces. Among 300 records duplicates are therefore certain.
        TraceLines lines(random() % 7);
        std::string text;
        for (std::string& line : lines) {
            line = random() % 2 == 0 ? "a" : "b";
            text += line + "\n";
        }
        traces.push_back(lines);
        records.push_back(T("g" + std::to_string(k), text + "END\n"));
    }
    // Called for the files it writes; its result is dropped, and the loops below only call Run on
    // those files.
    Minimise(records, false, false);
    for (const bool prefixes : {false, true}) {
        for (const bool duplicates : {false, true}) {
            std::vector<int> order(records.size());
            for (std::size_t k = 0; k < order.size(); ++k) order[k] = static_cast<int>(k);
            // Longest first, so whatever could serve a trace has been decided before it. The sort
            // must be stable: traces of equal length stay in file order, and the first in the file
            // is the one that serves.
            std::stable_sort(order.begin(), order.end(),
                             [&](int a, int b) { return traces[a].size() > traces[b].size(); });
            std::vector<int> kept;
            std::vector<int> served(records.size());
            for (const int k : order) {
                served[k] = -1;
                for (const int q : kept) {
                    // With prefixes on, the duplicate switch adds nothing, since equal traces are
                    // prefixes of each other. With both off nothing matches and each record keeps
                    // its own files.
                    if ((prefixes && is_trace_prefix(traces[k], traces[q])) ||
                        (!prefixes && duplicates && traces_equal(traces[k], traces[q]))) {
                        served[k] = q;
                        // kept is in order of length, so the first hit is the longest possible
                        // server, and the earliest in the file among equals.
                        break;
                    }
                }
                // Only a trace that serves itself enters kept, so a served record never points to
                // one that is itself served by another.
                if (served[k] < 0) {
                    kept.push_back(k);
                    served[k] = k;
                }
            }
            EXPECT_EQ(Run(prefixes, duplicates), Expected(records, served))
                << prefixes << duplicates;
        }
    }
}

TEST(TraceComparison, PrefixAndEquality) {
    const TraceLines empty, a = {"x"}, ab = {"x", "y"}, b = {"y"};
    // The relation includes the empty trace and equality; only a longer trace or a differing line
    // breaks it, as the two false cases below show.
    EXPECT_TRUE(is_trace_prefix(empty, empty));
    EXPECT_TRUE(is_trace_prefix(empty, ab));
    EXPECT_TRUE(is_trace_prefix(a, ab));
    EXPECT_TRUE(is_trace_prefix(ab, ab));
    EXPECT_FALSE(is_trace_prefix(ab, a));
    EXPECT_FALSE(is_trace_prefix(b, ab));
    EXPECT_TRUE(traces_equal(ab, TraceLines{"x", "y"}));
    EXPECT_FALSE(traces_equal(a, ab));
    EXPECT_FALSE(traces_equal(a, b));
}

// A program of four instructions: OONOP only at 1.
class StartPositionFile : public TraceFilesTest {
protected:
    void SetUp() override {
        TraceFilesTest::SetUp();
        program_[0].opcode = OOCONSTI;
        program_[1].opcode = OONOP;
        program_[2].opcode = OORET;
        // Makes the case with pc 3 meaningful: the opcode there would pass, so only the check
        // against the length can refuse it.
        program_[3].opcode = OONOP;  // lies beyond the program's length
        savedProgram_ = I::program;
        savedLength_ = I::programLength;
        I::program = program_;
        I::programLength = 3;
    }
    // program_ is a member of this fixture, so the global pointer has to be put back before the
    // fixture is destroyed.
    void TearDown() override {
        I::program = savedProgram_;
        I::programLength = savedLength_;
        TraceFilesTest::TearDown();
    }

    OOVMInstruction program_[4];
    const OOVMInstruction* savedProgram_ = nullptr;
    std::int32_t savedLength_ = 0;
};

TEST_F(StartPositionFile, ReadsToEndOnlyFromAnOonop) {
    const struct {
        const char* what;
        std::optional<std::string> text;  // none: no file
        // The expected record count, where 0 is an accepted file without records and -1 a refused
        // one. In the first case A|1 and B|2 count, the note and the line with an empty first
        // field do not, and C|3 comes after END, which makes 2.
        std::int32_t records;
    } cases[] = {
        {"an OONOP: read to END, comments passed over", "STARTPOS|1\nA|1\n//note\n|x\nB|2\nEND\nC|3\n", 2},
        {"without END: to the end of the file", "STARTPOS|1|more\nA|1\nB|2", 2},
        {"no records", "STARTPOS|1\nEND\n", 0},
        {"no file", std::nullopt, -1},
        {"another first field", "STARTPOSX|1\nA|1\nEND\n", -1},
        {"not an OONOP", "STARTPOS|2\nA|1\nEND\n", -1},
        {"a pc below the program", "STARTPOS|-1\nA|1\nEND\n", -1},
        {"a pc at the program's length", "STARTPOS|3\nA|1\nEND\n", -1},
        {"a pc far beyond", "STARTPOS|2147483647\nA|1\nEND\n", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Removes the text of the case before, so that the case without a file really has none.
        fs::remove(Path("start.txt"));
        if (c.text) Write(Path("start.txt"), *c.text);
        EXPECT_EQ(read_startpos_records(Path("start.txt")), c.records);
        // Whatever the file holds, accepted or refused, reading it must leave the loaded program
        // and its length as they were.
        read_startpos_file(Path("start.txt"));
        EXPECT_EQ(I::program, program_);
        EXPECT_EQ(I::programLength, 3);
    }
    // The length is still 3 and pc 1 lies within it, so the null program has to be noticed before
    // the opcode is read. TearDown restores the pointer.
    I::program = nullptr;
    Write(Path("start.txt"), "STARTPOS|1\nEND\n");
    EXPECT_EQ(read_startpos_records(Path("start.txt")), -1);
}

TEST_F(TraceMinimisation, ExportRunsTheMinimisation) {
    Write(Path("result.txt"), "g\nNOT SOLVED\nNOT SOLVED\nEND\n");
    sarnol_options.resultFile = Path("result.txt");
    EXPECT_EQ(minimizeTraces(), 1);
    EXPECT_EQ(Read(Path("result.txt.min")), "g\nNOT SOLVED\nNOT SOLVED\nEND\n");
    sarnol_options.resultFile = Path("none.txt");
    // The export returns 1 for an absent result file too, so a caller cannot tell from the return
    // value whether a .min file was written.
    EXPECT_EQ(minimizeTraces(), 1);
}

}  // namespace
