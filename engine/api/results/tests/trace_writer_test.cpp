// The trace writer: concrete values for the symbolic inputs of a run, one solver call per cluster
// and conjunction text, exit.txt for a cluster without a solution, and the trace file.
#include "observe_ops.h"
#include "trace_writer.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>

#include "handler_hooks.h"
#include "linsolve.h"
#include "sym_test_support.h"

namespace {

std::vector<std::string> exit_reasons;

class TraceWriterTest : public SymbolicFixture {
protected:
    void SetUp() override {
        SymbolicFixture::SetUp();
        for (int i = 0; i < 3; ++i) Keep(I::NewSymbolicIntVariable());
        trace_solution_cache_clear();
        // Every path condition begins with "true", a cluster of its own: solved once here.
        ConcretiseSymbolicInputs();
        exit_reasons.clear();
        run_end_hooks.writeExitFileReason = [](const char* reason) { exit_reasons.push_back(reason); };
        retry_ = linsolve_random_retry_get();
        linsolve_random_retry_set(0);
        char pattern[] = "/tmp/trace_writer_XXXXXX";
        dir_ = mkdtemp(pattern);
    }
    void TearDown() override {
        run_end_hooks.writeExitFileReason = nullptr;
        linsolve_random_retry_set(retry_);
        I::symbolicInputs.clear();
        I::traceSteps.clear();
        I::generatedIntVariableCount = 0;
        std::filesystem::remove_all(dir_);
        SymbolicFixture::TearDown();
    }

    // A run whose path condition holds the constraints and whose inputs are the named variables.
    void Run(const std::vector<const char*>& constraints, const std::vector<const char*>& inputs = {"I1", "I2", "I3"}) {
        NewPath();
        for (const char* c : constraints) I::ConjoinPathCondition(Parse(c));
        I::symbolicInputs.clear();
        for (const char* name : inputs) I::symbolicInputs.push_back(symlib_symtab_lookup(I::symtab, name));
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(dir_ + "/" + name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string File(const std::string& name) const { return dir_ + "/" + name; }

    int retry_ = 1;
    std::string dir_;
};

TEST_F(TraceWriterTest, ValuesOfTheInputs) {
    struct Case {
        const char* what;
        std::vector<const char*> constraints;
        std::map<std::string, std::string> values;  // of those that the case fixes
    };
    const Case cases[] = {
        {"a bounded variable takes the value in its bounds", {"I1 > 3", "I1 < 5"}, {{"I1", "4"}}},
        {"an input in no constraint takes the lower bound of its type", {"I1 = 7"}, {{"I1", "7"}, {"I2", "-10"}, {"I3", "-10"}}},
        {"an unsolvable cluster leaves the lower bound", {"I1 > 3", "I1 < 2", "I2 = 6"}, {{"I1", "-10"}, {"I2", "6"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Run(c.constraints);
        const KnownValueMap values = ConcretiseSymbolicInputs();
        for (const auto& [name, value] : c.values) {
            const auto it = values.find(name);
            ASSERT_NE(it, values.end()) << name;
            EXPECT_EQ(it->second, value) << name;
        }
    }
}

// x + y > 3 shares x with x < 10 and y with y > 20. Each variable lies in exactly two constraints,
// but its cluster has three: solving two of them gives values that break the third.
TEST_F(TraceWriterTest, ClusterOfAVariableInTwoConstraintsIsItsClosure) {
    Run({"I1 + I2 > 3", "I1 < 10", "I2 > 20"});
    const KnownValueMap values = ConcretiseSymbolicInputs();
    ASSERT_EQ(values.count("I1"), 1u);
    ASSERT_EQ(values.count("I2"), 1u);
    const int x = std::stoi(values.at("I1"));
    const int y = std::stoi(values.at("I2"));
    EXPECT_GT(x + y, 3);
    EXPECT_LT(x, 10);
    EXPECT_GT(y, 20);
    EXPECT_TRUE(exit_reasons.empty());

    // Where the two constraints are the whole cluster, they are solved together once.
    Run({"I1 > 3", "I1 < 5", "I2 > 1", "I2 < 3"});
    const TraceSolveCounts before = trace_solve_counts();
    const KnownValueMap pair = ConcretiseSymbolicInputs();
    EXPECT_EQ(pair.at("I1"), "4");
    EXPECT_EQ(pair.at("I2"), "2");
    EXPECT_EQ(trace_solve_counts().solverCalls - before.solverCalls, 2);
}

TEST_F(TraceWriterTest, SolutionsAreCachedByConjunctionText) {
    const auto calls = [] { return trace_solve_counts().solverCalls; };
    Run({"I1 > 3", "I1 < 5"});
    std::int64_t start = calls();
    WriteTrace(File("a.txt"));
    EXPECT_EQ(calls() - start, 1);
    // Another run with the same cluster: answered from the cache, the same values.
    Run({"I1 > 3", "I1 < 5"});
    I::traceSteps = {"MC|A[1]|B[1]|f(I1)"};
    const std::int64_t hits = trace_solve_counts().cacheHits;
    WriteTrace(File("b.txt"));
    EXPECT_EQ(calls() - start, 1);
    EXPECT_EQ(trace_solve_counts().cacheHits - hits, 2) << "the cluster and \"true\"";
    EXPECT_EQ(Read("b.txt"), "MC|A[1]|B[1]|f(4)\nEND\n");

    // An unsolvable cluster goes to the solver every time and names itself in exit.txt each time.
    Run({"I1 > 3", "I1 < 2"});
    start = calls();
    WriteTrace(File("c.txt"));
    WriteTrace(File("c.txt"));
    EXPECT_EQ(calls() - start, 2);
    ASSERT_EQ(exit_reasons.size(), 2u);
    EXPECT_NE(exit_reasons[0].find("I1"), std::string::npos) << exit_reasons[0];
    EXPECT_EQ(exit_reasons[0], exit_reasons[1]);
    EXPECT_EQ(Read("c.txt"), "MC|A[1]|B[1]|f(-10)\nEND\n") << "the trace is written all the same";
}

TEST_F(TraceWriterTest, TerminateRequestEndsTheCluster) {
    Run({"I1 > 3", "I1 < 5"});
    linsolve_terminate_set();
    const KnownValueMap values = ConcretiseSymbolicInputs();
    EXPECT_EQ(values.at("I1"), "-10");
    EXPECT_EQ(exit_reasons.size(), 1u);
    // Not cached: the next trace solves it.
    EXPECT_EQ(ConcretiseSymbolicInputs().at("I1"), "4");
}

TEST_F(TraceWriterTest, TraceFile) {
    Run({"I1 > 3", "I1 < 5"});
    I::traceSteps = {"MC|A[1]|B[1]|f(I1)", "", "MR|A[1]|B[1]|f(I1)|I1 + 1", "TP|I1\nTO|A[1]|B[1]|tm(I1)", "free text I1"};
    const std::int64_t count4 = ObserveOps::lineCuttingCount4;
    const std::int64_t fileTicks = trace_dump_timers.fileDumping;
    WriteTrace(File("t.txt"));
    EXPECT_EQ(Read("t.txt"), "MC|A[1]|B[1]|f(4)\nMR|A[1]|B[1]|f(4)|5\nTP|4\nTO|A[1]|B[1]|tm(I1)\nfree text I1\nEND\n");
    EXPECT_EQ(ObserveOps::lineCuttingCount4 - count4, 1) << "two call texts, one tail";
    EXPECT_GE(trace_dump_timers.fileDumping, fileTicks);
    // A file that cannot be created is skipped; the run's values are still worked out.
    const TraceSolveCounts before = trace_solve_counts();
    WriteTrace(File("absent/t.txt"));
    EXPECT_FALSE(std::filesystem::exists(File("absent/t.txt")));
    EXPECT_EQ(trace_solve_counts().cacheHits - before.cacheHits, 2);
    // No step records: only "END".
    I::traceSteps.clear();
    WriteTrace(File("t.txt"));
    EXPECT_EQ(Read("t.txt"), "END\n");
}

}  // namespace
