// The generation driver (CPPInterface.h): GenerateTraces with the checks and preparation of a run
// on the user-interface thread, the installed test run, the clean-up of a run's goals and the error
// texts. The driver tells the run's listeners of its steps and owns the pipeline of the latest run;
// the hooks that tests install are read under their own mutex.
#include "CPPInterface.h"

#include "CPPCode.h"
#include "CPPExtern.h"
#include "CPPGoals.h"
#include "CPPTesting.h"
#include "ExplorerThreadProc.h"
#include "QMX2RhapsodyInterface.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXComponent.h"
#include "QMXConfiguration.h"
#include "QMXErrorHandler.h"
#include "QMXFileUtil.h"
#include "QMXMain.h"
#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "QMXOutputWindow.h"
#include "QMXTestCase.h"
#include "QMXTextUtil.h"
#include "QMXWarningsFile.h"
#include "RunListener.h"
#include "ui_system.h"
#include "win_path.h"

#include <filesystem>
#include <unistd.h>
#include <mutex>
#include <utility>
#include <vector>

namespace {

std::mutex g_hookMutex;
CPPInterface::RunFunction g_run;
CPPInterface::ExplorerStart g_explorerStart;

template <class T>
T HookInForce(const T& hook) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    return hook;
}

const char* kSourceFile = "CPPInterface.cpp";

// The host's stop (a stop signal) came: the preparation ends where it is, quietly; the run's end
// puts the previous results back.
bool Interrupted() { return GetQMXApp()->IsRunInterrupted(); }

// The length of the file, or 0 when it does not exist.
std::uintmax_t FileLength(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return 0;
    const std::uintmax_t size = std::filesystem::file_size(path, ec);
    return ec ? 0 : size;
}

}  // namespace

void CPPInterface::SetRunFunction(RunFunction run) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_run = std::move(run);
}

void CPPInterface::SetExplorerStart(ExplorerStart start) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_explorerStart = std::move(start);
}

CPPInterface::CPPInterface() {
    goalsObject_ = std::make_unique<CPPGoals>(&goals_, &unnumberedGoals_, &codeLines_, &lastConditions_, counter_);
}

CPPInterface::~CPPInterface() { Cleanup(); }

void CPPInterface::JoinWorker() {
    if (!worker_.joinable() || worker_.get_id() == std::this_thread::get_id()) return;
    WaitForRunWorker([this] { return workerDone_.load(); }, "Cleanup");
    worker_.join();
}

void CPPInterface::LogError(const std::string& text, const char* function, int line) {
    AddMessageToLog(CreateLogMessage(text, MessageSeverity::ERROR, MessageCriticality::HIGH, "CPPInterface", function,
                                     line, kSourceFile, MessageVisibility::USER, 0));
}

void CPPInterface::ShowError(const std::string& text, const char* function, int line) {
    // A box belongs to the user-interface thread; a report from the run's worker hands it over.
    if (GetUserInteractionLevel() != 0 && qmxui::window_system_running() && !qmxui::on_ui_thread()) {
        if (qmxui::send([&] { ShowOrLogError(text, "CPPInterface", function, line, kSourceFile); })) return;
    }
    ShowOrLogError(text, "CPPInterface", function, line, kSourceFile);
}

// ---- The run ------------------------------------------------------------------------------------

void CPPInterface::GenerateTraces(QMXConfiguration* configuration) {
    if (RunFunction run = HookInForce(g_run)) {
        RunInstalled(run, configuration);
        return;
    }
    // Every stop before the worker thread ends the run here, the one place; a failure the user
    // reads in the log is logged after the end.
    std::string logAfterEnd;
    if (!PrepareRun(configuration, &logAfterEnd)) {
        EndRun(RunEnd::kNotStarted, configuration);
        if (!logAfterEnd.empty()) LogError(logAfterEnd, "GenerateTraces", __LINE__);
    }
}

bool CPPInterface::PrepareRun(QMXConfiguration* configuration, std::string* logAfterEnd) {
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    if (configuration == nullptr || facade == nullptr) return false;
    facade->WriteToOutputWindow("clear", "");
    const std::string invalid = configuration->InvalidRunSetting();
    if (!invalid.empty()) {
        *logAfterEnd = "Error: No test cases are generated: " + invalid + ".";
        return false;
    }
    int check = configuration->Check(false);
    if (check != 0 && check != -1) {
        // The code must be synchronised first: only "synchronise and go on" goes on.
        auto* component = dynamic_cast<QMXComponent*>(configuration->GetComponent());
        if (component == nullptr || component->AskAndSynchWithCode() != 2) return false;
        facade->WriteToOutputWindow("clear", "");
        check = configuration->Check(true);
        // Still out of date after the synchronisation: the run stops here.
        if (check != 0 && check != -1) return false;
    }
    if (Interrupted()) return false;
    if (check == -1) {
        *logAfterEnd = LoadMessage(25818, "", "", "", configuration->NAME);
        return false;
    }

    const std::string working = CPPExtern::GetWorkingFolder();
    if (!CreateFolderPath(working)) {
        ShowError(LoadMessage(25839, "", "", "", working), "GenerateTraces", __LINE__);
        return false;
    }
    // The tools write here first: a folder that cannot be written would show only as a tool's
    // later failure.
    if (::access(working.c_str(), W_OK | X_OK) != 0) {
        ShowError("Error: No test cases are generated: the working folder '" + working + "' cannot be written.",
                  "GenerateTraces", __LINE__);
        return false;
    }
    if (!DeleteFolderContents(working)) {
        ShowError(LoadMessage(25840, "", "", "", working), "GenerateTraces", __LINE__);
        return false;
    }
    // The next step deletes the configuration's goals: the listeners show none of them from now
    // until they learn this run's goals.
    NotifyRunGoalsDropped();
    // The previous results stay aside until this run completes (the application's SearchDone
    // keeps or restores them).
    if (!configuration->SetRunResultsAside()) {
        *logAfterEnd = LoadMessage(25819, "", "", "", configuration->NAME);
        return false;
    }
    return CreateTraces(configuration);
}

bool CPPInterface::CreateTraces(QMXConfiguration* configuration) {
    if (Interrupted()) return false;
    NotifyRunPreparationBegun();

    goals_.clear();
    unnumberedGoals_.clear();
    codeLines_.clear();
    counter_ = 0;

    // Whatever way the run fails from the goal derivation on, the goals it made that did not
    // reach the project tree become the driver's (a run that starts its worker adopts them just
    // before the start).
    struct AdoptOnExit {
        CPPInterface* driver = nullptr;
        ~AdoptOnExit() {
            if (driver) driver->AdoptLooseGoals();
        }
    } adopt;

    try {
        const std::string source = qmxwin::path_join(CPPExtern::GetWorkingFolder(), "src") + "/";
        if (!CreateFolderPath(source)) throw CPP_ERR_WORKING_DIRECTORY;
        if (!createSourcecodeFile(configuration, source, source + "Fullmodel.cpp", true)) throw CPP_ERR_SOURCE_FILES;

        adopt.driver = this;
        goalsObject_->CreateGoals(configuration, !configuration->ME_COVERAGE);
        if (!CPPAppTesting::checkAnimationSettings(configuration, &goals_, &codeLines_)) {
            NotifyRunPreparationOver();
            return false;
        }

        std::unique_ptr<std::vector<std::string>> statements;
        std::unique_ptr<std::vector<std::string>> keys;
        std::unique_ptr<CPPElementMap> elements;
        {
            CPPCode annotation(&goals_, &codeLines_, &lastConditions_);
            if (!annotation.annotateSources(configuration, source)) throw CPP_ERR_ANNOTATION;
            if (Interrupted()) throw CPP_ERR_ANNOTATION;
            statements = annotation.GetStatementList();
            keys = annotation.GetElementKeys();
            elements = annotation.GetElementMap();
        }

        NotifyRunGoals(configuration, &goals_, &unnumberedGoals_);
        configuration_ = configuration;
        // The listeners now show this run's goals only: the earlier runs' own goals can go.
        FreeAdoptedGoals();

        const RPConfigurationPtr rhapsodyConfiguration = configuration->GetRhapsodyConfiguration();
        QMX2RhapsodyInterface* facade = GetProjectFacade();
        const std::string environment =
            facade != nullptr ? facade->GetPropertyValue(rhapsodyConfiguration, "CPP_CG.Configuration.Environment")
                              : std::string();
        if (environment == "Cygwin" && !CPPExtern::evaluateGCCInformation(rhapsodyConfiguration)) {
            // A probe the application's stop ended failed nothing.
            if (!Interrupted()) LogError(LoadMessage(25852), "CreateTraces", __LINE__);
            NotifyRunPreparationOver();
            return false;
        }
        if (CPPExtern::GenerateTargetConfig(rhapsodyConfiguration) != 1 || Interrupted()) {
            NotifyRunPreparationOver();
            return false;
        }

        // The previous pipeline's worker has ended (one run at a time); wait for its last return.
        if (pipeline_) pipeline_->JoinRunThread();
        pipeline_.reset();
        pipeline_ = std::make_unique<CPPAppTesting>(this, configuration, goalsObject_.get());
        pipeline_->generate(statements.get(), std::move(keys), elements.get());

        // The worker reads the goal maps from its start on: the loose goals are taken over here,
        // while this thread is the only one that touches them.
        AdoptLooseGoals();
        adopt.driver = nullptr;
        if (ExplorerStart start = HookInForce(g_explorerStart)) return start(*pipeline_);
        return pipeline_->startExplorerRun();
    } catch (CPP_ERRORS code) {
        // A step that the interrupt cut short did not fail.
        if (Interrupted())
            NotifyRunPreparationOver();
        else
            handleErrors(code);
        return false;
    } catch (...) {
        // Whatever else ends the preparation (the host, the memory), the listeners learn that it
        // is over (the topmost preparing window goes too).
        NotifyRunPreparationOver();
        throw;
    }
}

void CPPInterface::RunInstalled(const RunFunction& run, QMXConfiguration* configuration) {
    JoinWorker();
    NotifyRunPreparationBegun();
    NotifyRunGoals(configuration, nullptr, nullptr);
    NotifyRunCodeGoals(nullptr);
    NotifyRunStarted(CPPExtern::GetWorkingFolder(), ExplorerTimeLimit(configuration), nullptr);
    workerDone_ = false;
    worker_ = std::thread([this, run, configuration] {
        // The function answers the value of a RunEnd; one that throws has left no results.
        RunEnd end = RunEnd::kNoResults;
        try {
            end = static_cast<RunEnd>(run(configuration));
        } catch (...) {
            end = RunEnd::kNoResults;
        }
        NotifyRunPreparationOver();
        NotifyRunClockStopped();
        if (end != RunEnd::kResults) NotifyRunWithdrawn(true);
        EndRun(end, configuration);
        workerDone_ = true;
    });
}

void CPPInterface::Cleanup() {
    JoinWorker();
    if (pipeline_) pipeline_->JoinRunThread();
    pipeline_.reset();
    goalsObject_.reset();
    // The goals of the maps are the project tree's or already adopted (at the end of their run):
    // the project root may be gone by now, so nothing is decided here.
    goals_.clear();
    unnumberedGoals_.clear();
    codeLines_.clear();
    lastConditions_.clear();
    FreeAdoptedGoals();
    configuration_ = nullptr;
}

void CPPInterface::AdoptLooseGoals() {
    QMXMain* root = GetQMXApp()->GetQMXMain();
    for (const CPPGoalMap* map : {&goals_, &unnumberedGoals_})
        for (const auto& entry : *map)
            if (entry.second != nullptr && (root == nullptr || !root->IsInTree(entry.second)))
                adoptedGoals_.insert(entry.second);
}

void CPPInterface::ReleaseTreeGoals() {
    QMXMain* root = GetQMXApp()->GetQMXMain();
    if (root == nullptr) return;
    std::erase_if(adoptedGoals_, [root](QMXTestCase* goal) { return root->IsInTree(goal); });
}

void CPPInterface::FreeAdoptedGoals() {
    // A goal the tree holds is the tree's, whenever it got there.
    ReleaseTreeGoals();
    for (QMXTestCase* goal : adoptedGoals_) delete goal;
    adoptedGoals_.clear();
}

bool CPPInterface::IsAdoptedGoal(const QMXTestCase* goal) const {
    return adoptedGoals_.count(const_cast<QMXTestCase*>(goal)) != 0;
}

// ---- Reports of a failed run --------------------------------------------------------------------

std::string CPPInterface::GetErrorText(CPP_ERRORS code) {
    switch (code) {
    case CPP_ERR_INTERFACE_FILES:
        return "Error: Writing Interface file failed, cannot generate TestCases.";
    case CPP_ERR_WORKING_DIRECTORY:
        return "Error: Could not create working directory " + qmxwin::path_join(CPPExtern::GetWorkingFolder(), "src") +
               "/\nCannot generate TestCases.";
    case CPP_ERR_SOURCE_FILES:
        return "Error: Collecting cpp source files of model failed, cannot generate TestCases.";
    case CPP_ERR_CODE_GENERATION:
        return "Error: Could not generate code for the model.";
    case CPP_ERR_ANNOTATION:
        return "Error: Adding coverage criteria to cpp source files failed, cannot generate TestCases.";
    case CPP_ERR_GOALS_FILE:
        return "Error: Writing Goals File failed. Could not generate TestCases.";
    case CPP_ERR_TOOL_ERRORS:
        return "";
    default:
        return "Error: Unknown Error. Errorcode: " + IntToString(static_cast<int>(code));
    }
}

void CPPInterface::handleErrors(CPP_ERRORS code) {
    NotifyRunPreparationOver();
    std::string text = GetErrorText(code);
    // The result collection filters the warnings file before it raises 3; a second pass would
    // find no abstractions left and append the error lines again.
    if (code != CPP_ERR_NO_RESULTS) ParseWarningsFile();

    struct ErrorFile {
        const char* name;
        const char* summary;
        const char* title;
    };
    static const ErrorFile kFiles[] = {
        {"Errors.QMX", "\nUnsupported Cpp Constructs found in the model:", "TestCase generation errors"},
        {"Warnings.QMX", "\nCpp Errors found in the model:", "TestCase generation warnings and errors"},
        {"anaerrors.txt", "\nCpp Errors found in the model:", "Cpp analysis errors"},
        {"typeerrors.txt", "\nCpp Errors found in the model:", "Cpp type errors"},
    };
    const std::string working = CPPExtern::GetWorkingFolder();
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    // The summary carries the files' lines: the working folder is emptied when the tool closes,
    // so a path to it would point at nothing. A file of refusals (a tool that did not run on
    // these inputs) is no C++ error: its lines alone say why.
    std::string summary;
    std::vector<std::pair<const char*, std::string>> shown;  // (title, path)
    for (const ErrorFile& file : kFiles) {
        const std::string path = qmxwin::path_join(working, file.name);
        if (FileLength(path) == 0) continue;
        summary += (HoldsOnlyRefusals(path) ? "" : file.summary) + ErrorFileLines(path);
        shown.emplace_back(file.title, path);
    }
    // No result file is explained by the files when there are any: the unknown-error line would
    // only add a second, vaguer message.
    if (code == CPP_ERR_NO_RESULTS && !shown.empty()) text.clear();
    if (!text.empty()) LogError(text, "handleErrors", __LINE__);
    // The copies into the output window call the host, which belongs to the user-interface
    // thread: a report from the run's worker hands them over. A copy that fails is logged; the
    // report goes on.
    auto copyToOutputWindow = [&] {
        // The records this report logged on the worker go first.
        FlushOutputWindowMessages();
        if (facade == nullptr) return;
        for (const auto& [title, path] : shown) {
            try {
                facade->WriteFileToOutputWindow(title, path);
            } catch (...) {
                LogError("Error: Could not copy " + path + " into the output window.", "handleErrors", __LINE__);
            }
        }
    };
    if (!shown.empty()) {
        if (qmxui::window_system_running() && !qmxui::on_ui_thread())
            qmxui::send(copyToOutputWindow);
        else
            copyToOutputWindow();
    }
    if (!summary.empty())
        ShowError(summary, "handleErrors", __LINE__);
    else if (text.empty())
        // Nothing explains the failure: the user still learns that the run failed.
        LogError("Error: Unknown Error. Errorcode: " + IntToString(static_cast<int>(code)), "handleErrors", __LINE__);
}
