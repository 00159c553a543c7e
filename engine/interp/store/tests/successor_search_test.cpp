// A breadth-first search over whole programs with GenerateSuccessors: every state explored, the
// errors found, and the same state count on every run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "OOVMSourceInfo.h"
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

// A program file of its own for each test process: ctest runs this file's tests side by side.
std::string ProgramPath(const char* name) {
    return ::testing::TempDir() + "/" + name + "_" + std::to_string(::getpid()) + ".ovs";
}

// Reads and links the program text, computes the initial state and explores every state breadth
// first.
SearchResult SearchProgram(const std::string& text) {
    const std::string path = ProgramPath("philosophers");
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

// Two threads of three steps each: thread 0 (the set-up's own) makes an array and keeps it in p
// (or, with `allocate` false, writes a number there), thread 1 writes x twice.
std::string AllocatingProgram(bool allocate) {
    std::string s = "// an allocation and two writes\nCLASSBEGIN|Maker\nVAR|NORM|MEMBER|id|OOINT\nFCT|NORM|VIRT|OOVOID||run||OOVOID\nCLASSEND\n";
    s += "CLASSBEGIN|Writer\nVAR|NORM|MEMBER|id|OOINT\nFCT|NORM|VIRT|OOVOID||run||OOVOID\nCLASSEND\n";
    s += "VAR|NORM|STATIC|p|OOINT\nVAR|NORM|STATIC|x|OOINT\n";
    s += "FCTBEGIN|NORM|VIRT|OOVOID||Maker::run||OOVOID\n";
    // A value of a type without a class: no list of earlier values gives it an address.
    s += allocate ? "OONEW|OOARRAY|3|OOINT\n" : "OOCONSTI|77\n";
    s += "OOPUTSTATICI|p\nOORET\nFCTEND\n";
    s += "FCTBEGIN|NORM|VIRT|OOVOID||Writer::run||OOVOID\nOOCONSTI|1\nOOPUTSTATICI|x\nOOCONSTI|2\nOOPUTSTATICI|x\nOORET\nFCTEND\n";
    s += "FCTBEGIN|NORM|STATIC|OOVOID||SETUPOOVM#\";;SETUPOOVM\".\"void\"#||OOVOID\n";
    for (const char* c : {"Maker", "Writer"}) {
        s += std::string("OONEW|") + c + "\nOOTHREADNEW|" + c + "|OOVOID||run||OOVOID\nOOTHREADSTART\n";
    }
    s += "OOVMSTARTED\nOORET\nFCTEND\nEND\n";
    return s;
}

// A move to a stored state takes the allocator back with the memory: an allocation made in any
// interleaving lands where a fresh run of that interleaving puts it, so the search meets as many
// states as when the thread writes a number instead, and every state holds the array at one
// address.
TEST(SuccessorSearch, AnAllocationInEveryInterleavingLandsAtOneAddress) {
    std::set<std::int32_t> addresses;
    std::int32_t states = 0;
    const std::string path = ProgramPath("allocating");
    std::ofstream(path, std::ios::binary) << AllocatingProgram(true);
    const bool loaded = ExploreProgramFile(path, QMX_INSTALL_DATA, 20011, [&](std::int32_t root, double) {
        ASSERT_GE(root, 0) << "error " << I::memory[OOVMERRORPOS];
        states = I::NumNewStates();
        const std::int32_t p = OOVMSourceInfo::GetStaticAddress("p");
        std::int32_t current = root;
        for (std::int32_t s = 0; s < state_table_size(); ++s) {
            if (I::StateRecord(s) == nullptr) continue;
            I::GotoState(current, s);
            current = s;
            if (I::memory[p] != 0) addresses.insert(I::memory[p]);
        }
    });
    ASSERT_TRUE(loaded);
    std::filesystem::remove(path);
    EXPECT_EQ(addresses.size(), 1u);
    EXPECT_EQ(states, SearchProgram(AllocatingProgram(false)).states);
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
