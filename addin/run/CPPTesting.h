// The pipeline object of one test-generation run. CPPTesting is the abstract base; CPPAppTesting,
// the pipeline of a Rhapsody application model, is the one variant. The generation driver makes a
// CPPAppTesting after the structural goals and the annotation, calls generate (the engine's inputs
// and the source tools, on the user-interface thread) and startExplorerRun (the driver program on
// a worker thread, which ends in collectResults). A failure ends generate by throwing a
// CPP_ERRORS value; the driver reports it.
//
// The pipeline tells the run's listeners (RunListener.h) of its steps; it knows no window.
//
// Ownership: the pipeline belongs to the driver, which deletes it at the start of the next run or
// at its clean-up; the pipeline owns the run's coverage object, interface writer and environment
// generator, and the worker thread, which its destructor joins (the worker never outlives it).
#pragma once

#include "CPPTraceTransform.h"
#include "CPP_ERRORS.h"
#include "RunListener.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

class CPPCoverage;
class CPPEnvironmentGenerator;
class CPPRunCoverage;
class CPPGoals;
class CPPInterface;
class CPPWriteIface;
class QMXConfiguration;

// Waits until done() holds; on the user-interface thread the calls a worker hands over are served
// meanwhile. A driver program still running after CPPExtern::kDriverStopWaitMs is stopped (logged
// for function), so that a hung driver cannot hang the wait; the worker then ends by itself.
void WaitForRunWorker(const std::function<bool()>& done, const char* function);

class CPPTesting {
public:
    // Keeps the driver, the configuration and the goals (none owned).
    CPPTesting(CPPInterface* driver, QMXConfiguration* configuration, CPPGoals* goals);
    // Joins the worker thread unless called on it; deletes the environment generator, then the
    // interface writer.
    virtual ~CPPTesting();
    CPPTesting(const CPPTesting&) = delete;
    CPPTesting& operator=(const CPPTesting&) = delete;

    // True: the compiled model carries the compile definition RHAPQMX (the worker passes the
    // negation to the driver program's runner).
    virtual bool isRhapsodyApplication() { return true; }
    // The end of the run on the worker thread, with the driver program runner's result.
    virtual void collectResults(int result) = 0;
    // The working folder, without a trailing separator.
    virtual std::string getWorkFolder() = 0;
    // Ends the run: the listeners learn that it is withdrawn unless it ended with its results,
    // then EndRun (RunListener.h).
    void searchDone(RunEnd end, QMXConfiguration* configuration);

    CPPInterface* GetDriver() const { return driver_; }
    CPPGoals* GetGoals() const { return goals_; }
    CPPCoverage* GetCoverage() const { return coverage_.get(); }
    // The listeners' view of the coverage object (null when there is none).
    CPPRunCoverage* GetCoverageView() const { return coverageView_.get(); }
    QMXConfiguration* GetConfiguration() const { return configuration_; }
    CPPWriteIface* GetInterfaceWriter() const { return interfaceWriter_.get(); }
    CPPEnvironmentGenerator* GetEnvironmentGenerator() const { return environmentGenerator_.get(); }

    // Waits for the worker thread to end (nothing when none runs or on the worker itself). On the
    // user-interface thread the calls the worker hands over are served meanwhile.
    void JoinRunThread();
    // Whether the run has told the application its end (searchDone).
    bool HasRunEnded() const { return runEnded_.load(); }

protected:
    CPPInterface* driver_;
    CPPGoals* goals_;
    std::unique_ptr<CPPCoverage> coverage_;
    std::unique_ptr<CPPRunCoverage> coverageView_;  // over coverage_
    QMXConfiguration* configuration_;
    std::unique_ptr<CPPWriteIface> interfaceWriter_;
    std::thread runThread_;  // the worker of the driver program
    // The working folder, read on the user-interface thread before the worker starts.
    std::string runWorkFolder_;
    // Set when the run has told the application its end (searchDone).
    std::atomic<bool> runEnded_{false};
    // False from the worker's start until its very last step.
    std::atomic<bool> runThreadDone_{true};
    std::unique_ptr<CPPEnvironmentGenerator> environmentGenerator_;
};

class CPPAppTesting : public CPPTesting {
public:
    // As CPPTesting, and makes the run's coverage object for the configuration and the working
    // folder.
    CPPAppTesting(CPPInterface* driver, QMXConfiguration* configuration, CPPGoals* goals);
    // Deletes the coverage object (then the base's members go).
    ~CPPAppTesting() override;

    // Writes the engine's inputs and runs the source tools: interface files, test environment,
    // the goal-name list, the annotation tool's file list and run, the code goals, Goals.QMX,
    // Dastrel and the stub generator with a warnings check after each. Throws a CPP_ERRORS value
    // on a failure. statements and elements are the annotation's statement keys and element map
    // (the caller keeps them); keys, the element map's keys, passes to the coverage object.
    void generate(const std::vector<std::string>* statements, std::unique_ptr<std::vector<std::string>> keys,
                  const std::unordered_map<std::string, std::string>* elements);
    // Starts the worker thread that runs the driver program and then collectResults; true.
    bool startExplorerRun();
    void collectResults(int result) override;
    std::string getWorkFolder() override;

    // Drops the structural goals of elements without animation from the run (their active flag
    // cleared, their code lines removed), lists those elements in the configuration's
    // AnimationWarnings.txt and, with the project setting WARN_NOT_ANIMATEDME, opens the file and
    // asks whether to go on. False to stop the run (Cancel, or the file cannot be written).
    static bool checkAnimationSettings(QMXConfiguration* configuration, CPPGoalMap* goals, CPPCodeLineMap* codeLines);
};

// After a source tool: copies the error blocks of the warnings file into Warnings.QMX_tmp and
// answers whether the tool left errors (true also when that file could not be made). The file is
// deleted afterwards.
bool CheckWarningsFile();
