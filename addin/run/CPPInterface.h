// The generation driver: turns the request to generate test cases for one test-generation
// configuration into a run. On the user-interface thread it checks the configuration (asking for a
// synchronisation with the code when needed), prepares the working folder, tells its listeners
// that the preparation has begun, writes the full-model source Fullmodel.cpp, derives the
// structural goals, checks the animation settings, annotates the generated sources, probes the
// Cygwin compiler, has the target configuration written, and builds the pipeline object, which
// writes the remaining inputs, runs the source tools and starts the driver program on a worker
// thread. Every stop before that thread ends the run (EndRun, RunListener.h) with RunEnd::kNotStarted.
//
// The driver tells the run's listeners (RunListener.h) of its steps; it knows no window. It owns the
// structural-goal object, the pipeline of the latest run and the four maps of a run:
//  - first goal map: goal condition ("<marker> = <n>") -> numbered structural goal;
//  - second goal map: element key, "|", instance index -> unnumbered goal;
//  - code-line map: element key -> the marker statements (each ended by ";\n") the annotation
//    writes into the element's code;
//  - last-condition map: element key -> the condition of the element's latest numbered goal.
// Each run empties the two goal maps and the code-line map and sets the counter to 0; the
// last-condition map keeps the entries of earlier runs. The goals the maps point to belong to the
// project tree once inserted there; those a run made that never reached the tree are the driver's,
// freed when the next run's listeners no longer show them (or at Cleanup).
//
// One run at a time: the application refuses a start while a run is in progress, and a new run
// joins the previous pipeline's worker thread (which has then ended) before it deletes the
// pipeline.
#pragma once

#include "CPPTraceTransform.h"
#include "CPP_ERRORS.h"
#include "RPInterfaces.h"

#include <functional>
#include <memory>
#include <string>
#include <atomic>
#include <thread>
#include <unordered_set>

class CPPAppTesting;
class CPPGoals;
class QMXConfiguration;
class QMXTestCase;

class CPPInterface {
public:
    // Makes the four maps (empty), the counter (0) and the structural-goal object over them.
    CPPInterface();
    // Cleanup.
    ~CPPInterface();
    CPPInterface(const CPPInterface&) = delete;
    CPPInterface& operator=(const CPPInterface&) = delete;

    // One run for the configuration; every outcome is reported to the user or the log. When no
    // worker thread was started the run ends here (EndRun with RunEnd::kNotStarted).
    void GenerateTraces(QMXConfiguration* configuration);
    // The preparation of a run up to the start of the worker thread; true when it was started. A
    // failure code raised on the way is reported (handleErrors) and answers false.
    bool CreateTraces(QMXConfiguration* configuration);
    // Copies the configuration's generated sources from the code folder into sourceFolder (ending
    // in "/") and writes fullModelPath, the one translation unit of the model, and debug.txt in the
    // working folder; with includeMainFile the main file's include line too. False (reported) when
    // the code folder is empty, Fullmodel.cpp cannot be written or a subfolder cannot be created.
    bool createSourcecodeFile(QMXConfiguration* configuration, std::string sourceFolder, std::string fullModelPath,
                              bool includeMainFile);
    // Reports a failed run: tells the listeners that the preparation is over, logs the code's
    // text, filters the warnings file, and points the user to each non-empty error file of the
    // working folder (copied into the output window; the summary in a box at user-interaction level 1, the log at level 0).
    // Any thread.
    void handleErrors(CPP_ERRORS code);
    // The text handleErrors logs for a code ("" for 11).
    static std::string GetErrorText(CPP_ERRORS code);
    // Releases the goals object, the pipeline (after its worker has ended) and
    // the goals the driver owns; the maps are emptied.
    void Cleanup();

    // ---- What a run shares ----
    CPPGoalMap* GetGoalMap() { return &goals_; }
    CPPGoalMap* GetUnnumberedGoalMap() { return &unnumberedGoals_; }
    CPPCodeLineMap* GetCodeLineMap() { return &codeLines_; }
    CPPCodeLineMap* GetLastConditionMap() { return &lastConditions_; }
    int GetGoalCounter() const { return counter_; }
    CPPGoals* GetGoals() const { return goalsObject_.get(); }
    CPPAppTesting* GetPipeline() const { return pipeline_.get(); }
    QMXConfiguration* GetConfiguration() const { return configuration_; }

    // ---- Operations that no step of a run calls ----
    // Writes line into the class's two generated files after each notification of a constructor
    // of the class: the first line that carries "NOTIFY_" and "_CONSTRUCTOR" from the definition's
    // opening line on. False when a file cannot be rewritten (it then keeps what it held).
    bool InsertLineAfterConstructorNotify(RPModelElementPtr classElement, const std::string& line);
    // The code name of a class: its leading packages and classes joined by "@", "_C" appended for
    // the implicit class of an object (an owner that is neither class nor package).
    std::string GetClassCodeName(RPModelElementPtr element);
    // The reverse of GetClassCodeName's joining: "@" to "::", "_C:" to ":", "_C[" to "[", a
    // trailing "_C" removed.
    static std::string CodeNameToPath(std::string name);
    // Whether the first owner of the element that is not an object is something else than a
    // package.
    bool IsOwnedByNonPackage(RPModelElementPtr element);
    static int CountChar(const std::string& text, char c);

    // The end of a run's worker (its last step before the run ends): the goals taken over at its
    // start that the run has since placed in the project tree are the tree's from now on.
    void ReleaseTreeGoals();
    // Whether the driver has taken the goal over (a goal of a run that did not reach the tree).
    bool IsAdoptedGoal(const QMXTestCase* goal) const;

    // ---- Test hooks ----
    // A run of the whole generation in place of the preparation (the application object's tests):
    // it runs on a worker thread and answers the end code (the value of a RunEnd). Null: the real
    // preparation.
    using RunFunction = std::function<int(QMXConfiguration* configuration)>;
    static void SetRunFunction(RunFunction run);
    // Replaces the start of the worker thread at the end of CreateTraces (the pipeline's tests):
    // its answer is CreateTraces's. Null: the pipeline's startExplorerRun.
    using ExplorerStart = std::function<bool(CPPAppTesting& pipeline)>;
    static void SetExplorerStart(ExplorerStart start);

private:
    // The checks and the preparation of GenerateTraces; false when the run stops before its worker
    // (a text to log after the end of the run may be left in logAfterEnd).
    bool PrepareRun(QMXConfiguration* configuration, std::string* logAfterEnd);
    // Shows a failure: a box with the error icon at user-interaction level 1, else an error record.
    void ShowError(const std::string& text, const char* function, int line);
    void LogError(const std::string& text, const char* function, int line);
    // The run of an installed RunFunction on the worker thread.
    void RunInstalled(const RunFunction& run, QMXConfiguration* configuration);
    void JoinWorker();
    // Takes over the goals of the maps that did not reach the project tree.
    void AdoptLooseGoals();
    void FreeAdoptedGoals();

    CPPGoalMap goals_;
    CPPGoalMap unnumberedGoals_;
    CPPCodeLineMap codeLines_;
    CPPCodeLineMap lastConditions_;
    int counter_ = 0;
    std::unique_ptr<CPPAppTesting> pipeline_;
    QMXConfiguration* configuration_ = nullptr;
    std::unique_ptr<CPPGoals> goalsObject_;
    std::unordered_set<QMXTestCase*> adoptedGoals_;
    std::thread worker_;  // the installed RunFunction's thread
    std::atomic<bool> workerDone_{true};  // false from its start until its last step
};
