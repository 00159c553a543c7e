// A breadth-first search over whole programs with GenerateSuccessors: every state explored, the
// errors found, and the same state count on every run.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "machine_state.h"
#include "philosophers_program.h"
#include "program_search.h"
#include "state_store.h"

namespace {

using I = OOVMInterpreter;

/* ---- A breadth-first search over a whole program ---- */

struct SearchResult {
    std::int32_t states = 0;       // stored states, the initial one included
    std::int32_t duplicates = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> errors;  // (state, code)
    std::int32_t firstErrorDepth = -1;
};

// Reads and links the program text, computes the initial state and explores every state breadth
// first.
SearchResult SearchProgram(const std::string& text) {
    const std::string path = ::testing::TempDir() + "/philosophers.ovs";
    std::ofstream(path, std::ios::binary) << text;
    SearchResult result;
    const bool loaded = ExploreProgramFile(path, QMX_INSTALL_DATA, 200003, [&](std::int32_t root, double) {
        EXPECT_GE(root, 0) << "error " << I::memory[OOVMERRORPOS];
        result.states = I::NumNewStates();
        result.duplicates = I::NumDuplicateStates();
        result.errors = I::errorStates;
        if (!result.errors.empty()) result.firstErrorDepth = I::StateDepth(result.errors[0].first);
    });
    EXPECT_TRUE(loaded);
    std::filesystem::remove(path);
    return result;
}

TEST(SuccessorSearch, ThreePhilosophersExploredWholeWithTheirDeadlock) {
    const SearchResult first = SearchProgram(PhilosophersProgram(3));
    ASSERT_EQ(first.errors.size(), 1u);
    EXPECT_EQ(first.errors[0].second, OOVMDEADLOCKERROR);
    // Each philosopher: its label, the left fork and its lock, the right fork and its lock (which
    // blocks); the last one runs alone once the others wait, within the step that blocked them.
    EXPECT_EQ(first.firstErrorDepth, 13);
    EXPECT_GT(first.states, 1);
    const SearchResult second = SearchProgram(PhilosophersProgram(3));
    EXPECT_EQ(second.states, first.states);
    EXPECT_EQ(second.duplicates, first.duplicates);
    // Every interleaving of the three threads' instructions, told apart by their words.
    EXPECT_EQ(first.states, 865);
}

// The benchmark's programs are this generator's texts.
TEST(SuccessorSearch, TheBenchmarkProgramsAreTheGeneratorsTexts) {
    for (int n : {5, 6, 7}) {
        std::ifstream in(std::string(QMX_BENCH_DATA) + "/philosophers_" + std::to_string(n) + ".ovs", std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), {}};
        EXPECT_EQ(text, PhilosophersProgram(n)) << n;
    }
}

}  // namespace
