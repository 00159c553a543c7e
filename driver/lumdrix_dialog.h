// The driver's run of one action: a small event loop in place of a hidden modal dialog.
//
// One loop, on the thread that calls DoModal, owns a FIFO of posted commands (the actions 1000 to
// 1007, IDOK, IDCANCEL) and the timers; OnTimer and the command handlers run on that thread only.
// Any thread may post a command (the exploration's worker posts IDOK when its search has ended).
// IDOK or IDCANCEL ends the loop, which then joins the worker. Every wait goes through the clock
// seam (win_clock.h), so that a test's ManualClock fires the timers at once.
//
// Timers: 1224 fires once, 20 ms after OnInitDialog, and posts the action's command; 1225, every
// 2000 ms, is the exploration's watchdog (solver cut, low memory, stop file, information file,
// solved goals, time-out); 1226, every 2000 ms, prints the progress of an exploration that has
// no watchdog, with the three counter calls only.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <thread>

#include "lumdrix_engine.h"
#include "lumdrix_options.h"

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int kCommandEnv = 1000;
inline constexpr int kCommandSse = 1001;
inline constexpr int kCommandTraceEnv = 1002;
inline constexpr int kCommandPrefixTraceEnv = 1003;
inline constexpr int kCommandMinTraces = 1004;
inline constexpr int kCommandCreateTraces = 1005;
inline constexpr int kCommandPrefixTracesEnv = 1006;
inline constexpr int kCommandMacroEnv = 1007;
inline constexpr int kStartTimer = 1224;
inline constexpr int kWatchdogTimer = 1225;
inline constexpr int kProgressTimer = 1226;
inline constexpr std::int64_t kStartDelayMs = 20;
inline constexpr std::int64_t kWatchdogIntervalMs = 2000;

// Exit statuses of a run.
inline constexpr int kExitDone = 0;
inline constexpr int kExitOptions = 1;
inline constexpr int kExitEngine = 2;
inline constexpr int kExitActionFailed = 3;
inline constexpr int kExitInterruptedTwice = 130;  // a second Ctrl-C during an exploration

// The single line of the reason file that a low-memory stop writes (with its leading blank).
inline constexpr const char* kLowMemoryReason = " *** Stopped because of low memory ***";
// The same for a search that the engine's visited-state store cut: at its limit, out of memory.
inline constexpr const char* kStoreFullReason = " *** Stopped because the visited-state store is full ***";
inline constexpr const char* kStoreMemoryReason = " *** Stopped because the visited-state store ran out of memory ***";
// The same for a search that the engine ended on an unexpected error (its text is in the engine's
// error output).
inline constexpr const char* kEngineErrorReason = " *** Stopped because of an error in the engine ***";

// The exploration watchdog's state; touched on the loop's thread only.
struct WatchdogState {
    std::int32_t previousInSolver = 0;
    std::int32_t previousAlarmCount = 0;
    std::uint32_t memoryAtStart = 0;  // memory this process could use when the run began, / 1000000
    std::uint32_t memoryNow = 0;      // the same at the latest tick
    bool lowMemoryStopDone = false;
    std::int32_t remainingTimeout = 0;  // seconds; used only when a time-out was given
    bool timeoutStopDone = false;
};

class CLumdrixDlg {
public:
    // The options and engine outlive the dialog. Messages go to err (progress, failures) and out
    // (the closing line of an action).
    CLumdrixDlg(const DriverOptions& options, SarnolEngine& engine, std::FILE* out = stdout,
                std::FILE* err = stderr);
    ~CLumdrixDlg();
    CLumdrixDlg(const CLumdrixDlg&) = delete;
    CLumdrixDlg& operator=(const CLumdrixDlg&) = delete;

    // Runs the dialog: OnInitDialog, then the loop until IDOK or IDCANCEL. Returns the exit
    // status of the run.
    int DoModal();

    // Records the memory at start, loads the engine, binds every function this run calls, hands
    // over the options and starts the start timer. False when the engine cannot be used: the
    // reason is then written to err.txt and err, and no engine call has been made.
    bool OnInitDialog();

    void OnTimer(int id);
    void OnCommand(int id);

    // Posts a command to the loop; any thread.
    void PostCommand(int id);

    void SetTimer(int id, std::int64_t interval_ms);
    void KillTimer(int id);
    bool HasTimer(int id) const { return timers_.count(id) != 0; }

    void OnActionEnv();
    void OnActionSse();
    void OnActionTraceEnv();
    void OnActionPrefixTraceEnv();
    void OnActionMinTraces();
    void OnActionCreateTraces();
    void OnActionPrefixTracesEnv();
    void OnActionMacroEnv();

    WatchdogState& watchdog() { return watchdog_; }
    int exit_status() const { return exitStatus_; }
    // Why the search stopped: "ended", "stop file", "time-out", "low memory" or "interrupted"; fixed
    // when the search ends, so a stop while the results are written does not change it. A search
    // that no stop ended but the engine cut: "store full", "out of memory" or "engine error".
    const std::string& stop_reason() const { return stopReason_; }

    // The worker's function: runs the search, then posts IDOK; returns 0.
    int run_search_thread();

private:
    struct Timer {
        std::int64_t interval;
        std::int64_t due;
    };

    // The three steps of every environment action: compile, the action's call when the program
    // file is usable, the end.
    void run_env_action(const char* action_function);
    // 1 usable, 0 empty (or its size unknown), -1 missing.
    int program_file_state() const;
    void report_program_file(int state);
    void announce(const char* action);
    void finish(const char* action);
    void request_stop(const char* reason);
    // Writes a stop's reason line into the reason file (with a stop file) or onto err.
    void write_reason(const char* line);
    // After the search: takes the engine's own cut as the reason when no stop ended it.
    void take_engine_cut();
    // Removes the files that an exploration writes itself and that an earlier run may have left:
    // the stop file and its reason file, the information file, the solved-goals file and the
    // result file.
    void remove_leftovers() const;
    // The result file's folder exists and can be written.
    bool result_folder_writable() const;
    void watchdog_tick();
    // The exploration's closing line on out: what the search found (states stored and reached,
    // transitions, depth, goals solved of the total, errors found by kind and where their traces
    // are listed), the peak memory, the time, and why the search ended.
    void print_summary();
    void print_progress(std::int32_t states, std::int32_t goals, std::int32_t depth);
    void handle_interrupt();
    void fail(int status, const std::string& message);

    const DriverOptions& options_;
    SarnolEngine& engine_;
    std::FILE* out_;
    std::FILE* err_;
    WatchdogState watchdog_;
    int exitStatus_ = kExitDone;
    std::string stopReason_ = "ended";
    bool stopRequested_ = false;
    bool searchStarted_ = false;
    std::int64_t searchStartMs_ = 0;
    // When the loop first saw the search ended (its results still being written); 0: not seen.
    std::int64_t searchEndMs_ = 0;
    bool ended_ = false;
    std::thread worker_;

    std::mutex mutex_;
    std::deque<int> commands_;  // guarded by mutex_
    std::map<int, Timer> timers_;
    int interruptsHandled_ = 0;
};

// The SIGINT count while an exploration's worker runs. A second one ends the process with 130 at
// once while the search runs; once its results are being written, after they are complete.
int lumdrix_interrupt_count();
// Test hook: counts an interrupt as the signal handler does.
void lumdrix_simulate_interrupt();
