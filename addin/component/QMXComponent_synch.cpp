// Synchronisation of a testing component with the model's generated code: the code is generated,
// the source parser runs over the aggregated source, and its entity list becomes the component's
// C++ source model.
#include "QMXComponent.h"

#include "CPPExtern.h"
#include "QMX2RhapsodyInterface.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXConfiguration.h"
#include "QMXFileUtil.h"
#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "QMXTestCase.h"
#include "QMXTextUtil.h"
#include "QMXWarningsFile.h"
#include "SourceInterface.h"
#include "ui_message_box.h"
#include "ui_system.h"
#include "win_file.h"
#include "win_path.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

void ReportSynchError(int id, const std::string& etc, int line) {
    ShowOrLogError(LoadMessage(id, "", "", "", etc), "QMXComponent", "SynchWithCode", line,
                   "QMXComponent");
}

// A file that cannot be opened for reading is created empty.
void EnsureFileExists(const std::string& path) {
    if (std::FILE* file = qmxwin::file_open(path, "rb")) {
        std::fclose(file);
        return;
    }
    if (std::FILE* file = qmxwin::file_open(path, "wb"))
        std::fclose(file);
}

void ShowPlainMessage(const std::string& text) {
    qmxui::MessageBoxRequest request;
    request.text = text;
    qmxui::message_box(request);
}

}  // namespace

int RunTovariTool(QMXComponent* component, std::string source, const std::string& entityList) {
    RPConfigurationPtr configuration = component->GetRhapsodyConfiguration();
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    CPPExtern tool;
    tool.AddOption("--info_file", entityList);
    tool.AddOption("-D", "QMX_MODIFICATIONS_TO_OXF");
    std::string implementation;
    if (!configuration || RPFailed(configuration->getStatechartImplementation(&implementation)))
        implementation.clear();
    if (Lower(implementation) != "flat")
        tool.AddOption("-D", "OM_REUSABLE_STATECHART_IMPLEMENTATION");
    std::string environment =
        facade != nullptr ? facade->GetPropertyValue(configuration, "CPP_CG.Configuration.Environment")
                          : std::string();
    const std::string working = CPPExtern::GetWorkingFolder();
    tool.AddOption("--config_xml", qmxwin::path_join(working, "tmp", "targetconfig.xml"));
    if (environment == "Cygwin")
        tool.AddOption("--edg_base_dir", working);
    if (!tool.AddIncludeOptions(configuration, component->GetIncludeDirectories(), false))
        return 0;
    // A bare "-I" would make the parser take the next line as its folder: left out when there is
    // no code folder.
    const std::string codeFolder =
        facade != nullptr ? facade->GetConfigurationDirectory(configuration) : std::string();
    if (!codeFolder.empty())
        tool.AddOption("-I", codeFolder);
    return tool.startTovari(std::move(source), environment);
}

bool QMXComponent::SynchWithCode() {
    const std::string working = CPPExtern::GetWorkingFolder();
    if (!cleantestpackage_func(GetTestContext(), true))
        return false;
    if (!CreateFolderPath(working)) {
        ReportSynchError(25633, working, __LINE__);
        return false;
    }
    DeleteFolderContents(working);
    RefreshRhapsodyConfiguration();
    switch (GetRhapsodyConfigurationState()) {
    case kUnloaded:
        ReportSynchError(25634, RHAP_CONF_NAME, __LINE__);
        return false;
    case kMissing:
        ReportSynchError(25635, RHAP_CONF_NAME, __LINE__);
        return false;
    default:
        break;
    }
    RPConfigurationPtr configuration = GetRhapsodyConfiguration();
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    if (facade == nullptr || !facade->CheckQMXApplicability(configuration))
        return false;
    if (GetTestContext() != nullptr && IsPortBasedStimulation())
        GenPortRelayOps();
    if (facade->NeedsCodeGeneration(configuration) && !facade->Generate(configuration, false))
        return false;
    // From here on the work is ours: the wait cursor shows until this function is left, also by
    // an exception.
    CQMX4RhapsodyApp::WaitCursor cursor;
    if (facade->GetPropertyValue(configuration, "CPP_CG.Configuration.Environment") == "Cygwin" &&
        !CPPExtern::evaluateGCCInformation(configuration)) {
        // A log record whatever the interaction level: the probe has shown its own messages. A probe
        // the application's stop ended failed nothing.
        if (!qmxui::application_stop_requested())
            AddMessageToLog(CreateLogMessage(LoadMessage(25704), MessageSeverity::ERROR,
                                             MessageCriticality::HIGH, "QMXComponent", "SynchWithCode",
                                             __LINE__, "QMXComponent", MessageVisibility::USER, 0));
        return false;
    }
    if (CPPExtern::GenerateTargetConfig(configuration) != 1)
        return false;
    const std::string codeFolder = facade->GetConfigurationDirectory(configuration);
    EnsureFileExists(qmxwin::path_join(codeFolder, "ProbatronControl.h"));
    EnsureFileExists(qmxwin::path_join(codeFolder, "modcov_instr_header.h"));
    const std::string source = qmxwin::path_join(working, "Tovari.all.cpp");
    CPPExtern::createTovariSourcecodeFile(configuration, source);
    // The parser writes the new entity list into the working folder; only a whole list replaces
    // the component's, so that a parser that fails or is interrupted leaves the former one.
    const std::string fresh = qmxwin::path_join(working, "Tovari.txt");
    if (RunTovariTool(this, source, fresh) != 1)
        return false;

    const std::string entityList = qmxwin::path_join(GetDataFolder(), "Tovari.txt");
    struct stat written {};
    const std::int64_t size = ::stat(fresh.c_str(), &written) == 0 && S_ISREG(written.st_mode)
                                  ? static_cast<std::int64_t>(written.st_size)
                                  : -1;
    ParseWarningsFile();
    if (size < 0) {
        ReportSynchError(25638, fresh, __LINE__);
        return false;
    }
    if (size == 0) {
        // The message carries the file's lines: the working folder is emptied when the tool
        // closes. A parser that refused its inputs found no error in the code: its refusal alone
        // says why.
        const std::string warnings = qmxwin::path_join(working, "Warnings.QMX");
        const std::string text =
            HoldsOnlyRefusals(warnings)
                ? "Error: The model's code is not read:" + ErrorFileLines(warnings)
                : "\nCpp code errors found in the model (also in the Rhapsody output window):" + ErrorFileLines(warnings);
        facade->WriteFileToOutputWindow("Synchronization-Errors:", warnings);
        ShowOrLogError(text, "QMXComponent", "SynchWithCode", __LINE__, "QMXComponent");
        return false;
    }
    if (!CreateFolderPath(GetDataFolder())) {
        ShowOrLogError("Error: The component's folder '" + GetDataFolder() + "' for its entity list cannot be created.",
                       "QMXComponent", "SynchWithCode", __LINE__, "QMXComponent");
        return false;
    }
    if (const int error = qmxwin::file_rename(fresh, entityList); error != 0) {
        ShowOrLogError("Error: The entity list '" + entityList + "' could not be replaced by the new one '" + fresh +
                           "': " + std::strerror(error) + "; it keeps its entities.",
                       "QMXComponent", "SynchWithCode", __LINE__, "QMXComponent");
        return false;
    }
    ClearEntityListOutdated();
    facade->ClearCaches();
    if (sourceModel_->Load(entityList) != 0) {
        ReportSynchError(25640, "", __LINE__);
        return false;
    }

    WRONG_PATHS_IN_SI = false;
    // The entities of the former source model are gone: no list or test case may keep them.
    std::vector<QMXConfiguration*> configurations;
    GetConfigurations(configurations);
    InvalidateInterfaceEntities();
    for (QMXConfiguration* configuration : configurations) {
        configuration->InvalidateInterfaceEntities();
        std::vector<QMXTestCase*> own;
        configuration->GetTestCases(own);
        for (QMXTestCase* testCase : own)
            testCase->coveredEntity = nullptr;
    }
    std::vector<QMXTestCase*> testCases;
    GetTestCases(testCases);
    for (QMXTestCase* testCase : testCases) {
        if (testCase->TYPE != "Operation")
            continue;
        if (CppEntity* entity = testCase->GetCoveredEntity()) {
            CppEntityImageFacts facts;
            entity->GetImageFacts(facts);
            testCase->BMP_NUM = GetCppEntityImageIndex(&facts);
        }
    }
    UpdateTestContexts();
    BuildInstancePathMaps();
    return true;
}

int QMXComponent::AskAndSynchWithCode() {
    qmxui::MessageBoxRequest question;
    question.text = LoadMessage(25630, "", "", "", RHAP_CONF_NAME);
    question.buttons = qmxui::Buttons::YesNoCancel;
    question.icon = qmxui::Icon::Question;
    question.default_answer = qmxui::Answer::Cancel;
    const qmxui::Answer answer = qmxui::message_box(question);
    if (answer != qmxui::Answer::Yes && answer != qmxui::Answer::No)
        return 0;
    try {
        if (QMX2RhapsodyInterface* facade = GetProjectFacade())
            facade->ClearCaches();
        if (!SynchWithCode())
            return 1;
        InvalidateInterfaceEntities();
        std::vector<QMXConfiguration*> configurations;
        GetConfigurations(configurations);
        for (QMXConfiguration* configuration : configurations)
            configuration->InvalidateInterfaceEntities();
        return answer == qmxui::Answer::Yes ? 2 : 1;
    } catch (const std::string& text) {
        // The files opened on the way close themselves as the exception leaves them; streams of
        // the host and of other code stay open.
        ShowPlainMessage(LoadMessage(25631, "", "", "", text));
    } catch (...) {
        ShowPlainMessage(LoadMessage(25632));
    }
    return 1;
}
