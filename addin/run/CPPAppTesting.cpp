// The pipeline of a run: the construction of the pipeline object and generate, which writes the
// engine's inputs and runs the source tools, with the warnings check after each tool.
#include "CPPTesting.h"

#include "CPPCoverage.h"
#include "CPPEnvironmentGenerator.h"
#include "CPPExtern.h"
#include "CPPGoals.h"
#include "CPPInterface.h"
#include "CPPRunCoverage.h"
#include "CPPWriteIface.h"
#include "QMXApp.h"
#include "QMXConfiguration.h"
#include "QMXFileUtil.h"
#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "QMXTextUtil.h"
#include "QMXWarningsFile.h"
#include "RunListener.h"
#include "RunSourceTools.h"
#include "SourceInterface.h"
#include "ui_system.h"
#include "win_file.h"
#include "win_path.h"

#include <filesystem>

CPPTesting::CPPTesting(CPPInterface* driver, QMXConfiguration* configuration, CPPGoals* goals)
    : driver_(driver), goals_(goals), configuration_(configuration) {}

// For a CPPAppTesting the derived destructor has already joined the thread, so the join here
// returns at once. It still has to come first: the worker's collectResults hands interfaceWriter_
// to the trace transform.
CPPTesting::~CPPTesting() {
    JoinRunThread();
    environmentGenerator_.reset();
    interfaceWriter_.reset();
}

// Waits in two stages: up to kDriverStopWaitMs for the worker to finish by itself, then, after
// asking for the driver to be stopped, without a limit. The warning is logged only when StopDriver
// returns true. The done condition must become true in the end, which is why the thread bodies set
// their flag even after an exception.
void WaitForRunWorker(const std::function<bool()>& done, const char* function) {
    const auto running = [&done] { return !done(); };
    if (qmxui::wait_while(running, CPPExtern::kDriverStopWaitMs)) return;
    if (CPPExtern::StopDriver()) {
        AddMessageToLog(CreateLogMessage(LoadMessage(25893), MessageSeverity::WARNING, MessageCriticality::HIGH,
                                         "CPPTesting", function, 0, "CPPTesting", MessageVisibility::USER, 0));
    }
    qmxui::wait_while(running);
}

void CPPTesting::JoinRunThread() {
    // A thread that was never started or is already joined needs nothing, and the worker itself
    // must not wait for its own end.
    if (!runThread_.joinable() || runThread_.get_id() == std::this_thread::get_id()) return;
    WaitForRunWorker([this] { return runThreadDone_.load(); }, "JoinRunThread");
    // The flag is the last thing the worker sets, so this join waits only for the thread's return.
    runThread_.join();
}

CPPAppTesting::CPPAppTesting(CPPInterface* driver, QMXConfiguration* configuration, CPPGoals* goals)
    : CPPTesting(driver, configuration, goals) {
    coverage_ = std::make_unique<CPPCoverage>(configuration, CPPExtern::GetWorkingFolder());
    // The view is built on *coverage_, so it is created after it and released before it.
    coverageView_ = std::make_unique<CPPRunCoverage>(*coverage_);
}

CPPAppTesting::~CPPAppTesting() {
    // The worker reads the coverage object: it ends first.
    JoinRunThread();
    coverageView_.reset();
    coverage_.reset();
}

// Each step uses what earlier ones left in the working folder or in coverage_, so the order
// matters. Failures leave as CPP_ERRORS values, which CreateTraces catches and passes to
// handleErrors unless the run was interrupted. startExplorerRun follows only when this returns
// normally.
void CPPAppTesting::generate(const std::vector<std::string>* statements,
                             std::unique_ptr<std::vector<std::string>> keys,
                             const std::unordered_map<std::string, std::string>* elements) {
    const std::string work = CPPExtern::GetWorkingFolder();
    const std::string source = qmxwin::path_join(work, "src");
    NotifyRunPreparing("Generating Test Generation Environment");

    interfaceWriter_.reset();
    interfaceWriter_ = std::make_unique<CPPWriteIface>();
    interfaceWriter_->CollectInterface(configuration_, true);
    interfaceWriter_->CollectInterface(configuration_, false);
    if (!interfaceWriter_->WriteInterfaceFiles()) {
        // After a success the writer stays alive, because collectResults needs it for the import.
        interfaceWriter_.reset();
        throw CPP_ERR_INTERFACE_FILES;
    }

    environmentGenerator_.reset();
    environmentGenerator_ = std::make_unique<CPPEnvironmentGenerator>(configuration_);
    const std::string environment = qmxwin::path_join(source, "ovs.QMXEnv.cpp");
    environmentGenerator_->Generate(environment);
    if (environmentGenerator_->hasErrors) throw CPP_ERR_INTERFACE_FILES;
    if (!IsPlainFilePath(environment)) throw CPP_ERR_CODE_GENERATION;

    NotifyRunPreparing("Instrumenting source files");
    std::string goalList;
    if (configuration_->ME_COVERAGE) goalList += goals_->InsertMarkedGoals(configuration_);
    if (!configuration_->CODE_COVERAGE) coverage_->SetSectionSwitches(false, false, true);

    std::vector<CppClass*> classes;
    configuration_->GetClasses(classes, false);
    std::vector<CppRoutine*> routines;
    configuration_->GetRoutines(routines, "", 2, false);
    coverage_->WriteFileList(classes, std::vector<CppEntity*>(routines.begin(), routines.end()), false);

    // The stub generator's list: "::Pkg::A" gives ";;Pkg;;A;;QMXRhapProperty".
    std::vector<std::string> stubs;
    for (CppClass* entity : classes) {
        if (entity == nullptr) continue;
        std::string name = entity->GetName();
        ReplaceAll(name, "::", ";;");
        stubs.push_back(name + ";;QMXRhapProperty");
    }
    // This is a reference to the goals object's own list: the routine names appended below remain
    // there after this function returns.
    std::vector<std::string>& goalNames = goals_->GetGoalNames();
    for (CppRoutine* routine : routines) {
        if (routine == nullptr) continue;
        const std::string name = routine->GetName();
        // Drops the leading colons: "::Pkg::f" gives "Pkg::f". For an empty name or one of colons
        // only, the search returns npos; the min brings that down to the size, so substr gives ""
        // instead of throwing.
        goalNames.push_back(name.substr(std::min(name.find_first_not_of(':'), name.size())));
    }
    coverage_->SetStructuralGoals(goalNames);
    coverage_->SetAnnotationKeys(keys ? *keys : std::vector<std::string>());
    keys.reset();

    NotifyRunPreparing("Analyzing Model for Test Generation");
    coverage_->RunBrasken(static_cast<int>(configuration_->goalNumber) + 1, false);
    // PrepareRun emptied the working folder, so a file found here comes from this run.
    if (!IsPlainFilePath(qmxwin::path_join(source, "brasken.Fullmodel.cpp"))) throw CPP_ERR_TOOL_ERRORS;
    coverage_->CreateCodeGoals(elements);
    if (!coverage_->WriteGoalList(goalList, statements != nullptr ? *statements : std::vector<std::string>()))
        throw CPP_ERR_GOALS_FILE;

    // A tool that did not run (its start failure is in the log) stops the run as one that
    // reported errors would.
    NotifyRunPreparing("Preparing Model for Test Generation Phase I");
    int ran = RunDastrelTool(work, configuration_, true);
    // CheckWarningsFile stands first so that it runs even when the tool did not: behind the other
    // test, the short circuit would skip its extraction and its removal of the temporary file.
    if (CheckWarningsFile() || ran != 1) throw CPP_ERR_TOOL_ERRORS;
    NotifyRunPreparing("Preparing Model for Test Generation Phase II");
    ran = RunVellorinTool(work, configuration_, stubs);
    if (CheckWarningsFile() || ran != 1) throw CPP_ERR_TOOL_ERRORS;

    NotifyRunCodeGoals(coverageView_.get());
}

// True means that the run must stop. An empty file gives false; a file of 12 bytes, a missing one
// or one whose size cannot be read gives true.
bool CheckWarningsFile() {
    ExtractWarningsFileErrors();
    const std::string path = qmxwin::path_join(CPPExtern::GetWorkingFolder(), "Warnings.QMX_tmp");
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return true;
    const std::uintmax_t length = std::filesystem::file_size(path, ec);
    // Removed once measured, so that the check after the next tool does not count this tool's
    // lines again.
    qmxwin::file_remove(path);
    return ec || length > 0;
}
