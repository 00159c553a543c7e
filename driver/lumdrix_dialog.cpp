/*
 * Runs one action of the driver in a hand-made event loop, where posted command numbers and timers
 * are the events. OnInitDialog loads the engine and sets a start timer, which posts the command of
 * the chosen action; the action calls the engine and posts IDOK or IDCANCEL to end the loop. The
 * sse action instead starts its search on a worker thread, and the loop polls the engine for
 * progress, reasons to stop and Ctrl-C until the worker posts IDOK. The worker reaches the loop
 * only through the command queue, which a mutex guards. The worker is joined before the summary
 * asks for the totals.
 */
#include "lumdrix_dialog.h"

#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <climits>
#include <csignal>
#include <unistd.h>

#include "sarnol_values.h"
#include "win_clock.h"
#include "win_file.h"
#include "win_memory.h"
#include "win_path.h"

namespace {

// How long the loop sleeps at most before it looks at the posted commands again.
constexpr std::int64_t kLoopSliceMs = 10;

// Counts the Ctrl-C presses since install_sigint. The signal handler writes it and the loop reads
// it, hence the volatile sig_atomic_t.
volatile std::sig_atomic_t g_interrupts = 0;
// Set by the loop once the search has ended and its results are being written: a second Ctrl-C
// then lets the writing finish (the result file names the trace files) and ends the run after it.
volatile std::sig_atomic_t g_writing_results = 0;
// The action that was in force before the search; it holds something to restore only while
// g_sigint_installed is true.
struct sigaction g_previous_sigint;
bool g_sigint_installed = false;

// The first press is only counted, and the loop turns it into a stop request. A second one leaves
// through _exit, which runs no destructors and flushes no streams, because little else may be
// called from a signal handler.
extern "C" void on_sigint(int) {
    g_interrupts = g_interrupts + 1;
    if (g_interrupts >= 2 && g_writing_results == 0) _exit(kExitInterruptedTwice);
}

void install_sigint() {
    // Cleared before the handler is in place, so that a press right after the installation is not
    // lost.
    g_interrupts = 0;
    g_writing_results = 0;
    struct sigaction action {};
    action.sa_handler = on_sigint;
    sigemptyset(&action.sa_mask);
    g_sigint_installed = sigaction(SIGINT, &action, &g_previous_sigint) == 0;
}

void restore_sigint() {
    if (g_sigint_installed) sigaction(SIGINT, &g_previous_sigint, nullptr);
    g_sigint_installed = false;
}

// Available memory in millions of bytes, capped at the largest 32-bit value: 8,000,000,000 bytes
// give 8000.
std::uint32_t memory_units() {
    const std::uint64_t units = qmxwin::memory_available_bytes() / 1000000u;
    return units > UINT32_MAX ? UINT32_MAX : static_cast<std::uint32_t>(units);
}

}  // namespace

int lumdrix_interrupt_count() { return g_interrupts; }
// Counts like a press but does not go through the handler, so a second call does not end the
// process on the spot; DoModal then returns kExitInterruptedTwice if a search was started.
void lumdrix_simulate_interrupt() { g_interrupts = g_interrupts + 1; }

CLumdrixDlg::CLumdrixDlg(const DriverOptions& options, SarnolEngine& engine, std::FILE* out, std::FILE* err)
    : options_(options), engine_(engine), out_(out), err_(err) {}

// Destroying a std::thread that is still joinable terminates the program. DoModal joins on its
// normal way out; this covers leaving it by an exception.
CLumdrixDlg::~CLumdrixDlg() {
    if (worker_.joinable()) worker_.join();
}

// Each turn does one thing by priority: a posted command, else a due timer, else a short sleep.
// The end of the search and Ctrl-C are looked at in each turn without a command once a search has
// started.
int CLumdrixDlg::DoModal() {
    if (!OnInitDialog()) return exitStatus_;
    while (!ended_) {
        int command = 0;
        {
            // The lock covers only the taking of the command. The handlers post commands
            // themselves, and PostCommand locks the same mutex, so holding it during OnCommand
            // would deadlock. Command 0 means an empty queue.
            std::lock_guard<std::mutex> lock(mutex_);
            if (!commands_.empty()) {
                command = commands_.front();
                commands_.pop_front();
            }
        }
        if (command != 0) {
            OnCommand(command);
            continue;
        }
        if (searchStarted_) {
            // Asked until the engine first says that the search is over. That moment is kept as
            // the end of the search time, and from then on a second Ctrl-C no longer cuts the
            // process off.
            if (g_writing_results == 0 && engine_.call("getSearchEnded") != 0) {
                g_writing_results = 1;
                searchEndMs_ = qmxwin::clock_now_ms();
            }
            handle_interrupt();
        }
        const std::int64_t now = qmxwin::clock_now_ms();
        int next = 0;
        std::int64_t due = INT64_MAX;
        // Finds the timer that is due first; with equal times the first one met stays. An id of 0
        // stands for no timer, so no timer may use it.
        for (const auto& [id, timer] : timers_) {
            if (timer.due < due) {
                due = timer.due;
                next = id;
            }
        }
        if (next != 0 && due <= now) {
            Timer& timer = timers_[next];
            // Keeps the rhythm unless a whole interval was missed. With an interval of 2000 and
            // due at 4000, a run at 4010 sets 6000, but a run at 7000 sets 9000 rather than firing
            // at once to catch up. It is set before OnTimer because the handler may erase this
            // entry, after which the reference is invalid.
            timer.due = due + timer.interval > now ? due + timer.interval : now + timer.interval;
            OnTimer(next);
            continue;
        }
        // A due timer has already been handled above, so the difference is positive here. A timer
        // due in 3 ms shortens the sleep to 3; otherwise the slice limits how long a command or
        // Ctrl-C waits.
        qmxwin::clock_sleep_ms(next != 0 ? std::min(due - now, kLoopSliceMs) : kLoopSliceMs);
    }
    timers_.clear();
    // The summary reads the engine's totals, so the worker must have finished with the engine
    // first.
    if (worker_.joinable()) worker_.join();
    if (searchStarted_) {
        // Ctrl-C gets its earlier effect back before the closing steps. The engine's cut is taken
        // before the summary because it may replace the stop reason that the summary prints.
        restore_sigint();
        take_engine_cut();
        print_summary();
        // A second Ctrl-C while the results were written ends the run as it would have at once.
        if (g_interrupts >= 2) exitStatus_ = kExitInterruptedTwice;
    }
    return exitStatus_;
}

namespace {

// The error kinds the engine counts (getNumErrorGoals' kinds 1 to 8), singular and plural.
const std::pair<const char*, const char*> kErrorKindNames[] = {
    {"deadlock", "deadlocks"},
    {"null pointer dereference", "null pointer dereferences"},
    {"livelock", "livelocks"},
    {"division by zero", "divisions by zero"},
    {"array bounds error", "array bounds errors"},
    {"assertion violation", "assertion violations"},
    {"symbolic constraint error", "symbolic constraint errors"},
    {"other run-time error", "other run-time errors"},
};

// The most memory this process has held, in MB (its peak resident size).
long long peak_memory_mb() {
    struct rusage usage {};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    // Adding 512 rounds to the nearest MB: 2000 kilobytes give 2512 / 1024 = 2, where plain
    // division would give 1.
    return (static_cast<long long>(usage.ru_maxrss) + 512) / 1024;  // kilobytes here
}

}  // namespace

// Prints the result as one line, such as "Lumdrix: sse done (time-out): 120 states stored, 150
// reached, 300 transitions, depth 12, 8 of 10 goals solved, no errors found, peak memory 85 MB,
// 4.2 s".
void CLumdrixDlg::print_summary() {
    // Asked once the search and its result writing are over (the worker has been joined).
    const std::int32_t reached = engine_.call("getNumReachedStates");
    const std::int32_t solved = engine_.call("getNumSolvedTestGoals");
    const std::int32_t depth = engine_.call("getMaxReachedSearchDepth");
    // The seconds of the search itself; the writing of its results (the engine's reset alone waits
    // 2 s for the solved-goals file) follows on a line of its own.
    const std::int64_t now = qmxwin::clock_now_ms();
    // If the loop did not see the search end, the time runs up to now and the second line is left
    // out. With a start at 1000, an end at 6200 and now at 8300, the lines say 5.2 s and 2.1 s.
    const std::int64_t end = searchEndMs_ != 0 ? searchEndMs_ : now;
    const double seconds = static_cast<double>(end - searchStartMs_) / 1000.0;
    std::string line = "Lumdrix: sse done (" + stopReason_ + "): ";
    // An engine without the totals of the search's end gives the counters only.
    const bool totals = engine_.has("getNumStoredStates") && engine_.has("getNumTransitions") &&
                        engine_.has("getNumSearchGoals") && engine_.has("getNumErrorGoals");
    if (totals) {
        line += std::to_string(engine_.call("getNumStoredStates")) + " states stored, " + std::to_string(reached) +
                " reached, " + std::to_string(engine_.call("getNumTransitions")) + " transitions, depth " +
                std::to_string(depth) + ", " + std::to_string(solved) + " of " +
                std::to_string(engine_.call("getNumSearchGoals")) + " goals solved, ";
        if (engine_.call_number("getNumErrorGoals", 0) == 0) {
            line += "no errors found";
        } else {
            line += "errors found:";
            const char* separator = " ";
            // Kinds without errors are passed over, and the separator changes after the first one
            // printed: one of kind 1 and two of kind 4 give "errors found: 1 deadlock, 2 divisions
            // by zero".
            for (std::int32_t kind = 1; kind <= 8; ++kind) {
                const std::int32_t n = engine_.call_number("getNumErrorGoals", kind);
                if (n <= 0) continue;
                const auto& [one, many] = kErrorKindNames[kind - 1];
                line += separator + std::to_string(n) + " " + (n == 1 ? one : many);
                separator = ", ";
            }
            if (options_.dumpErrors && !options_.resultFile.empty()) {
                // The error code form does not throw; if no absolute path can be made, the name is
                // shown as it was given.
                std::error_code ec;
                const std::filesystem::path list = std::filesystem::absolute(options_.resultFile + "!.err", ec);
                line += " (traces listed in " + (ec ? options_.resultFile + "!.err" : list.string()) + ")";
            } else {
                line += " (no traces: -dumperrors not given)";
            }
        }
    } else {
        line += std::to_string(reached) + " states reached, depth " + std::to_string(depth) + ", " +
                std::to_string(solved) + " goals solved";
    }
    char tail[64];
    std::snprintf(tail, sizeof tail, ", peak memory %lld MB, %.1f s", peak_memory_mb(), seconds);
    line += tail;
    std::fprintf(out_, "%s\n", line.c_str());
    if (searchEndMs_ != 0)
        std::fprintf(out_, "Lumdrix: results written in %.1f s after the search\n",
                     static_cast<double>(now - end) / 1000.0);
    std::fflush(out_);
}

// Only records the status and prints the message. It does not end the loop, so a caller inside an
// action still has to post IDOK or IDCANCEL.
void CLumdrixDlg::fail(int status, const std::string& message) {
    exitStatus_ = status;
    std::fprintf(err_, "Lumdrix: %s\n", message.c_str());
    std::fflush(err_);
}

bool CLumdrixDlg::OnInitDialog() {
    // Measured before the engine is loaded; the watchdog compares later readings with this one.
    watchdog_.memoryAtStart = memory_units();
    watchdog_.memoryNow = watchdog_.memoryAtStart;
    const std::string path = SarnolEngine::path_in(options_.installDir);
    std::string error;
    std::string message;
    if (!engine_.load(path, error)) {
        message = "cannot load the engine " + path + ": " + error;
    } else {
        // The result names a function that could not be bound, and an empty string means that all
        // the needed ones are there.
        const std::string missing = engine_.bind(engine_needed_functions(options_));
        if (!missing.empty()) message = "engine function " + missing + " not found in " + path;
    }
    if (!message.empty()) {
        // The message goes to err.txt as well as to the error stream; if the file cannot be
        // opened, the stream alone has it.
        if (std::FILE* f = qmxwin::file_open("err.txt", "w")) {
            std::fprintf(f, "%s\n", message.c_str());
            std::fclose(f);
        }
        fail(kExitEngine, message);
        return false;
    }
    // Bound apart from the needed functions, so that an engine lacking one of these still starts.
    engine_.bind_optional("get_currentsourceline");
    engine_.bind_optional("getSearchEnded");
    engine_.bind_optional("getSearchCutReason");
    engine_.bind_optional("setSearchStopReason");
    for (const char* name : {"getNumStoredStates", "getNumTransitions", "getNumSearchGoals", "getNumErrorGoals"})
        engine_.bind_optional(name);
    engine_transfer_options(engine_, options_);
    // The action is started from the loop by this timer, so DoModal is already running when the
    // action posts its end.
    SetTimer(kStartTimer, kStartDelayMs);
    return true;
}

// Called from the worker as well as from the loop's thread. Commands are handled in the order
// posted, and nothing wakes the loop, so one may wait for the rest of a sleep.
void CLumdrixDlg::PostCommand(int id) {
    std::lock_guard<std::mutex> lock(mutex_);
    commands_.push_back(id);
}

// Setting an id again replaces its interval and starts it afresh. The timers have no lock and
// belong to the loop's thread.
void CLumdrixDlg::SetTimer(int id, std::int64_t interval_ms) {
    timers_[id] = Timer{interval_ms, qmxwin::clock_now_ms() + interval_ms};
}

void CLumdrixDlg::KillTimer(int id) { timers_.erase(id); }

void CLumdrixDlg::OnCommand(int id) {
    switch (id) {
        // Both end the loop in the same way; whether the run failed is told by the status that
        // fail stored, not by the command.
        case IDOK:
        case IDCANCEL:
            ended_ = true;
            break;
        case kCommandEnv: OnActionEnv(); break;
        case kCommandSse: OnActionSse(); break;
        case kCommandTraceEnv: OnActionTraceEnv(); break;
        case kCommandPrefixTraceEnv: OnActionPrefixTraceEnv(); break;
        case kCommandMinTraces: OnActionMinTraces(); break;
        case kCommandCreateTraces: OnActionCreateTraces(); break;
        case kCommandPrefixTracesEnv: OnActionPrefixTracesEnv(); break;
        case kCommandMacroEnv: OnActionMacroEnv(); break;
        default: break;
    }
}

void CLumdrixDlg::OnTimer(int id) {
    if (id == kStartTimer) {
        // Timers repeat until they are removed, so this one is removed first to start the action
        // only once.
        KillTimer(kStartTimer);
        static const std::pair<const char*, int> kCommands[] = {
            {"env", kCommandEnv},
            {"sse", kCommandSse},
            {"traceenv", kCommandTraceEnv},
            {"prefixtraceenv", kCommandPrefixTraceEnv},
            {"prefixtracesenv", kCommandPrefixTracesEnv},
            {"mintraces", kCommandMinTraces},
            {"rmduptraces", kCommandMinTraces},
            {"createtraces", kCommandCreateTraces},
            {"macroenv", kCommandMacroEnv},
        };
        // An action that is not in the table keeps IDOK, which ends the loop without doing
        // anything.
        int command = IDOK;
        for (const auto& [action, id_of_action] : kCommands)
            if (options_.action == action) command = id_of_action;
        PostCommand(command);
    } else if (id == kWatchdogTimer) {
        watchdog_tick();
    } else if (id == kProgressTimer) {
        const std::int32_t states = engine_.call("getNumReachedStates");
        const std::int32_t goals = engine_.call("getNumSolvedTestGoals");
        const std::int32_t depth = engine_.call("getMaxReachedSearchDepth");
        print_progress(states, goals, depth);
    }
}

void CLumdrixDlg::announce(const char* action) {
    std::fprintf(err_, "Lumdrix: %s: engine %s, program file %s\n", action, engine_.path().c_str(),
                 options_.ovsFile.empty() ? "(none)" : options_.ovsFile.c_str());
    std::fflush(err_);
}

void CLumdrixDlg::finish(const char* action) {
    std::fprintf(out_, "Lumdrix: %s done\n", action);
    std::fflush(out_);
}

// Returns -1 if the file cannot be opened, 1 if it is a regular file with content and 0 otherwise.
// The check is made on the open handle, so it describes the very file that was opened.
int CLumdrixDlg::program_file_state() const {
    std::FILE* f = qmxwin::file_open(options_.ovsFile, "r");
    if (f == nullptr) return -1;
    struct stat st{};
    const bool usable = fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
    std::fclose(f);
    return usable ? 1 : 0;
}

void CLumdrixDlg::report_program_file(int state) {
    if (state < 0)
        fail(kExitActionFailed, "no program file " + options_.ovsFile + " after compilation");
    else
        fail(kExitActionFailed, "the program file " + options_.ovsFile + " is empty");
}

// Shared by the actions that differ only in the last engine function. Whether generateCode worked
// is judged by the program file and not by the call's result. IDOK is posted after a failure too,
// as the status is already set by then.
void CLumdrixDlg::run_env_action(const char* action_function) {
    const char* action = options_.action.c_str();
    announce(action);
    engine_.call_texts("generateCode", options_.fullFile, options_.ovsFile);
    const int state = program_file_state();
    if (state > 0) {
        engine_.call(action_function);
        finish(action);
    } else {
        report_program_file(state);
    }
    PostCommand(IDOK);
}

void CLumdrixDlg::OnActionEnv() { run_env_action("generateEnv"); }
void CLumdrixDlg::OnActionTraceEnv() { run_env_action("generateTraceEnv"); }
void CLumdrixDlg::OnActionPrefixTraceEnv() { run_env_action("generatePrefixTraceEnv"); }
void CLumdrixDlg::OnActionCreateTraces() { run_env_action("createTraces"); }
void CLumdrixDlg::OnActionPrefixTracesEnv() { run_env_action("generatePrefixTracesEnv"); }
void CLumdrixDlg::OnActionMacroEnv() { run_env_action("generateMacroEnv"); }

void CLumdrixDlg::OnActionMinTraces() {
    const char* action = options_.action.c_str();
    announce(action);
    // Both actions end in the same minimizeTraces call, and the setter called before it tells them
    // apart.
    if (options_.action == "rmduptraces")
        engine_.call("setRMDupTraces");
    else if (options_.action == "mintraces")
        engine_.call("setMinTraces");
    engine_.call("minimizeTraces");
    finish(action);
    PostCommand(IDOK);
}

// Names that were not given are skipped, and the result of remove is ignored, since a file that is
// not there is the usual case.
void CLumdrixDlg::remove_leftovers() const {
    const std::string reason = options_.stopFile.empty() ? std::string() : options_.stopFile + ".reason";
    for (const std::string* path :
         {&options_.stopFile, &reason, &options_.infoFile, &options_.solvedGoalsFile, &options_.resultFile})
        if (!path->empty()) std::remove(path->c_str());
}

// A result file without a folder part is checked against the current folder: "out/r.txt" looks at
// "out", "r.txt" at ".". Creating a file in a folder takes both write and search permission.
bool CLumdrixDlg::result_folder_writable() const {
    const std::filesystem::path folder = std::filesystem::path(options_.resultFile).parent_path();
    const std::string name = folder.empty() ? std::string(".") : folder.string();
    struct stat st{};
    return stat(name.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(name.c_str(), W_OK | X_OK) == 0;
}

// Checks, generates, prepares and then starts the search. Each early return must post a command,
// or the loop would go on with nothing left to end it; on success the worker posts it when the
// search returns.
void CLumdrixDlg::OnActionSse() {
    announce("sse");
    // An earlier run's stop file would end this search at its first tick, and its results would
    // pass for this run's when this one fails.
    remove_leftovers();
    // Results that cannot be written would be lost after the whole search: refused before it.
    if (!result_folder_writable()) {
        fail(kExitActionFailed, "cannot write the result file " + options_.resultFile +
                                    ": its folder does not exist or is not writable");
        PostCommand(IDCANCEL);
        return;
    }
    engine_.call_texts("generateCode", options_.fullFile, options_.ovsFile);
    const int state = program_file_state();
    if (state <= 0) {
        report_program_file(state);
        PostCommand(state < 0 ? IDCANCEL : IDOK);
        return;
    }
    engine_.call_number("setSearchType", options_.sseType);
    engine_.call_number("setUserDepthLimit", options_.depthLimit);
    engine_.call_number("setMCDepthLimit", options_.mcDepthLimit);
    engine_.call_number("setBeamSize", options_.beamSize);
    engine_.call_number("setHWFactor", options_.hwFactor);
    // A result of 0 means failure, and the details are then looked for in anaerrors.txt in the
    // work folder.
    if (engine_.call("prepareTestGeneration") == 0) {
        const std::string errors = qmxwin::path_join(options_.workDir, "anaerrors.txt");
        fail(kExitActionFailed, "the preparation found errors: see " + errors);
        // The first of them here, so that the user need not open the file for it.
        std::string first;
        if (std::FILE* f = qmxwin::file_open(errors, "r")) {
            char line[1024];
            if (std::fgets(line, sizeof line, f) != nullptr) first = line;
            std::fclose(f);
        }
        while (!first.empty() && (first.back() == '\n' || first.back() == '\r')) first.pop_back();
        if (!first.empty()) {
            std::fprintf(err_, "Lumdrix: first error: %s\n", first.c_str());
            std::fflush(err_);
        }
        PostCommand(IDCANCEL);
        return;
    }
    // Everything the loop and the handler use for the search is set before the thread starts,
    // because the search may be over almost at once.
    watchdog_.remainingTimeout = options_.timeout;
    searchStarted_ = true;
    searchStartMs_ = qmxwin::clock_now_ms();
    searchEndMs_ = 0;
    install_sigint();
    interruptsHandled_ = 0;
    worker_ = std::thread([this] { run_search_thread(); });
    // One of the two timers is set, never both: the watchdog prints the progress as well. The
    // checks for low memory and a hanging solver are part of the watchdog, so they run only in a
    // watched search.
    const bool watched = !options_.stopFile.empty() || !options_.infoFile.empty() || options_.timeoutGiven ||
                         !options_.solvedGoalsFile.empty();
    SetTimer(watched ? kWatchdogTimer : kProgressTimer, kWatchdogIntervalMs);
}

// Runs on the worker thread and stays inside the engine call for the whole search; the command
// posted afterwards is what ends the loop.
int CLumdrixDlg::run_search_thread() {
    engine_.call("startTestGeneration");
    PostCommand(IDOK);
    return 0;
}

void CLumdrixDlg::request_stop(const char* reason) {
    // The reason is why the search ended: a stop that comes while the results are being written
    // (the search already over) leaves it "ended". Asked before the stop, which may end the
    // search at once. An engine without the query keeps the first stop's reason.
    const bool search_ended = engine_.call("getSearchEnded") != 0;
    // The engine's profiling report says why the search was stopped.
    if (!stopRequested_ && !search_ended) {
        // The texts must match the callers' reasons exactly, as a reason not found here sends no
        // code to the engine.
        static const std::pair<const char*, std::int32_t> kReasons[] = {
            {"stop file", sarnol::kStopFile},
            {"time-out", sarnol::kStopTimeout},
            {"low memory", sarnol::kStopLowMemory},
            {"interrupted", sarnol::kStopInterrupt},
        };
        for (const auto& [text, code] : kReasons)
            if (std::string(text) == reason) engine_.call_number("setSearchStopReason", code);
    }
    // Passed on at each request, but the first reason stands: a time-out followed by low memory is
    // still reported as "time-out".
    engine_.call("stopTestGeneration");
    if (stopRequested_ || search_ended) return;
    stopRequested_ = true;
    stopReason_ = reason;
}

// With a stop file the reason goes into a file beside it, replacing an earlier one; without one it
// goes to the error stream.
void CLumdrixDlg::write_reason(const char* line) {
    if (!options_.stopFile.empty()) {
        if (std::FILE* f = qmxwin::file_open(options_.stopFile + ".reason", "w")) {
            std::fprintf(f, "%s\n", line);
            std::fclose(f);
        }
    } else {
        std::fprintf(err_, "Lumdrix:%s\n", line);
        std::fflush(err_);
    }
}

// Covers a search that the engine ended by itself. A stop requested by the driver takes
// precedence, and a code not listed leaves the reason unchanged.
void CLumdrixDlg::take_engine_cut() {
    if (stopRequested_) return;
    switch (engine_.call("getSearchCutReason")) {
        case 1:
            stopReason_ = "store full";
            write_reason(kStoreFullReason);
            break;
        case 2:
            stopReason_ = "out of memory";
            write_reason(kStoreMemoryReason);
            break;
        case 3:
            stopReason_ = "engine error";
            write_reason(kEngineErrorReason);
            break;
        case 4:
            // Not a stop: the search ended where the job's depth limit told it to.
            stopReason_ = "depth limit";
            break;
        default: break;
    }
}

// Acts on the count that the handler left, since the engine must not be called from inside a
// signal handler. Remembering the handled count keeps one press from requesting a stop in each
// turn.
void CLumdrixDlg::handle_interrupt() {
    const int count = g_interrupts;
    if (count <= interruptsHandled_) return;
    interruptsHandled_ = count;
    if (count == 1) request_stop("interrupted");
}

void CLumdrixDlg::print_progress(std::int32_t states, std::int32_t goals, std::int32_t depth) {
    const std::int64_t seconds = (qmxwin::clock_now_ms() - searchStartMs_) / 1000;
    std::fprintf(err_, "Lumdrix: %lld s: %d states, %d goals solved, depth %d\n", static_cast<long long>(seconds),
                 states, goals, depth);
    std::fflush(err_);
}

void CLumdrixDlg::watchdog_tick() {
    // A solver call busy at this tick and the previous one, with no other call in between, hangs.
    const std::int32_t in_solver = engine_.call("get_lininsolver");
    const std::int32_t alarms = engine_.call("get_linnumalarmcalled");
    // An alarm count of 7 at both ticks with the solver busy ends the call; 7 and then 8 does not.
    // The previous values are updated only after this test, or it would compare the tick with
    // itself.
    if (watchdog_.previousInSolver == 1 && in_solver == 1 && alarms == watchdog_.previousAlarmCount)
        engine_.call("set_linterminate");
    watchdog_.previousInSolver = in_solver;
    watchdog_.previousAlarmCount = alarms;

    watchdog_.memoryNow = memory_units();
    // Stops once less than half of the starting amount is left: from 8000, a reading of 3999 stops
    // and 4000 does not. The flag makes this happen once, even if memory recovers and falls again.
    if (!watchdog_.lowMemoryStopDone &&
        static_cast<double>(watchdog_.memoryAtStart) * 0.5 > static_cast<double>(watchdog_.memoryNow)) {
        watchdog_.lowMemoryStopDone = true;
        request_stop("low memory");
        write_reason(kLowMemoryReason);
    }

    if (!options_.stopFile.empty()) {
        // Its existence is the signal and the content is not read. The file stays, so later ticks
        // ask again, which request_stop allows for.
        if (std::FILE* f = qmxwin::file_open(options_.stopFile, "r")) {
            std::fclose(f);
            request_stop("stop file");
        }
    }

    const std::int32_t states = engine_.call("getNumReachedStates");
    const std::int32_t goals = engine_.call("getNumSolvedTestGoals");
    const std::int32_t depth = engine_.call("getMaxReachedSearchDepth");
    if (!options_.infoFile.empty()) {
        // Opened for writing at each tick, so the file holds only the latest five numbers, one per
        // line.
        if (std::FILE* f = qmxwin::file_open(options_.infoFile, "w")) {
            std::fprintf(f, "%d\n%d\n%d\n%d\n%d\n", states, goals, depth, in_solver, alarms);
            std::fclose(f);
        }
    }

    if (!options_.solvedGoalsFile.empty()) engine_.call("writeGoalsResultFile");

    // Counts ticks and not the clock, so late ticks stretch the time. A time-out of 5 goes 3, 1,
    // -1 and stops at the third tick; 0 or less stops at the first.
    if (options_.timeoutGiven && !watchdog_.timeoutStopDone) {
        // Counted down only while time is left: a given value may be the smallest number.
        if (watchdog_.remainingTimeout > 0) watchdog_.remainingTimeout -= 2;
        if (watchdog_.remainingTimeout <= 0) {
            watchdog_.timeoutStopDone = true;
            request_stop("time-out");
        }
    }
    print_progress(states, goals, depth);
}
