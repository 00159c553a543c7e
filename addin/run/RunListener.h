// What a generation run tells those who follow it, and the one place where a run ends.
//
// The run (the driver, the pipeline and its worker) knows nothing of the windows above it: the
// progress window, the main window and the add-in's entry learn of a run's steps by registering a
// RunListener. A run tells its listeners the text of each preparation step, its start (the working
// folder and the time limit), the goals it shows and the counts of each poll, and its end with the
// end code. EndRun is the only way a run ends: it clears the application's search flag, settles the
// run's results (a completed run's replace the previous ones, any other end puts those back), tells
// the listeners and then records the end code and clears the run flag, so that a new run may start.
//
// Threads: listeners are told on the thread of the step (the end often on the run's worker); a
// listener that needs the user-interface thread hands its work over itself. Registration takes a
// lock; a listener is told outside it and must stay registered until it is destroyed.
#pragma once

#include <string>

class QMXConfiguration;

// How a run ended (the values are the end codes the application records and the scripting
// interface answers).
enum class RunEnd : int {
    // The results were collected and imported.
    kResults = 0,
    // The run stopped before the driver program started (a check, the working folder, the
    // preparation).
    kNotStarted = 1,
    // The driver program left no result file.
    kNoResults = 2,
    // The results could not be imported, or the worker ended without a verdict.
    kNotImported = 3,
};

class RunListener {
public:
    virtual ~RunListener() = default;
    // The text of the preparation step now running.
    virtual void RunPreparing(const std::string& text) { (void)text; }
    // The driver program is about to start: the working folder (without trailing separator) and
    // the time limit in seconds.
    virtual void RunStarted(const std::string& workingFolder, unsigned timeLimit) {
        (void)workingFolder;
        (void)timeLimit;
    }
    // The goals of the run have been placed (total number of structural goals).
    virtual void RunGoals(QMXConfiguration* configuration, int goals) {
        (void)configuration;
        (void)goals;
    }
    // The counts of one read of the run files: reached goals of all kinds and seconds elapsed.
    virtual void RunStatistics(int reachedGoals, int elapsedSeconds) {
        (void)reachedGoals;
        (void)elapsedSeconds;
    }
    // The run has ended (code is the end code; a test run may hand any code).
    virtual void RunFinished(int code, QMXConfiguration* configuration) = 0;
};

// Registers a listener (once; a second registration changes nothing) and removes it again.
void AddRunListener(RunListener* listener);
void RemoveRunListener(RunListener* listener);

// Tells every listener of the step (see RunListener).
void NotifyRunPreparing(const std::string& text);
void NotifyRunStarted(const std::string& workingFolder, unsigned timeLimit);
void NotifyRunGoals(QMXConfiguration* configuration, int goals);
void NotifyRunStatistics(int reachedGoals, int elapsedSeconds);

// Ends the run (any thread): the search flag clears, the results are settled on the user-interface
// thread, the listeners are told in the order they registered, then the end code is recorded and
// the run flag clears.
void EndRun(int code, QMXConfiguration* configuration);
inline void EndRun(RunEnd end, QMXConfiguration* configuration) {
    EndRun(static_cast<int>(end), configuration);
}
