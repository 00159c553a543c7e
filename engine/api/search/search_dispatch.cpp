// The search exports' work (see search_dispatch.h).
#include "search_dispatch.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <exception>
#include <limits>
#include <new>

#include "engine_errors.h"
#include "goal_checks.h"
#include "heuristic_value.h"
#include "machine_layout.h"
#include "machine_state.h"
#include "program_setup.h"
#include "read_line.h"
#include "sarnol_options.h"
#include "sarnol_values.h"
#include "search_strategies.h"
#include "state_store.h"
#include "store_ops.h"

SearchResultWriters search_result_writers;

namespace {

std::int32_t depth_limit() { return sarnol_options.userDepthLimit; }

// Adds a line to the error container unless there is no memory left for it.
void report(const std::string& message) {
    try {
        errorcontainer_add(message);
    } catch (const std::bad_alloc&) {
    }
}

std::string g_search_error;

// The search failed on an unexpected error: its text goes to the error container and the report.
void failed(const char* what) {
    try {
        g_search_error = std::string(kSearchErrorMessage) + what;
    } catch (const std::bad_alloc&) {
        g_search_error.clear();
    }
    report(g_search_error);
}

// A writer that runs out of memory leaves its result incomplete and says so; the process goes on.
void call(void (*writer)()) {
    if (writer == nullptr) return;
    try {
        writer();
    } catch (const std::bad_alloc&) {
        report(kResultsOutOfMemoryMessage);
    }
}

// A stop asked for during an earlier search ended that search; the one that starts runs.
std::atomic<std::int32_t> g_stop_reason_given{0};

void clear_stop_request() {
    sarnol_run_state.stopFlag.store(0, std::memory_order_relaxed);
    g_stop_reason_given.store(0, std::memory_order_relaxed);
}

// Read by the driver's timer thread while the worker writes the results.
std::atomic<bool> g_search_ended{false};
std::atomic<std::int32_t> g_search_cut{0};
std::atomic<std::int32_t> g_search_stop{0};

SearchTotals g_search_totals;

// Counted once per search, from what the interpreter and the goal tables hold at its end: the
// search loops themselves pay nothing for it.
void take_search_totals() {
    SearchTotals t;
    const std::int64_t stored = StoreOps::NumNewStates();
    const std::int64_t reached = stored + StoreOps::NumDuplicateStates();
    const auto clamp = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::min<std::int64_t>(v, std::numeric_limits<std::int32_t>::max()));
    };
    t.storedStates = clamp(stored);
    t.reachedStates = clamp(reached);
    t.transitions = clamp(std::max<std::int64_t>(reached - 1, 0));
    t.goals = static_cast<std::int32_t>(goal_table().size());
    for (const auto& [state, code] : StoreOps::errorStates) {
        ++t.errors[search_error_kind(code)];
        ++t.errors[kAllErrors];
    }
    g_search_totals = t;
}

// Runs a search and keeps why it was cut and what it found, before the results are written
// (which may reset the store). Running out of memory anywhere in the search (the interpreter, the
// solver, the goal checks) ends it as the store's own refusal does, with the memory reason; any
// other failure ends it with its text in the error container. Either way the states stored so
// far are the search's result.
template <typename Search>
void run_search(Search&& search) {
    g_search_cut.store(0, std::memory_order_relaxed);
    g_search_stop.store(0, std::memory_order_relaxed);
    g_search_error.clear();
    // A search that returns before making its store (no heuristic goal) was not cut.
    state_store_clear_stop();
    search_forget_depth_limit_end();
    std::int32_t cut = 0;
    try {
        search();
    } catch (const std::bad_alloc&) {
        state_store_out_of_memory();
    } catch (const std::exception& e) {
        cut = kSearchCutByError;
        failed(e.what());
    } catch (...) {
        cut = kSearchCutByError;
        failed("unknown error");
    }
    if (cut == 0) cut = static_cast<std::int32_t>(state_store_stop());
    if (cut == 0 && search_ended_at_depth_limit()) cut = kSearchCutByDepthLimit;
    g_search_cut.store(cut, std::memory_order_relaxed);
    if (sarnol_run_state.stopFlag.load(std::memory_order_relaxed) != 0) {
        const std::int32_t reason = g_stop_reason_given.load(std::memory_order_relaxed);
        g_search_stop.store(reason != sarnol::kStopNone ? reason : kSearchStoppedWithoutReason,
                            std::memory_order_relaxed);
    }
    take_search_totals();
}

}  // namespace

const SearchTotals& last_search_totals() { return g_search_totals; }

SearchErrorKind search_error_kind(std::int32_t code) {
    const std::pair<const std::int32_t*, SearchErrorKind> kinds[] = {
        {&OOVMDEADLOCKERROR, kDeadlockError},          {&OOVMNULLPOINTERERROR, kNullPointerError},
        {&OOVMLIVELOCKERROR, kLivelockError},          {&OOVMDIVIDEBYZEROERROR, kDivisionByZeroError},
        {&OOVMARRAYBOUNDSERROR, kArrayBoundsError},    {&OOVMASSERTIONVIOLATIONERROR, kAssertionError},
        {&OOVMSYMCONSTRAINTERROR, kConstraintError},
    };
    for (const auto& [value, kind] : kinds) {
        if (*value == code) return kind;
    }
    return kOtherError;
}

bool search_has_ended() { return g_search_ended.load(std::memory_order_acquire); }

std::int32_t search_cut_reason() { return g_search_cut.load(std::memory_order_relaxed); }

std::int32_t search_stop_reason() { return g_search_stop.load(std::memory_order_relaxed); }

bool search_give_stop_reason(std::int32_t reason) {
    if (reason < sarnol::kStopFile || reason > sarnol::kStopInterrupt) return false;
    std::int32_t none = sarnol::kStopNone;
    return g_stop_reason_given.compare_exchange_strong(none, reason, std::memory_order_relaxed);
}

const std::string& search_error_text() { return g_search_error; }

std::set<std::string> read_search_goals() {
    std::set<std::string> goals;
    if (sarnol_options.goalsFile.isSet() && !sarnol_options.goalsFile.empty()) {
        read_goals_file(sarnol_options.goalsFile.str(), goals);
    }
    return goals;
}

void OOVMGlobal::DoBFSSearch() { search_bfs(depth_limit(), kSearchTableSize, read_search_goals()); }
void OOVMGlobal::DoDFSSearch() { search_dfs(depth_limit(), kSearchTableSize, read_search_goals()); }
void OOVMGlobal::DoRandomSearch() { search_random(depth_limit(), kSearchTableSize, read_search_goals()); }
void OOVMGlobal::DoBeamSearch() { search_beam(depth_limit(), kSearchTableSize, read_search_goals()); }

void OOVMGlobal::DoHeuristicSearch() {
    const std::set<std::string> goals = read_search_goals();
    const OptionText& file = sarnol_options.hGoalFile;
    if (!file.isSet() || file.empty()) return;
    std::FILE* in = std::fopen(file.c_str(), "rb");
    if (in == nullptr) return;
    const std::string heuristicGoal = read_line(in);
    std::fclose(in);
    install_heuristic_value();
    search_heuristic(depth_limit(), kSearchTableSize, goals, heuristicGoal);
}

void OOVMGlobal::DoSpecificBFSSearch(const std::string& goal) { search_bfs(depth_limit(), kSearchTableSize, {goal}); }

SearchStep search_step(std::int32_t searchType) {
    switch (searchType) {
        case sarnol::kSearchRandom: return &OOVMGlobal::DoRandomSearch;
        case sarnol::kSearchRandomBeam: return &OOVMGlobal::DoBeamSearch;
        case sarnol::kSearchHeuristic: return &OOVMGlobal::DoHeuristicSearch;
        case sarnol::kSearchDepthFirst: return &OOVMGlobal::DoDFSSearch;
        default: return &OOVMGlobal::DoBFSSearch;
    }
}

std::int32_t start_test_generation() {
    clear_stop_request();
    g_search_ended.store(false, std::memory_order_release);
    goal_hit_counter_reset();
    log_message("Begin searching");
    run_search(search_step(sarnol_options.searchType));
    g_search_ended.store(true, std::memory_order_release);
    log_message("Search finished");
    if (sarnol_options.dumpErrors != 0) call(search_result_writers.errorGoals);
    log_message("no further progress from no on...");
    call(search_result_writers.rssFile);
    log_message("results dumped");
    call(search_result_writers.results);
    log_message("solved goals dumped");
    return 1;
}

std::int32_t start_specific_test_generation() {
    clear_stop_request();
    run_search(&OOVMGlobal::DoHeuristicSearch);
    call(search_result_writers.rssFile);
    call(search_result_writers.results);
    return 1;
}

std::int32_t start_specific_bfs_test_generation(const char* goal) {
    clear_stop_request();
    log_message("OOVMGlobal::DoSpecificBFSSearch");
    run_search([goal] { OOVMGlobal::DoSpecificBFSSearch(goal != nullptr ? goal : ""); });
    call(search_result_writers.rssFile);
    log_message("results dumped");
    call(search_result_writers.results);
    log_message("solved goals dumped");
    return 1;
}
