// The search exports on a program: the step of each search type, the goals file, each strategy
// solving a goal end to end, the result writers, a stop from the driver's thread, and the solved
// goals of two searches in one process.
#include "search_dispatch.h"
#include "store_ops.h"

#include <atomic>
#include <map>
#include <stdexcept>
#include <thread>

#include "action_exports.h"
#include "failing_allocation.h"
#include "search_exports.h"
#include "search_fixture.h"
#include "sarnol_values.h"
#include "search_strategies.h"

namespace {

struct WriterCalls {
    static inline int errorGoals = 0;
    static inline int rss = 0;
    static inline int results = 0;
};

class SearchDispatchTest : public SearchEngineTest {
protected:
    void SetUp() override {
        SearchEngineTest::SetUp();
        WriterCalls::errorGoals = WriterCalls::rss = WriterCalls::results = 0;
        search_result_writers.errorGoals = [] { ++WriterCalls::errorGoals; };
        search_result_writers.rssFile = [] { ++WriterCalls::rss; };
        search_result_writers.results = [] { ++WriterCalls::results; };
        UseProgram(kCounterProgram);
        Write(Path("goals.txt"), "cond = 3\n");
        sarnol_options.goalsFile = Path("goals.txt");
    }
    void TearDown() override {
        search_result_writers = SearchResultWriters{};
        SearchEngineTest::TearDown();
    }
};

TEST_F(SearchDispatchTest, StepOfEachSearchType) {
    const std::pair<std::int32_t, SearchStep> cases[] = {
        {0, &OOVMGlobal::DoBFSSearch},    {1, &OOVMGlobal::DoRandomSearch}, {2, &OOVMGlobal::DoBeamSearch},
        {3, &OOVMGlobal::DoHeuristicSearch}, {4, &OOVMGlobal::DoDFSSearch}, {7, &OOVMGlobal::DoBFSSearch},
        {-1, &OOVMGlobal::DoBFSSearch},
    };
    for (const auto& [type, step] : cases) EXPECT_EQ(search_step(type), step) << type;
}

TEST_F(SearchDispatchTest, GoalsFile) {
    struct Case {
        const char* what;
        const char* text;  // null: no file
        bool option;
        std::set<std::string> goals;
    };
    const Case cases[] = {
        {"sorted, each once, up to END", "b\na\nb\nEND\nc\n", true, {"a", "b"}},
        {"up to the end without END", "y\nx", true, {"x", "y"}},
        {"no file", nullptr, true, {}},
        {"no option", "a\n", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove(Path("g.txt"));
        if (c.text != nullptr) Write(Path("g.txt"), c.text);
        if (c.option) {
            sarnol_options.goalsFile = Path("g.txt");
        } else {
            sarnol_options.goalsFile.clear();
        }
        EXPECT_EQ(read_search_goals(), c.goals);
    }
}

TEST_F(SearchDispatchTest, EachStrategySolvesTheGoal) {
    Write(Path("hgoal.txt"), "cond = 3\nignored\n");
    sarnol_options.hGoalFile = Path("hgoal.txt");
    sarnol_options.beamSize = 2;
    for (std::int32_t type : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(type);
        ASSERT_EQ(prepareTestGeneration(), 1) << Read(Path("anaerrors.txt"));
        sarnol_options.searchType = type;
        EXPECT_EQ(startTestGeneration(), 1);
        EXPECT_EQ(getNumSolvedTestGoals(), 1);
        // States of cond 0, 1, 2 expanded (depth 2); 4 states stored and 3 duplicates (each choice 0).
        EXPECT_EQ(getMaxReachedSearchDepth(), 2);
        EXPECT_EQ(getNumReachedStates(), 7);
    }
    EXPECT_EQ(WriterCalls::errorGoals, 5);
    EXPECT_EQ(WriterCalls::rss, 5);
    EXPECT_EQ(WriterCalls::results, 5);
}

// The driver tells a stop that ended the search from one that came while the results were
// written: the search counts as ended from its end until the next search starts.
TEST_F(SearchDispatchTest, SearchEndedWhileTheResultsAreWritten) {
    static int endedInWriter = -1;
    search_result_writers.results = [] { endedInWriter = getSearchEnded(); };
    ASSERT_EQ(prepareTestGeneration(), 1);
    EXPECT_EQ(startTestGeneration(), 1);
    EXPECT_EQ(endedInWriter, 1);
    EXPECT_EQ(getSearchEnded(), 1);
    // The next search is not ended while it runs, even after an earlier one ended.
    Write(Path("goals.txt"), "cond = -1\n");
    endedInWriter = -1;
    ASSERT_EQ(prepareTestGeneration(), 1);
    std::thread worker([] { startTestGeneration(); });
    while (getNumReachedStates() < 200) std::this_thread::yield();  // well into the search
    EXPECT_EQ(getSearchEnded(), 0);
    stopTestGeneration();
    worker.join();
    EXPECT_EQ(endedInWriter, 1);
}

// A worker that chooses 0 (a null dereference) or 1 (it ends, and with it every thread: a
// deadlock).
const char kFaultProgram[] =
    "//\n"
    "CLASSBEGIN|Worker\nVAR|NORM|MEMBER|x|OOINT\nFCT|NORM|VIRT|OOVOID||run||OOVOID\nCLASSEND\n"
    "VAR|NORM|STATIC|cond|OOINT\n"
    "FCTBEGIN|NORM|VIRT|OOVOID||Worker::run||OOVOID\n"
    "OOCONSTI|2\nOONONDETI\nOOJMPZERO|fail\nOORET\n"
    "OOLABEL|fail\nOOCONSTI|0\nOOGETI|Worker|x\n"
    "OORET\nFCTEND\n"
    "FCTBEGIN|NORM|STATIC|OOVOID||SETUPOOVM#\";;SETUPOOVM\".\"void\"#||OOVOID\n"
    "OONEW|Worker\nOOTHREADNEW|Worker|OOVOID||run||OOVOID\nOOTHREADSTART\n"
    "OOVMSTARTED\nOORET\nFCTEND\nEND\n";

// The driver's summary reads what the search found after the results are written, whose replays
// reset the interpreter and release the goal tables: the totals are those of the search's end.
TEST_F(SearchDispatchTest, TotalsOfTheSearchAtItsEnd) {
    search_result_writers.results = [] { StoreOps::ResetAll(); };
    struct Case {
        const char* what;
        const char* program;
        const char* goals;
        std::int32_t stored, transitions, goals_count;
        std::map<std::int32_t, std::int32_t> errors;  // kind -> count; every other kind 0
    };
    const Case cases[] = {
        // cond 0, 1, 2, 3 stored; from each of the first three a choice of 0 (a duplicate) and 1.
        {"no errors", kCounterProgram, "cond = 3\ncond = 1\n", 4, 6, 2, {}},
        {"a deadlock and a null dereference", kFaultProgram, "cond = 1\n", 3, 2, 1,
         {{0, 2}, {kDeadlockError, 1}, {kNullPointerError, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UseProgram(c.program);
        Write(Path("goals.txt"), c.goals);
        ASSERT_EQ(prepareTestGeneration(), 1) << Read(Path("anaerrors.txt"));
        ASSERT_EQ(startTestGeneration(), 1);
        EXPECT_EQ(getNumStoredStates(), c.stored);
        EXPECT_EQ(getNumTransitions(), c.transitions);
        EXPECT_EQ(getNumSearchGoals(), c.goals_count);
        for (std::int32_t kind = -1; kind <= kSearchErrorKinds; ++kind) {
            const auto it = c.errors.find(kind);
            EXPECT_EQ(getNumErrorGoals(kind), it != c.errors.end() ? it->second : 0) << kind;
        }
    }
}

// A search that the store cuts says so, from its end while its results are written; the next one
// that the store does not cut says it is not cut.
TEST_F(SearchDispatchTest, ASearchCutByTheStoreSaysSo) {
    Write(Path("hgoal.txt"), "cond = 3\n");
    sarnol_options.hGoalFile = Path("hgoal.txt");
    sarnol_options.beamSize = 2;
    static int cutInWriter = -1;
    search_result_writers.results = [] { cutInWriter = getSearchCutReason(); };
    for (std::int32_t type : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(type);
        sarnol_options.searchType = type;
        {
            // The goal lies beyond the first three states.
            ScopedStateStoreLimit limit(3);
            ASSERT_EQ(prepareTestGeneration(), 1);
            EXPECT_EQ(startTestGeneration(), 1);
            EXPECT_EQ(getNumSolvedTestGoals(), 0);
            EXPECT_EQ(cutInWriter, 1);
            EXPECT_EQ(getSearchCutReason(), 1);
        }
        ASSERT_EQ(prepareTestGeneration(), 1);
        EXPECT_EQ(startTestGeneration(), 1);
        EXPECT_EQ(getNumSolvedTestGoals(), 1);
        EXPECT_EQ(cutInWriter, 0);
        errorcontainer_clear();
    }
}

// A search that has nothing left but states at its depth limit was cut by that limit, whatever
// its strategy; one that solved its goals first, or had its space explored within the limit, was
// not.
TEST_F(SearchDispatchTest, ASearchEndedByItsDepthLimitSaysSo) {
    Write(Path("hgoal.txt"), "cond = 3\n");
    sarnol_options.hGoalFile = Path("hgoal.txt");
    sarnol_options.beamSize = 2;
    for (std::int32_t type : {0, 1, 2, 3, 4}) {
        SCOPED_TRACE(type);
        sarnol_options.searchType = type;
        sarnol_options.userDepthLimit = 1;  // the goal lies at depth 2
        ASSERT_EQ(prepareTestGeneration(), 1);
        EXPECT_EQ(startTestGeneration(), 1);
        EXPECT_EQ(getNumSolvedTestGoals(), 0);
        EXPECT_EQ(getSearchCutReason(), kSearchCutByDepthLimit);
        sarnol_options.userDepthLimit = 10;
        ASSERT_EQ(prepareTestGeneration(), 1);
        EXPECT_EQ(startTestGeneration(), 1);
        EXPECT_EQ(getNumSolvedTestGoals(), 1);
        EXPECT_EQ(getSearchCutReason(), 0);
    }
}

TEST_F(SearchDispatchTest, WithoutAHeuristicGoalFileNoSearchRunsButResultsAreWritten) {
    ASSERT_EQ(prepareTestGeneration(), 1);
    sarnol_options.searchType = 3;
    sarnol_run_state.maxReachedDepth = 77;
    for (bool option : {false, true}) {
        if (option) sarnol_options.hGoalFile = Path("absent.txt");
        EXPECT_EQ(startTestGeneration(), 1);
        EXPECT_EQ(sarnol_run_state.maxReachedDepth.load(), 77);
    }
    EXPECT_EQ(WriterCalls::rss, 2);
    EXPECT_EQ(WriterCalls::results, 2);
    // Without the error-goal flag the error goals are not written.
    sarnol_options.dumpErrors = 0;
    EXPECT_EQ(startTestGeneration(), 1);
    EXPECT_EQ(WriterCalls::errorGoals, 2);
    EXPECT_EQ(WriterCalls::results, 3);
}

TEST_F(SearchDispatchTest, SpecificStarts) {
    ASSERT_EQ(prepareTestGeneration(), 1);
    EXPECT_EQ(startSpecificBFSTestGeneration("cond = 2"), 1);
    EXPECT_EQ(getNumSolvedTestGoals(), 1);
    EXPECT_EQ(getMaxReachedSearchDepth(), 1);
    Write(Path("hgoal.txt"), "cond = 3\n");
    sarnol_options.hGoalFile = Path("hgoal.txt");
    EXPECT_EQ(startSpecificTestGeneration(), 1);
    EXPECT_EQ(getNumSolvedTestGoals(), 2) << "the specific start keeps the solved-goal count";
    EXPECT_EQ(WriterCalls::errorGoals, 0);
    EXPECT_EQ(WriterCalls::results, 2);
}

TEST_F(SearchDispatchTest, StopFromTheDriversThread) {
    Write(Path("goals.txt"), "cond = -1\n");  // never holds: the search would run on for ever
    ASSERT_EQ(prepareTestGeneration(), 1);
    std::atomic<bool> searching{true};
    std::thread worker([&] {
        startTestGeneration();
        searching = false;
    });
    while (getNumReachedStates() < 200) {
        EXPECT_GE(getMaxReachedSearchDepth(), 0);
        EXPECT_EQ(getNumSolvedTestGoals(), 0);
        std::this_thread::yield();
    }
    // The caller's reason, for the report: the first one given counts.
    EXPECT_EQ(setSearchStopReason(sarnol::kStopTimeout), 1);
    EXPECT_EQ(setSearchStopReason(sarnol::kStopFile), 0);
    EXPECT_EQ(setSearchStopReason(99), 0);
    stopTestGeneration();
    const std::int32_t depthAtStop = getMaxReachedSearchDepth();
    worker.join();
    EXPECT_FALSE(searching);
    EXPECT_EQ(search_stop_reason(), sarnol::kStopTimeout);
    EXPECT_EQ(getSearchCutReason(), 0);
    // One state a depth: at most the expansion under way and one more after the request.
    EXPECT_LE(getMaxReachedSearchDepth(), depthAtStop + 1);
    EXPECT_EQ(WriterCalls::results, 1);
    // The stop ended that search only: a stop that comes before a search starts (here after the
    // preparation) does not end the next one.
    EXPECT_EQ(sarnol_run_state.stopFlag.load(), 1);
    Write(Path("goals.txt"), "cond = 3\n");
    ASSERT_EQ(prepareTestGeneration(), 1);
    stopTestGeneration();
    startTestGeneration();
    EXPECT_EQ(getNumSolvedTestGoals(), 1);
    EXPECT_EQ(getMaxReachedSearchDepth(), 2);
    EXPECT_EQ(sarnol_run_state.stopFlag.load(), 0);
    EXPECT_EQ(search_stop_reason(), 0);
    // Likewise the specific starts.
    ASSERT_EQ(prepareTestGeneration(), 1);
    stopTestGeneration();
    EXPECT_EQ(startSpecificBFSTestGeneration("cond = 2"), 1);
    EXPECT_EQ(getMaxReachedSearchDepth(), 1);
    ASSERT_EQ(prepareTestGeneration(), 1);
    stopTestGeneration();
    Write(Path("hgoal.txt"), "cond = 3\n");
    sarnol_options.hGoalFile = Path("hgoal.txt");
    EXPECT_EQ(startSpecificTestGeneration(), 1);
    EXPECT_EQ(getMaxReachedSearchDepth(), 2);
}

TEST_F(SearchDispatchTest, TwoSearchesWriteTheirGoalsToOneFile) {
    sarnol_goals_result_file_set(Path("SGinfo").c_str());
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(prepareTestGeneration(), 1);
        startTestGeneration();
        EXPECT_EQ(writeGoalsResultFile(), 1);
    }
    EXPECT_EQ(Read(Path("SGinfo")), "cond = 3\ncond = 3\n");
}

// A search that runs out of memory anywhere (the interpreter, the goal hits, the store) ends with
// the memory reason and writes its results; the process and the engine go on. Every allocation
// of the search fails in turn. (The symbol library and the solver end the process on a failed
// allocation of their own by design, so the program here is a concrete one.)
TEST_F(SearchDispatchTest, ASearchThatRunsOutOfMemoryAnywhereEndsWithTheMemoryReason) {
    static int cutInWriter = -1;
    search_result_writers.results = [] { cutInWriter = getSearchCutReason(); };
    long failures = 0;
    for (long n = 0;; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(prepareTestGeneration(), 1) << Read(Path("anaerrors.txt"));
        errorcontainer_clear();
        cutInWriter = -1;
        FailAllocation(n);
        ASSERT_EQ(startTestGeneration(), 1);
        const bool failed = AllocationFailed();
        FailAllocation(-1);
        if (!failed) {
            // The search needs fewer allocations: it ran whole.
            EXPECT_EQ(getSearchCutReason(), 0);
            EXPECT_EQ(getNumSolvedTestGoals(), 1);
            EXPECT_EQ(getNumStoredStates(), 4);
            break;
        }
        ++failures;
        EXPECT_EQ(getSearchCutReason(), 2);
        EXPECT_EQ(cutInWriter, 2);
        EXPECT_EQ(state_store_stop(), StateStoreStop::Memory);
        EXPECT_EQ(errorcontainer_list(), std::vector<std::string>{kStateStoreMemoryMessage});
    }
    EXPECT_GT(failures, 10);
    errorcontainer_clear();
}

// Any other failure in the search ends it with its text in the error container and reason 3; the
// results are written, and the next search runs.
TEST_F(SearchDispatchTest, ASearchThatFailsOtherwiseSaysWhy) {
    const StoreGoalHooks hooks = store_goal_hooks;
    store_goal_hooks.recordHits = [](std::int32_t) { throw std::runtime_error("no room for the hit"); };
    ASSERT_EQ(prepareTestGeneration(), 1);
    EXPECT_EQ(startTestGeneration(), 1);
    store_goal_hooks = hooks;
    EXPECT_EQ(getSearchCutReason(), kSearchCutByError);
    const std::string text = std::string(kSearchErrorMessage) + "no room for the hit";
    EXPECT_EQ(search_error_text(), text);
    EXPECT_EQ(errorcontainer_list(), std::vector<std::string>{text});
    EXPECT_EQ(WriterCalls::results, 1);
    errorcontainer_clear();
    ASSERT_EQ(prepareTestGeneration(), 1);
    EXPECT_EQ(startTestGeneration(), 1);
    EXPECT_EQ(getSearchCutReason(), 0);
    EXPECT_EQ(search_error_text(), "");
    EXPECT_EQ(getNumSolvedTestGoals(), 1);
}

}  // namespace
