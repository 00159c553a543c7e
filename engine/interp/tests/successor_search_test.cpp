// A breadth-first search over whole programs with GenerateSuccessors: every state explored, the
// errors found, and the same state count on every run.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "engine_errors.h"
#include "machine_setup.h"
#include "machine_state.h"
#include "philosophers_program.h"
#include "state_store.h"
#include "win_clock.h"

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
    char pattern[] = "/tmp/qmx_successors_XXXXXX";
    const std::string dir = mkdtemp(pattern);
    engine_working_dir_set(dir);
    engine_install_dir_set(QMX_INSTALL_DATA);
    SearchResult result;
    EXPECT_TRUE(machine_init());
    const std::string path = dir + "/p.ovs";
    std::ofstream(path, std::ios::binary) << text;
    // The full reset's wait for the goals writer passes at once on a manual clock.
    qmxwin::ManualClock clock;
    qmxwin::ScopedClock useClock(&clock);
    if (load_program({path})) {
        I::ResetAll();
        I::PrepareSearch(200003, 1, 1, 1, {});
        const std::int32_t root = I::ComputeInitialState();
        EXPECT_GE(root, 0) << "error " << I::memory[OOVMERRORPOS];
        std::deque<std::int32_t> queue;
        if (root >= 0) queue.push_back(root);
        std::int32_t current = root;
        std::vector<std::int32_t> successors;
        while (!queue.empty()) {
            const std::int32_t s = queue.front();
            queue.pop_front();
            if (s != current) I::GotoState(current, s);
            current = s;
            successors.clear();
            I::GenerateSuccessors(s, successors);
            queue.insert(queue.end(), successors.begin(), successors.end());
        }
        result.states = I::NumNewStates();
        result.duplicates = I::NumDuplicateStates();
        result.errors = I::errorStates;
        if (!result.errors.empty()) result.firstErrorDepth = I::StateDepth(result.errors[0].first);
    } else {
        ADD_FAILURE() << "the program did not load";
    }
    I::ResetAll();
    reset_program();
    engine_working_dir_set("");
    std::filesystem::remove_all(dir);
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
