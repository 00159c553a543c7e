// The instrumentation run of createTraces.
#include "instrumentation_run.h"

#include <cstdio>

#include "machine_state.h"
#include "observe_ops.h"
#include "result_files.h"
#include "sarnol_options.h"
#include "test_preparation.h"

namespace {

using I = OOVMInterpreter;

// Kept after the run because last_instrumentation_totals() hands out a reference to it. The next
// run overwrites the figures behind that reference, so a caller who needs them longer has to copy
// them.
ReplayTotals totals;

void write_timing_report(const std::string& resultFile) {
    // Without a name the report would be created as ".ist" in the current folder.
    if (resultFile.empty()) return;
    std::FILE* f = std::fopen((resultFile + ".ist").c_str(), "w");
    if (f == nullptr) return;
    write_replay_report_head(f, totals);
    std::fprintf(f, "Pure code running time        : %f\n", report_seconds(totals.running));
    std::fprintf(f, "Instrumentation dump time     : %f\n", report_seconds(totals.dumping));
    std::fprintf(f, "static and nonvirt fct calls  : %f\n", report_seconds(I::callTiming.staticCallTicks));
    std::fprintf(f, "virtual fct calls             : %f\n", report_seconds(I::callTiming.virtualCallTicks));
    std::fprintf(f, "return time (without val)     : %f\n", report_seconds(I::callTiming.returnTicks));
    std::fprintf(f, "return time (with val)        : %f\n", report_seconds(I::ValueReturnTicks()));
    std::fclose(f);
}

}  // namespace

void run_instrumentation() {
    const std::string resultFile = sarnol_options.resultFile.str();
    totals = ReplayTotals{};
    // A program that failed to load or link would overwrite good traces with its own.
    const bool loaded = prepare_program() && check_analysis_errors() == 0;
    // This comes before the replays because they write the traces that depend on what is observed.
    if (loaded) ObserveOps::SetUpInterfaceObservation();
    // Done even when loading failed, since the report is still written and would otherwise show
    // the call times of an earlier run.
    I::ResetCallTiming();
    if (loaded) {
        replay_solved_goals(resultFile, totals, {});
        // An error goal list is read only if the option is on, and its replays add to the same
        // totals as the solved goals.
        if (sarnol_options.dumpErrors != 0) replay_error_goals(error_goal_list_name(), totals, {});
    }
    write_timing_report(resultFile);
}

const ReplayTotals& last_instrumentation_totals() { return totals; }
