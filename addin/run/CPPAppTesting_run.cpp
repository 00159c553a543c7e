// The explorer run of a pipeline: the start of the worker thread on the user-interface thread, and
// on the worker the collection of the driver program's results and the end of the run.
#include "CPPTesting.h"

#include "CPPCoverage.h"
#include "CPPInterface.h"
#include "CPPRunCoverage.h"
#include "CPPWriteIface.h"
#include "ExplorerThreadProc.h"
#include "QMX2RhapsodyInterface.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXConfiguration.h"
#include "QMXFileUtil.h"
#include "QMXWarningsFile.h"
#include "RunClock.h"
#include "RunListener.h"
#include "win_path.h"

#include <cstdio>
#include <memory>

std::string CPPAppTesting::getWorkFolder() {
    auto* facade = dynamic_cast<QMX2RhapsodyInterface*>(GetRhapsodyInterface());
    const std::string name = facade != nullptr ? facade->GetProjectName() : std::string();
    return qmxwin::path_join(GetQMXApp()->GetProjectDir(), name + "_QMX.tmp");
}

bool CPPAppTesting::startExplorerRun() {
    const std::string work = getWorkFolder();
    // Error files of an earlier run would be taken for this run's.
    for (const char* name : {"Warnings.QMX", "Errors.QMX", "anaerrors.txt", "typeerrors.txt"})
        std::remove(qmxwin::path_join(work, name).c_str());
    const unsigned limit = ExplorerTimeLimit(configuration_);
    NotifyRunStarted(work, limit, GetCoverageView());
    // What the worker needs is read here, so that it reads neither the configuration nor the model.
    ExplorerRunInputs inputs = ReadExplorerRunInputs(configuration_, work, !isRhapsodyApplication());
    JoinRunThread();
    runWorkFolder_ = work;
    runEnded_ = false;
    runThreadDone_ = false;
    runThread_ = std::thread([this, inputs = std::move(inputs)]() mutable {
        // Nothing may leave the thread (that would end the process), and the joining UI thread
        // waits for the done flag.
        try {
            ExplorerThreadProc(this, std::move(inputs));
        } catch (...) {
        }
        runThreadDone_ = true;
    });
    return true;
}

void CPPAppTesting::collectResults(int result) {
    // The driver's result does not decide: a run that started a driver may have left nothing, and
    // the result file is what the import needs.
    (void)result;
    const std::string work = runWorkFolder_.empty() ? getWorkFolder() : runWorkFolder_;
    // Once the application's interrupt is seen the run writes nothing more into the
    // configuration's folder: its files are not imported (the listeners' final read only showed
    // them), nothing is reported, and the previous results go back. An interrupt after the last
    // look is the end's to see: the settling then puts back what the run wrote.
    auto withdrawIfInterrupted = [this] {
        if (!GetQMXApp()->IsRunInterrupted()) return false;
        NotifyRunWithdrawn(true);
        NotifyRunClockStopped();
        searchDone(RunEnd::kNotImported, configuration_);
        return true;
    };
    try {
        NotifyRunPreparationOver();
        // The listeners' final read of the run files; the seconds of the run's clock go into the
        // report.
        NotifyRunDriverEnded();
        ReachRunEndPoint(RunEndPoint::kDriverEnded);
        const int elapsed = GetRunClock().ElapsedSeconds();
        if (withdrawIfInterrupted()) return;
        ParseWarningsFile();
        if (!IsPlainFilePath(qmxwin::path_join(work, "TestVectors.QMX"))) {
            NotifyRunWithdrawn(true);
            // Report first, end the run last: the end lets the next run start, and that run
            // clears the output window and empties the working folder this report reads.
            driver_->handleErrors(CPP_ERR_NO_RESULTS);
            searchDone(RunEnd::kNoResults, configuration_);
            return;
        }
        auto transform = std::make_unique<CPPTraceTransform>(
            configuration_, driver_->GetGoalMap(),
            driver_->GetUnnumberedGoalMap(), driver_->GetCodeLineMap(), driver_->GetGoalCounter(),
            interfaceWriter_.get());
        const bool imported = transform->TransformTraces(coverage_.get(), work);
        coverage_->WriteCoverageSummary();
        transform.reset();
        ReachRunEndPoint(RunEndPoint::kImported);
        if (withdrawIfInterrupted()) return;
        if (imported) {
            configuration_->UpdateStatistics();
            // The clock stops before the end: once the run has ended the next one may start, and its
            // clock must keep running.
            const bool reported = configuration_->WriteTestGenerationReport(elapsed);
            ReachRunEndPoint(RunEndPoint::kReported);
            NotifyRunClockStopped();
            if (reported) searchDone(RunEnd::kResults, configuration_);
        } else {
            NotifyRunClockStopped();
            searchDone(RunEnd::kNotImported, configuration_);
        }
    } catch (CPP_ERRORS code) {
        driver_->handleErrors(code);
    }
}

void CPPTesting::searchDone(RunEnd end, QMXConfiguration* configuration) {
    if (end != RunEnd::kResults) NotifyRunWithdrawn(false);
    // The worker's import may have placed goals the driver took over at the start; the tree may
    // delete them once the run has ended (the next run's preparation, the project's close).
    if (driver_ != nullptr) driver_->ReleaseTreeGoals();
    runEnded_ = true;
    EndRun(end, configuration);
}
