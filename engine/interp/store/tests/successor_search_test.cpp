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
#include <tuple>
#include <utility>
#include <vector>

#include "OOVMSourceInfo.h"
#include "machine_state.h"
#include "philosophers_program.h"
#include "program_search.h"
#include "state_store.h"
#include "state_store_internal.h"
#include "store_ops.h"

namespace {

using I = OOVMInterpreter;

/* ---- A breadth-first search over a whole program ---- */

struct SearchResult {
    std::int32_t states = 0;       // stored states, the initial one included
    std::int32_t duplicates = 0;
    std::vector<std::pair<std::int32_t, std::int32_t>> errors;  // (state, code)
    std::int32_t firstErrorDepth = -1;
    // The (thread, step) of each step from the initial state to each error state, by the parents.
    std::vector<std::vector<std::pair<std::int32_t, std::int32_t>>> errorTraces;
};

// A program file of its own for each test process: ctest runs this file's tests side by side.
std::string ProgramPath(const char* name) {
    return ::testing::TempDir() + "/" + name + "_" + std::to_string(::getpid()) + ".ovs";
}

// Reads and links the program text, computes the initial state and explores every state breadth
// first.
SearchResult SearchProgram(const std::string& text, std::int32_t slots = 200003) {
    const std::string path = ProgramPath("philosophers");
    std::ofstream(path, std::ios::binary) << text;
    SearchResult result;
    const bool loaded = ExploreProgramFile(path, QMX_INSTALL_DATA, slots, [&](std::int32_t root, double) {
        EXPECT_GE(root, 0) << "error " << I::memory[OOVMERRORPOS];
        result.states = StoreOps::NumNewStates();
        result.duplicates = StoreOps::NumDuplicateStates();
        result.errors = StoreOps::errorStates;
        if (!result.errors.empty()) result.firstErrorDepth = StoreOps::StateDepth(result.errors[0].first);
        for (const auto& [state, code] : result.errors) {
            std::vector<std::pair<std::int32_t, std::int32_t>> trace;
            for (std::int32_t s = state; StoreOps::StateRecord(s) != nullptr && StoreOps::StateRecord(s)->parent >= 0;
                 s = StoreOps::StateRecord(s)->parent) {
                trace.emplace_back(StoreOps::StateRecord(s)->thread, StoreOps::StateRecord(s)->step);
                if (trace.size() > static_cast<std::size_t>(result.states)) break;
            }
            result.errorTraces.emplace_back(trace.rbegin(), trace.rend());
        }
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

// The table's size decides only the states' numbers: with 1 slot every state is found through
// the hash index, with 7 all but the first few, with 1009 the search passes from the slots to the
// hash index (made from the records stored by then, and made anew as it fills), with 200003 it
// never does. The counts, the errors, their depths and the traces to them are the same.
TEST(SuccessorSearch, TheSearchIsTheSameWhateverTheTableSize) {
    for (const int n : {3, 4}) {
        SCOPED_TRACE(n);
        const SearchResult wide = SearchProgram(PhilosophersProgram(n));
        ASSERT_FALSE(wide.errors.empty());
        EXPECT_GT(wide.states, n == 3 ? 800 : 2000);
        for (const std::int32_t slots : {1, 7, 1009}) {
            SCOPED_TRACE(slots);
            const SearchResult r = SearchProgram(PhilosophersProgram(n), slots);
            EXPECT_EQ(r.states, wide.states);
            EXPECT_EQ(r.duplicates, wide.duplicates);
            ASSERT_EQ(r.errors.size(), wide.errors.size());
            for (std::size_t k = 0; k < r.errors.size(); ++k) EXPECT_EQ(r.errors[k].second, wide.errors[k].second);
            EXPECT_EQ(r.firstErrorDepth, wide.firstErrorDepth);
            EXPECT_EQ(r.errorTraces, wide.errorTraces);
        }
    }
}

// The set-up of the programs below: a Maker and a Writer, each running in a thread of its own.
std::string MakerAndWriterSetUp() {
    std::string s = "FCTBEGIN|NORM|STATIC|OOVOID||SETUPOOVM#\";;SETUPOOVM\".\"void\"#||OOVOID\n";
    for (const char* c : {"Maker", "Writer"}) {
        s += std::string("OONEW|") + c + "\nOOTHREADNEW|" + c + "|OOVOID||run||OOVOID\nOOTHREADSTART\n";
    }
    return s + "OOVMSTARTED\nOORET\nFCTEND\nEND\n";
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
    return s + MakerAndWriterSetUp();
}

// Explores the program and moves to every stored state: the values the static p takes in them
// (0 left out); states, when given, receives the number of states stored, and hashes the hash of
// each stored state's memory.
std::set<std::int32_t> ValuesOfP(const std::string& text, std::int32_t* states = nullptr,
                                 std::vector<std::uint64_t>* hashes = nullptr) {
    std::set<std::int32_t> values;
    const std::string path = ProgramPath("values_of_p");
    std::ofstream(path, std::ios::binary) << text;
    const bool loaded = ExploreProgramFile(path, QMX_INSTALL_DATA, 20011, [&](std::int32_t root, double) {
        ASSERT_GE(root, 0) << "error " << I::memory[OOVMERRORPOS];
        if (states != nullptr) *states = StoreOps::NumNewStates();
        const std::int32_t p = OOVMSourceInfo::GetStaticAddress("p");
        std::int32_t current = root;
        for (std::int32_t s = 0; s < state_table_size(); ++s) {
            if (StoreOps::StateRecord(s) == nullptr) continue;
            StoreOps::GotoState(current, s);
            current = s;
            if (I::memory[p] != 0) values.insert(I::memory[p]);
            if (hashes != nullptr) hashes->push_back(StoreOps::StateRecord(s)->hash);
        }
    });
    EXPECT_TRUE(loaded);
    std::filesystem::remove(path);
    return values;
}

// A move to a stored state takes the allocator back with the memory: an allocation made in any
// interleaving lands where a fresh run of that interleaving puts it, so the search meets as many
// states as when the thread writes a number instead, and every state holds the array at one
// address.
TEST(SuccessorSearch, AnAllocationInEveryInterleavingLandsAtOneAddress) {
    std::int32_t states = 0;
    EXPECT_EQ(ValuesOfP(AllocatingProgram(true), &states).size(), 1u);
    EXPECT_EQ(states, SearchProgram(AllocatingProgram(false)).states);
}

// Thread 1 writes x = 1, waits for y != 0, then writes x = 2. Thread 0 reads x once: unless it
// reads 0 it makes a Scratch object and deletes it at once; then it sets y = 1, waits for x == 2
// and makes a Kept object, whose address it keeps in p. The two ways meet at y = 1 with equal
// memory (the deleted object's words are 0 again) and equal instance lists. Neither thread gets
// past its wait before y = 1, so every address of p is reached from the meeting states.
std::string DeletedObjectProgram() {
    std::string s = "// an object made and deleted on one way only\n";
    for (const char* c : {"Maker", "Writer"}) {
        s += std::string("CLASSBEGIN|") + c + "\nVAR|NORM|MEMBER|id|OOINT\nFCT|NORM|VIRT|OOVOID||run||OOVOID\nCLASSEND\n";
    }
    s += "CLASSBEGIN|Scratch\nVAR|NORM|MEMBER|id|OOINT\nCLASSEND\nCLASSBEGIN|Kept\nVAR|NORM|MEMBER|id|OOINT\nCLASSEND\n";
    s += "VAR|NORM|STATIC|p|OOINT\nVAR|NORM|STATIC|x|OOINT\nVAR|NORM|STATIC|y|OOINT\n";
    s += "FCTBEGIN|NORM|VIRT|OOVOID||Maker::run||OOVOID\n";
    s += "OOGETSTATICI|x\nOOJMPZERO|meet\nOONEW|Scratch\nOODEL\n";
    s += "OOLABEL|meet\nOOCONSTI|1\nOOPUTSTATICI|y\n";
    s += "OOLABEL|wait\nOOGETSTATICI|x\nOOCONSTI|2\nOOIFEQI\nOOJMPZERO|wait\n";
    s += "OONEW|Kept\nOOPUTSTATICI|p\nOORET\nFCTEND\n";
    s += "FCTBEGIN|NORM|VIRT|OOVOID||Writer::run||OOVOID\nOOCONSTI|1\nOOPUTSTATICI|x\n";
    s += "OOLABEL|hold\nOOGETSTATICI|y\nOOJMPZERO|hold\nOOCONSTI|2\nOOPUTSTATICI|x\nOORET\nFCTEND\n";
    return s + MakerAndWriterSetUp();
}

// States of equal memory that differ only in the values made and deleted on their way are one
// state: the allocator places by the live values alone, so Kept lands at one address from either
// way, and no two stored states hold equal memory.
TEST(SuccessorSearch, StatesThatDifferOnlyInTheirAllocationHistoryMerge) {
    std::vector<std::uint64_t> hashes;
    EXPECT_EQ(ValuesOfP(DeletedObjectProgram(), nullptr, &hashes).size(), 1u);
    EXPECT_EQ(std::set<std::uint64_t>(hashes.begin(), hashes.end()).size(), hashes.size());
}

// Thread 0 reads x once and takes one of two ways: `first` when it reads 0, `second` (with each
// '$' replaced by the static `kept`) when it reads 1; then it sets y = 1, waits for x == 2 and
// makes a Kept object. Thread 1 writes x = 1, waits for y != 0, then writes x = 2. Each way leaves
// the address it made in a static: with `kept` "q" both ways use the same one, with "r" the
// second way's states differ in their words from the first's.
std::string TwoWaysProgram(const std::string& first, std::string second, const char* kept) {
    for (std::size_t at = second.find('$'); at != std::string::npos; at = second.find('$')) second.replace(at, 1, kept);
    std::string s = "// two ways that meet with equal memory or not\n";
    for (const char* c : {"Maker", "Writer"}) {
        s += std::string("CLASSBEGIN|") + c + "\nVAR|NORM|MEMBER|id|OOINT\nFCT|NORM|VIRT|OOVOID||run||OOVOID\nCLASSEND\n";
    }
    s += "CLASSBEGIN|Kept\nVAR|NORM|MEMBER|id|OOINT\nCLASSEND\n";
    for (const char* v : {"p", "q", "r", "x", "y"}) s += std::string("VAR|NORM|STATIC|") + v + "|OOINT\n";
    s += "FCTBEGIN|NORM|VIRT|OOVOID||Maker::run||OOVOID\n";
    s += "OOGETSTATICI|x\nOOJMPZERO|first\n" + second + "OOJMP|meet\nOOLABEL|first\n" + first;
    s += "OOLABEL|meet\nOOCONSTI|1\nOOPUTSTATICI|y\n";
    s += "OOLABEL|wait\nOOGETSTATICI|x\nOOCONSTI|2\nOOIFEQI\nOOJMPZERO|wait\n";
    s += "OONEW|Kept\nOOPUTSTATICI|p\nOORET\nFCTEND\n";
    s += "FCTBEGIN|NORM|VIRT|OOVOID||Writer::run||OOVOID\nOOCONSTI|1\nOOPUTSTATICI|x\n";
    s += "OOLABEL|hold\nOOGETSTATICI|y\nOOJMPZERO|hold\nOOCONSTI|2\nOOPUTSTATICI|x\nOORET\nFCTEND\n";
    return s + MakerAndWriterSetUp();
}

// Memory does not show every live value: an empty array reads as nothing, and an int, an array of
// one int and a block of one word hold the same words. Two ways that end with equal memory but
// other live values are kept apart exactly as when their words differ (the Kept object may land
// elsewhere, a later OOFREE may delete an array or a block); two ways with the same live values,
// made in another order, still merge.
TEST(SuccessorSearch, StatesWithOtherLiveValuesStayApartThoughTheirMemoryIsEqual) {
    const std::string emptyArray = "OOCONSTI|0\nOONEWARRAY|OOINT\nOOPUTSTATICI|q\n";
    struct Case {
        const char* what;
        std::string first;
        std::string second;
        bool merge;
    };
    const Case cases[] = {
        {"an empty array live or deleted", emptyArray, "OOCONSTI|0\nOONEWARRAY|OOINT\nOOPUTSTATICI|$\nOOGETSTATICI|$\nOODELARRAY\n",
         false},
        {"an int or an array of one int", "OONEW|OOINT\nOOPUTSTATICI|q\n", "OOCONSTI|1\nOONEWARRAY|OOINT\nOOPUTSTATICI|$\n", false},
        {"an array of one int or a block of one word", "OOCONSTI|1\nOONEWARRAY|OOINT\nOOPUTSTATICI|q\n",
         "OOCONSTI|1\nOOMALLOC\nOOPUTSTATICI|$\n", false},
        {"an empty array made after an int made and deleted", emptyArray,
         "OONEW|OOINT\nOODEL\nOOCONSTI|0\nOONEWARRAY|OOINT\nOOPUTSTATICI|$\n", true},
    };
    for (const Case& c : cases) {
        const SearchResult same = SearchProgram(TwoWaysProgram(c.first, c.second, "q"));
        const SearchResult apart = SearchProgram(TwoWaysProgram(c.first, c.second, "r"));
        if (c.merge) {
            EXPECT_LT(same.states, apart.states) << c.what;
        } else {
            EXPECT_EQ(same.states, apart.states) << c.what;
        }
    }
}

// Thread 0 writes x, then the statics v0 .. v99 in turn (k + 1 into vk), then stops at a choice;
// thread 1 writes y. Once thread 1 has ended, thread 0 runs alone to its choice: that step changes
// up to a hundred words, more than the insertion order of the tree's changes takes, and is held
// (it ends at a choice: a step that ends the last thread ends in the deadlock error, and an error
// state is never held); its states meet from every place where thread 1 ended.
std::string LongStepProgram() {
    std::string s = "// one step of many words\n";
    for (const char* c : {"Maker", "Writer"}) {
        s += std::string("CLASSBEGIN|") + c + "\nVAR|NORM|MEMBER|id|OOINT\nFCT|NORM|VIRT|OOVOID||run||OOVOID\nCLASSEND\n";
    }
    s += "VAR|NORM|STATIC|x|OOINT\nVAR|NORM|STATIC|y|OOINT\n";
    for (int k = 0; k < 100; ++k) s += "VAR|NORM|STATIC|v" + std::to_string(k) + "|OOINT\n";
    s += "FCTBEGIN|NORM|VIRT|OOVOID||Maker::run||OOVOID\nOOCONSTI|1\nOOPUTSTATICI|x\n";
    for (int k = 0; k < 100; ++k) s += "OOCONSTI|" + std::to_string(k + 1) + "\nOOPUTSTATICI|v" + std::to_string(k) + "\n";
    s += "OOCONSTI|2\nOONONDETI\nOOPOP\nOORET\nFCTEND\n";
    s += "FCTBEGIN|NORM|VIRT|OOVOID||Writer::run||OOVOID\nOOCONSTI|1\nOOPUTSTATICI|y\nOORET\nFCTEND\n";
    return s + MakerAndWriterSetUp();
}

// The steps of many changed words are checked against the stored states and stored whole: no two
// stored states hold equal memory, some state holds every write of thread 0, the counts are those
// of a search that holds no successor, and the search is the same through the slots and through
// the hash index.
TEST(SuccessorSearch, StepsOfManyWordsMergeExactly) {
    std::int32_t states = 0;
    std::vector<std::uint64_t> hashes;
    const std::string text = LongStepProgram();
    bool allWritten = false;
    const std::string path = ProgramPath("long_step");
    std::ofstream(path, std::ios::binary) << text;
    ASSERT_TRUE(ExploreProgramFile(path, QMX_INSTALL_DATA, 20011, [&](std::int32_t root, double) {
        ASSERT_GE(root, 0) << "error " << I::memory[OOVMERRORPOS];
        states = StoreOps::NumNewStates();
        std::int32_t current = root;
        for (std::int32_t s = 0; s < state_table_size(); ++s) {
            if (StoreOps::StateRecord(s) == nullptr) continue;
            StoreOps::GotoState(current, s);
            current = s;
            hashes.push_back(StoreOps::StateRecord(s)->hash);
            bool all = true;
            for (int k = 0; k < 100; ++k) {
                const std::int32_t v = I::memory[OOVMSourceInfo::GetStaticAddress("v" + std::to_string(k))];
                EXPECT_TRUE(v == 0 || v == k + 1) << "state " << s << " v" << k;
                all = all && v == k + 1;
            }
            allWritten = allWritten || all;
        }
    }));
    std::filesystem::remove(path);
    EXPECT_TRUE(allWritten);
    EXPECT_EQ(std::set<std::uint64_t>(hashes.begin(), hashes.end()).size(), hashes.size());
    const SearchResult wide = SearchProgram(text);
    EXPECT_EQ(wide.states, states);
    EXPECT_EQ(wide.states, 623);
    EXPECT_EQ(wide.duplicates, 625);
    const SearchResult narrow = SearchProgram(text, 1);
    EXPECT_EQ(narrow.states, wide.states);
    EXPECT_EQ(narrow.duplicates, wide.duplicates);
}

// Held successors are stored with the numbers, parents and steps they get when each is stored at
// once (a heuristic goal turns holding off), in every duplicate-check mode: those whose held check
// is made ("onlyconcrete", "hashpcond", "checkpcond") and those that find no duplicate ("nodups"
// and a number outside the modes, whose search the store's limit cuts) or read the machine
// ("checkpcondbool"). Held one at a time (a small store) and several at a time (as in a large one:
// nine philosophers give expansions of more successors than are held at once). 1009 slots: the
// states pass from their slots to the hash index.
TEST(SuccessorSearch, EveryModeStoresTheSameStatesWhetherSuccessorsAreHeldOrNot) {
    using Stored = std::tuple<std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::uint64_t>;
    struct Run {
        std::int32_t states = 0;
        std::int32_t duplicates = 0;
        std::vector<Stored> stored;  // (number, parent, thread, step, hash) of every stored state
    };
    constexpr std::int32_t kSlots = 1009;
    const std::string path = ProgramPath("modes");
    const std::int32_t batchedFrom = state_store_detail::batched_from;
    const auto search = [&](std::int32_t mode, bool held) {
        const std::int32_t saved = StoreOps::duplicateCheckMode;
        StoreOps::duplicateCheckMode = mode;
        if (!held) store_goal_hooks.heuristicOn = [] { return true; };
        const ScopedStateStoreLimit limit(1500);
        Run run;
        EXPECT_TRUE(ExploreProgramFile(path, QMX_INSTALL_DATA, kSlots, [&](std::int32_t root, double) {
            EXPECT_GE(root, 0);
            EXPECT_EQ(StoreOps::duplicateCheckMode, mode);
            run.states = StoreOps::NumNewStates();
            run.duplicates = StoreOps::NumDuplicateStates();
            for (std::int32_t s = 0; s < kSlots + run.states; ++s) {
                if (const OOVMStateRecord* r = StoreOps::StateRecord(s)) run.stored.emplace_back(s, r->parent, r->thread, r->step, r->hash);
            }
        }));
        store_goal_hooks.heuristicOn = nullptr;
        StoreOps::duplicateCheckMode = saved;
        return run;
    };
    for (const int philosophers : {3, 9}) {
        std::ofstream(path, std::ios::binary) << PhilosophersProgram(philosophers);
        for (const std::int32_t mode : {0, 1, 2, 3, 4, 7}) {
            SCOPED_TRACE(testing::Message() << philosophers << " philosophers, mode " << mode);
            const Run apart = search(mode, false);
            EXPECT_EQ(apart.states, philosophers == 3 && mode < 4 ? 865 : 1500);
            EXPECT_EQ(apart.stored.size(), static_cast<std::size_t>(apart.states));
            for (const std::int32_t from : {batchedFrom, 0}) {
                SCOPED_TRACE(from == 0 ? "held several at a time" : "held one at a time");
                state_store_detail::batched_from = from;
                const Run held = search(mode, true);
                state_store_detail::batched_from = batchedFrom;
                EXPECT_EQ(held.states, apart.states);
                EXPECT_EQ(held.duplicates, apart.duplicates);
                EXPECT_EQ(held.stored, apart.stored);
            }
        }
    }
    std::filesystem::remove(path);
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
