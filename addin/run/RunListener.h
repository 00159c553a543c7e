// What a generation run tells those who follow it, and the one place where a run ends.
//
// The run (the driver, the pipeline and its worker) knows nothing of the windows above it: the
// progress window and the add-in's entry learn of a run's steps by registering a RunListener. A run
// tells its listeners the begin, the text of each step and the end of its preparation, the goals it
// works on (structural and code goals, and that the goals shown so far are about to go), its start
// (the working folder, the time limit and the coverage object; the run's clock, RunClock.h, starts
// then), that its time limit is reached (the stop is to be requested), the end of the driver
// program with the final read of the run files, the stop of its clock, its withdrawal when it ends
// without results, and its end with the end code. EndRun is the only way a run ends: it clears the
// application's search flag, settles the run's results (a completed run's replace the previous
// ones, any other end puts those back), tells the listeners and then records the end code and
// clears the run flag, so that a new run may start.
//
// Threads: listeners are told on the thread of the step: the preparation, the goals, the start and
// the time limit on the user-interface thread, the driver's end, the clock, the withdrawal and
// often the end on the run's worker. A listener that needs the user-interface thread hands its work
// over itself and returns when it ran (the run relies on the order). Registration takes a lock; a
// listener is told outside it and must stay registered until it is destroyed.
#pragma once

#include "CPPTraceTransform.h"

#include <functional>
#include <string>

class QMXConfiguration;
class QMXRunCoverage;

// How a run ended (the values are the end codes the application records and the scripting
// interface answers).
enum class RunEnd : int {
    // No run has ended yet (the application's end code before the first run).
    kNone = -1,
    // The results were collected and imported.
    kResults = 0,
    // The run stopped before the driver program started (a check, the working folder, the
    // preparation).
    kNotStarted = 1,
    // The driver program left no result file.
    kNoResults = 2,
    // The results could not be imported, the application interrupted the run after its driver
    // program, or the worker ended without a verdict.
    kNotImported = 3,
};

class RunListener {
public:
    virtual ~RunListener() = default;
    // The preparation of a run has begun (its steps follow).
    virtual void RunPreparationBegun() {}
    // The text of the preparation step now running.
    virtual void RunPreparing(const std::string& text) { (void)text; }
    // The preparation is over without a start, or the driver program has ended.
    virtual void RunPreparationOver() {}
    // The goals shown so far are about to be deleted: none of them may be read from now on.
    virtual void RunGoalsDropped() {}
    // The run's structural goals have been placed: the configuration and the driver's numbered and
    // unnumbered goal maps (null: none), which stay valid until RunGoalsDropped.
    virtual void RunGoals(QMXConfiguration* configuration, CPPGoalMap* goals, CPPGoalMap* unnumberedGoals) {
        (void)configuration;
        (void)goals;
        (void)unnumberedGoals;
    }
    // The run's code goals are known: the run's coverage object (null: none).
    virtual void RunCodeGoals(QMXRunCoverage* coverage) { (void)coverage; }
    // The driver program is about to start: the working folder (without trailing separator), the
    // time limit in seconds and the coverage object (null: none).
    virtual void RunStarted(const std::string& workingFolder, unsigned timeLimit, QMXRunCoverage* coverage) {
        (void)workingFolder;
        (void)timeLimit;
        (void)coverage;
    }
    // The run's clock has counted its time limit and no stop has been requested yet: a listener that
    // keeps the stop request writes it now. Told again at every second of the clock until the
    // request exists.
    virtual void RunTimeLimitReached() {}
    // The driver program has ended: a listener that follows the run files stops following them and
    // takes its final read now, on the calling thread (the run's report then states the seconds of
    // the run's clock).
    virtual void RunDriverEnded() {}
    // The run's clock stops: the results are read, or the run is about to end without them.
    virtual void RunClockStopped() {}
    // The run ends without results: its windows go, without bringing any other window up (closed:
    // everything the run showed; otherwise its progress only).
    virtual void RunWithdrawn(bool closed) { (void)closed; }
    // The run has ended with the end code.
    virtual void RunFinished(RunEnd end, QMXConfiguration* configuration) = 0;
};

// Registers a listener (once; a second registration changes nothing) and removes it again.
void AddRunListener(RunListener* listener);
void RemoveRunListener(RunListener* listener);

// Tells every listener of the step (see RunListener), in the order they registered.
void NotifyRunPreparationBegun();
void NotifyRunPreparing(const std::string& text);
void NotifyRunPreparationOver();
void NotifyRunGoalsDropped();
void NotifyRunGoals(QMXConfiguration* configuration, CPPGoalMap* goals, CPPGoalMap* unnumberedGoals);
void NotifyRunCodeGoals(QMXRunCoverage* coverage);
// Starts the run's clock with the time limit, then tells the listeners.
void NotifyRunStarted(const std::string& workingFolder, unsigned timeLimit, QMXRunCoverage* coverage);
void NotifyRunTimeLimitReached();
// The run's clock stops counting, then the listeners are told.
void NotifyRunDriverEnded();
void NotifyRunClockStopped();
void NotifyRunWithdrawn(bool closed);

// The steps of a run's end after the driver program, where a test's hook may act (an interrupt
// injected there): the driver's end is told (the stop request is written), the results are
// imported, the report is written, the results are about to be settled.
enum class RunEndPoint { kDriverEnded, kImported, kReported, kSettling };
// Installs the hook of the tests (empty: none); it is called on the thread of the step.
void SetRunEndPointHook(std::function<void(RunEndPoint)> hook);
void ReachRunEndPoint(RunEndPoint point);

// Ends the run (any thread): the search flag clears, the results are settled on the user-interface
// thread (the one decision: kept for a completed run that was not interrupted, else put back), the
// listeners are told in the order they registered, then the end code is recorded and the run flag
// clears. A run that ended with results which the settling put back (it was interrupted) ends as
// RunEnd::kNotImported: the listeners learn its withdrawal and that end code.
void EndRun(RunEnd end, QMXConfiguration* configuration);
// The end code of the last run that ended (RunEnd::kNone before the first).
RunEnd LastRunEnd();
