// The result dump after a search.
#include "result_dump.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <vector>

#include "engine_errors.h"
#include "exec_ops.h"
#include "machine_state.h"
#include "observe_ops.h"
#include "profile_clock.h"
#include "profiling_report.h"
#include "program_setup.h"
#include "random_streams.h"
#include "read_line.h"
#include "record_tokens.h"
#include "result_files.h"
#include "sarnol_options.h"
#include "search_dispatch.h"
#include "side_reports.h"
#include "status_files.h"
#include "store_ops.h"
#include "trace_writer.h"

namespace {

using I = OOVMInterpreter;

// Marks 0 and 1 name no trace, and write_coverage_lists passes over them. The trace at index k of
// trace_names has mark k + 2.
constexpr std::int32_t kFirstTraceMark = 2;

// A name's position determines its mark, so names are only appended. Removing or reordering
// entries would make marks already stored in the coverage table point to other traces.
std::vector<std::string> trace_names;
ReplayTotals dump_totals;

// Replays the choice sequence of an open goal file up to its "END" (or its end).
void replay_choices(std::FILE* goalFile) {
    // The loop ends only on "END", so it relies on read_line giving that text at the end of the
    // file too.
    for (std::uint32_t k = 0;; ++k) {
        std::string line = read_line(goalFile);
        if (line == "END") return;
        const GoalFileStep step = goal_file_step(std::move(line));
        // The seed depends only on the position of the step, 2 for the first and 3 for the second,
        // so each replay of a file uses the same seeds. It has to be set before the step runs.
        rng2_seed(k + 2);
        StoreOps::StepThread(step.thread, step.value);
    }
}

// Reads a list of records of `lines` lines each, the goal file second to last and the trace file
// last, up to "END" (or the end of the file). A record whose goal file is "NOT SOLVED" is passed
// over; one whose goal file opens counts as a replay and goes to replay(goal, traceFile), which
// closes the goal file. The ticks from the opening to the end of the replay add to the overall time.
template <typename F>
void replay_records(const std::string& list, int lines, ReplayTotals& totals, F&& replay) {
    std::FILE* in = std::fopen(list.c_str(), "r");
    if (in == nullptr) return;
    for (;;) {
        // This reads the first line of a record, which is needed only to recognise the end of the
        // list.
        if (read_line(in) == "END") break;
        // Three lines of a record are read outside this loop. A record of three lines skips
        // nothing here; one of five skips two, the program counter and the source line.
        for (int k = 3; k < lines; ++k) read_line(in);
        const std::string goalFile = read_line(in);
        const std::string traceFile = read_line(in);
        // Both names have been read by now, so the next round starts exactly at the next record.
        if (goalFile == "NOT SOLVED") continue;
        const std::int64_t start = profile_ticks();
        std::FILE* goal = std::fopen(goalFile.c_str(), "r");
        if (goal != nullptr) {
            ++totals.runs;
            replay(goal, traceFile);
        }
        totals.overall += profile_ticks() - start;
    }
    std::fclose(in);
}

}  // namespace

// Result-file records: the goal text, the goal file, the trace file.
void replay_solved_goals(const std::string& resultFile, ReplayTotals& totals, const ReplaySettings& settings) {
    // The flag belongs to this call, so every call builds and saves a starting state of its own
    // and does not restore one that an earlier call left behind.
    bool startSaved = false;
    replay_records(resultFile, 3, totals, [&](std::FILE* goal, const std::string& traceFile) {
        // Set before the record's replay begins, so that the code it covers is put down to this
        // trace and not to the previous one.
        if (settings.coverageMarks && I::coverageOn != 0) ExecOps::coverageTraceMark = coverage_trace_mark(traceFile);
        if (!startSaved) {
            // The reset is not timed here; only the error replays add to the resetting time.
            StoreOps::ResetAll();
            const std::int64_t t = profile_ticks();
            StoreOps::StartTraceRun();
            totals.startingState += profile_ticks() - t;
            // The state must be saved after the start run and before the first choice. Saved any
            // later, it would hold the moves of this goal, and the following goals would begin
            // from there.
            StoreOps::SaveStartingState();
            startSaved = true;
        } else {
            const std::int64_t t = profile_ticks();
            StoreOps::RestoreStartingState();
            totals.startingState += profile_ticks() - t;
        }
        const std::int64_t started = profile_ticks();
        replay_choices(goal);
        std::fclose(goal);
        const std::int64_t t = profile_ticks();
        totals.running += t - started;
        WriteTrace(traceFile);
        totals.dumping += profile_ticks() - t;
    });
}

// Error-goal records: kind, program counter, source line, goal file, trace file.
void replay_error_goals(const std::string& errorList, ReplayTotals& totals, const ReplaySettings& settings) {
    // Each error goal gets a full reset and start instead of a restored state. Its replay and its
    // trace writing are not added to the running and dumping times, so those two cover solved
    // goals only, while the overall time covers both kinds.
    replay_records(errorList, 5, totals, [&](std::FILE* goal, const std::string& traceFile) {
        std::int64_t t = profile_ticks();
        StoreOps::ResetAll();
        totals.resetting += profile_ticks() - t;
        t = profile_ticks();
        StoreOps::StartTraceRun();
        totals.startingState += profile_ticks() - t;
        replay_choices(goal);
        std::fclose(goal);
        if (settings.errorSideReports) {
            WriteCse(traceFile);
            WriteCst(traceFile);
        }
        WriteTrace(traceFile);
    });
}

namespace {

// Writes each piece of text between line ends (an end at the very end makes no further piece).
template <typename F>
void for_each_piece(const char* text, F&& f) {
    // The text "a\n\nb\n" gives the pieces "a", "" and "b": empty lines in the middle are kept,
    // and an empty text gives none.
    const std::string s = text;
    std::size_t from = 0;
    while (from < s.size()) {
        const std::size_t end = s.find('\n', from);
        if (end == std::string::npos) {
            f(s.substr(from));
            return;
        }
        f(s.substr(from, end - from));
        from = end + 1;
    }
}

double seconds(std::int64_t profileTicks) { return report_seconds(profileTicks); }

void write_timing_report(const std::string& resultFile) {
    std::FILE* f = std::fopen((resultFile + ".ist").c_str(), "w");
    if (f == nullptr) return;
    const TraceDumpTimers& d = trace_dump_timers;
    write_replay_report_head(f, dump_totals);
    std::fprintf(f, "Dumping time                  : %f\n", seconds(dump_totals.dumping));
    std::fprintf(f, "Overall dump smi solving time : %f\n", seconds(d.smiSolving));
    std::fprintf(f, "dump filling path cond sets   : %f\n", seconds(d.fillingPathCondSets));
    std::fprintf(f, "overall smi var it time       : %f\n", seconds(d.varIteration));
    std::fprintf(f, "inner smi var it time         : %f\n", seconds(d.innerVarIteration));
    std::fprintf(f, "inner smi var it time 1       : %f\n", seconds(d.innerVarIteration1));
    std::fprintf(f, "inner smi var it time 2       : %f\n", seconds(d.innerVarIteration2));
    std::fprintf(f, "dump solving time             : %f\n", seconds(d.solving));
    std::fprintf(f, "dump smi id check time        : %f\n", seconds(d.idCheck));
    std::fprintf(f, "overall file dumping time     : %f\n", seconds(d.fileDumping));
    std::fprintf(f, "line translation time         : %f\n", seconds(d.lineTranslation));
    // The formatter's totals are profile ticks, as the trace writer's timers are.
    std::fprintf(f, "line cutting time 1           : %f\n", seconds(ObserveOps::lineCuttingTicks1));
    std::fprintf(f, "line cutting time 2           : %f\n", 0.0);
    std::fprintf(f, "line cutting time 3           : %f\n", seconds(ObserveOps::lineCuttingTicks3));
    std::fprintf(f, "line cutting time 4           : %d\n", static_cast<int>(ObserveOps::lineCuttingCount4));
    std::fclose(f);
}

}  // namespace

// A trace file that is already known keeps its mark. The first name gets 2, a second one 3, and
// the first name asked for again still gives 2.
std::int32_t coverage_trace_mark(const std::string& traceFile) {
    for (std::size_t k = 0; k < trace_names.size(); ++k) {
        if (trace_names[k] == traceFile) return kFirstTraceMark + static_cast<std::int32_t>(k);
    }
    trace_names.push_back(traceFile);
    return kFirstTraceMark + static_cast<std::int32_t>(trace_names.size()) - 1;
}

void write_coverage_lists(const std::string& resultFile) {
    std::FILE* cov = std::fopen((resultFile + ".cov").c_str(), "w");
    std::FILE* pure = std::fopen((resultFile + ".pure.cov").c_str(), "w");
    std::FILE* sorted = std::fopen((resultFile + ".sorted.cov").c_str(), "w");
    // The lists are written together or not at all. If one file cannot be opened, those that did
    // open are left empty, and the loop at the end closes them.
    if (cov != nullptr && pure != nullptr && sorted != nullptr) {
        std::set<std::string> rotated;
        const char* last = nullptr;
        // The bound respects both the size of the mark table and the program length. A negative
        // length is raised to 0 first, because as a size_t it would turn into a huge number.
        const std::size_t n = std::min(ExecOps::coverageMarks.size(), static_cast<std::size_t>(std::max(0, I::programLength)));
        for (std::size_t pc = 0; pc < n; ++pc) {
            const std::int32_t mark = ExecOps::coverageMarks[pc];
            if (mark == 0 || mark == 1) continue;
            const char* text = source_line_of_pc(static_cast<std::int32_t>(pc));
            // This compares addresses, not characters: neighbouring instructions with the same
            // source text pointer are listed once, under the trace of the first marked one. A
            // source line that comes up again further on is listed again in the first two files,
            // but not in the sorted one, where the set removes repeats.
            if (text == last) continue;
            last = text;
            const std::string& name = coverage_trace_name(mark);
            for_each_piece(text, [&](const std::string& piece) {
                std::fprintf(cov, "%s\n%s\n", piece.c_str(), name.c_str());
                std::fprintf(pure, "%s\n", piece.c_str());
            });
            rotated.insert(rotate_source_text(text));
        }
        std::fputs("END\n", cov);
        std::fputs("END\n", pure);
        // The set iterates in ascending order, which is what sorts this list.
        for (const std::string& t : rotated) std::fprintf(sorted, "%s\n", t.c_str());
        std::fputs("END\n", sorted);
    }
    for (std::FILE* f : {cov, pure, sorted}) {
        if (f != nullptr) std::fclose(f);
    }
}

GoalFileStep goal_file_step(std::string line) {
    GoalFileStep step;
    // cut_token takes the part before the bar out of the line, so this has to run before the value
    // is read from the rest. "3|7" gives thread 3 and value 7.
    step.thread = oovm_atoi(cut_token(line, "|"));
    step.value = oovm_atoi(line);
    return step;
}

const std::string& coverage_trace_name(std::int32_t mark) {
    // The empty name is static because the function returns a reference. A reference to a stored
    // name holds only until the next new trace is added, since the vector may then move its
    // strings.
    static const std::string none;
    // The subtraction is done in 64 bits so that it cannot overflow for a very small mark. Marks 0
    // and 1 give -2 and -1 and so end up with the empty name.
    const std::int64_t k = static_cast<std::int64_t>(mark) - kFirstTraceMark;
    return k >= 0 && k < static_cast<std::int64_t>(trace_names.size()) ? trace_names[static_cast<std::size_t>(k)] : none;
}

// "12|x = 1" becomes "x = 1|12", so the sorted list is ordered by what follows the first bar. A
// text without a bar is treated as if the part before it were empty.
std::string rotate_source_text(const std::string& text) {
    const std::size_t bar = text.find('|');
    if (bar == std::string::npos) return "|" + text;
    return text.substr(bar + 1) + "|" + text.substr(0, bar);
}

const ReplayTotals& last_dump_totals() { return dump_totals; }

double report_seconds(std::int64_t profileTicks) {
    // The ticks are cut to whole milliseconds first, so shorter times print as 0.000000.
    return static_cast<double>(ms_of_profile_ticks(profileTicks)) / 1000.0;
}

// These lines open both the dump's timing report and that of the instrumentation run, so a change
// here alters both files.
void write_replay_report_head(std::FILE* f, const ReplayTotals& totals) {
    std::fprintf(f, "Num of instrumentation runs   : %d\n", totals.runs);
    std::fprintf(f, "Overall instrumentation time  : %f\n", report_seconds(totals.overall));
    std::fprintf(f, "Resetting time                : %f\n", report_seconds(totals.resetting));
    std::fprintf(f, "Starting State time           : %f\n", report_seconds(totals.startingState));
}

void dump_results() {
    const std::string resultFile = sarnol_options.resultFile.str();
    dump_totals = ReplayTotals{};
    // The result file and the error list have to be written before the replays further down, which
    // read their records back from them.
    WriteResults();
    if (sarnol_options.dumpErrors != 0) WriteErrorGoals();
    if (side_report_switches.expressionCache) WriteSmiExprCache();
    if (side_report_switches.symbolicDisplay) WriteSymDis();
    write_rand_file();
    // The totals were zeroed above, so after this early return last_dump_totals() reports no
    // replays and not those of the previous dump.
    if (sarnol_options.stopAfterGDump != 0) return;
    ObserveOps::SetUpInterfaceObservation();
    trace_dump_timers = TraceDumpTimers{};
    // One set of settings serves both kinds of replay: the solved goals look only at
    // coverageMarks, the error goals only at errorSideReports.
    const ReplaySettings dumpReplays{.coverageMarks = true, .errorSideReports = true};
    replay_solved_goals(resultFile, dump_totals, dumpReplays);
    // The coverage lists and the timing report are named after the result file: without one
    // (a search run for its counts alone) they would land in whatever folder is current as
    // ".cov", ".ist" and the like.
    const bool named = !sarnol_options.resultFile.empty();
    // The lists are written before the error replays, which set no coverage mark of their own.
    // Written afterwards, they could show code covered by an error goal under the name of the last
    // solved goal's trace.
    if (named && I::coverageOn != 0) write_coverage_lists(resultFile);
    if (sarnol_options.dumpErrors != 0) replay_error_goals(error_goal_list_name(), dump_totals, dumpReplays);
    if (named) write_timing_report(resultFile);
}

void install_result_writers() {
    // The search reaches these writers through function pointers, so this has to run before a
    // search that should produce the files.
    search_result_writers.errorGoals = &WriteErrorGoals;
    search_result_writers.rssFile = &write_rss_file;
    search_result_writers.results = &dump_results;
}
