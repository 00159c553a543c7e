// Exports of generated test cases: the traces of a test case, configuration or component written
// into the model as sequence diagrams, the export command that reports the outcome, and the export
// to the test-execution product (one product test case per written diagram).
#include "QMXMain.h"

#include "QMX2RhapsodyInterface.h"
#include "QMXAbstractCC.h"
#include "QMXAccessors.h"
#include "QMXApp.h"
#include "QMXAbstractComponent.h"
#include "QMXConfiguration.h"
#include "QMXFileUtil.h"
#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "QMXSequenceWriter.h"
#include "QMXTextUtil.h"
#include "QMXTestCase.h"
#include "QMXTrace.h"
#include "ui_message_box.h"
#include "win_file.h"
#include "win_path.h"
#include "win_registry.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

namespace {

// Logs the text of the id (ERROR unless given, HIGH, USER) as the function of "QMXMain"; "%PKG"
// and "%LIST" are replaced afterwards, the first occurrence of each.
void Log(const char* function, int id, const std::string& etc = "",
         std::int32_t severity = MessageSeverity::ERROR, const std::string& pkg = "",
         const std::string& list = "") {
    std::string text = LoadMessage(id, "", "", "", etc);
    for (const auto& [mark, value] : {std::pair<const char*, const std::string*>{"%PKG", &pkg},
                                      {"%LIST", &list}}) {
        const std::size_t at = text.find(mark);
        if (at != std::string::npos)
            text.replace(at, std::string(mark).size(), *value);
    }
    AddMessageToLog(CreateLogMessage(text, severity, MessageCriticality::HIGH, "QMXMain", function,
                                     0, "QMXMain", MessageVisibility::USER, 0));
}

// Logs a text of its own (ERROR, HIGH, USER) as the function of "QMXMain".
void LogText(const char* function, const std::string& text) {
    AddMessageToLog(CreateLogMessage(text, MessageSeverity::ERROR, MessageCriticality::HIGH, "QMXMain", function,
                                     0, "QMXMain", MessageVisibility::USER, 0));
}

QMX2RhapsodyInterface& Facade() {
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    if (!facade)
        throw RPComError(RP_E_POINTER);
    return *facade;
}

QMXConfiguration* ConfigurationOf(const QMXTrace* trace) {
    return trace && trace->owner ? trace->owner->GetConfiguration() : nullptr;
}

std::string PackageOf(const QMXTrace* trace) {
    QMXConfiguration* configuration = ConfigurationOf(trace);
    return configuration ? configuration->GetSDExportPackage() : std::string();
}

std::string DiagramKey(const std::string& package, const std::string& name) {
    return "SequenceDiagram|" + package + "::" + name;
}

// A trace list that deletes the handles it still holds when it goes, also when a callee raises.
struct OwnedTraces {
    std::vector<QMXTrace*> list;
    OwnedTraces() = default;
    OwnedTraces(const OwnedTraces&) = delete;
    OwnedTraces& operator=(const OwnedTraces&) = delete;
    ~OwnedTraces() { QMXMain::DeleteObjects(list); }
};

// Deletes the handles of the list that are in the set, keeping the order of the others.
void DropTraces(std::vector<QMXTrace*>& list, const std::unordered_set<QMXTrace*>& drop) {
    auto end = std::remove_if(list.begin(), list.end(), [&](QMXTrace* trace) {
        if (drop.count(trace) == 0)
            return false;
        delete trace;
        return true;
    });
    list.erase(end, list.end());
}

using R = SDExportResult;

// The facade's answer of deleting or moving aside diagrams: 1 done (or nothing to do), 0 the host
// refused, -1 a read-only package, -2 a read-only diagram.
R ModelChangeResult(int answer) {
    switch (answer) {
    case 0: return R::kFailed;
    case -1: return R::kPackageReadOnly;
    case -2: return R::kDiagramReadOnly;
    default: return R::kDone;
    }
}

// The diagram writer's answer for one trace: 1 or 2 written, 0 failed, -1 nothing to draw, -2 a
// read-only package; anything else is neither.
R WriterResult(int answer) {
    switch (answer) {
    case 1:
    case 2: return R::kWritten;
    case 0: return R::kFailed;
    case -1: return R::kNothingToDraw;
    case -2: return R::kPackageReadOnly;
    default: return R::kNoVerdict;
    }
}

// The outcome of deleting or backing up one diagram: kFailed after 25697, kDiagramReadOnly after
// 25698; kDone (go on) for any other answer.
R DiagramFailure(R result, const std::string& name, const std::string& package) {
    if (result == R::kFailed) {
        Log("ExportToSequenceDiagrams", 25697, name, MessageSeverity::ERROR, package);
        return R::kFailed;
    }
    if (result == R::kDiagramReadOnly) {
        Log("ExportToSequenceDiagrams", 25698, name, MessageSeverity::ERROR, package);
        return R::kDiagramReadOnly;
    }
    return R::kDone;
}

// The message of an export's outcome for a test case or configuration (kNothingToWrite: no
// traces), 0 for diagrams written or an outcome without one.
int OutcomeMessage(R result) {
    switch (result) {
    case R::kFailed: return 25676;
    case R::kCancelled: return 25677;
    case R::kNothingToWrite: return 25678;
    case R::kNoDiagram: return 25679;
    case R::kPackageReadOnly: return 25680;
    case R::kDiagramReadOnly: return 25681;
    default: return 0;
    }
}

// Hands a caller that asked why the outcome of a test case's or configuration's export when no
// diagram was written for a reason other than an empty list (the export names that one itself,
// and kNothingToWrite after the only-missing question means every diagram exists): a script must
// not take a refused or failed export for success.
void HandFailureTo(std::string* refusal, R result, QMXAbstractCC* object) {
    if (refusal == nullptr || !refusal->empty() || IsWritten(result) || result == R::kNothingToWrite)
        return;
    const int id = result == R::kInvalidPackage ? 26011 : OutcomeMessage(result);
    if (id == 0)
        return;
    QMXConfiguration* configuration = object->GetConfiguration();
    std::string text =
        Trim(LoadMessage(id, "", "", "", configuration != nullptr ? configuration->GetSDExportPackage() : std::string()));
    // The caller words the record itself ("Error: <function>: <why>.").
    if (text.rfind("Error: ", 0) == 0)
        text.erase(0, 7);
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    *refusal = text;
}

// Hands the caller why nothing could be written, unless it already holds a reason.
void Refuse(std::string* refusal, const std::string& why) {
    if (refusal != nullptr && refusal->empty())
        *refusal = why;
}

std::string NoTestCases(QMXAbstractCC* object) {
    const int type = object->GetType();
    const char* kind = type == kComponentType ? "component" : type == kTestCaseType ? "test case" : "configuration";
    return std::string("the ") + kind + " '" + object->NAME + "' has no test cases to export";
}

}  // namespace

// ---- Export of traces to sequence diagrams ----

int QMXMain::WriteSequenceDiagram(QMXTrace* trace, const std::string& diagramName,
                                  const std::string& packagePath) {
    return QMXSequenceWriter(Facade()).WriteTestCasesAsSequenceDiagrams(trace, diagramName, packagePath);
}

SDExportResult QMXMain::TC2SD(QMXTrace* trace) {
    const std::string name = GetTestCaseNameForTrace(trace);
    const std::string package = PackageOf(trace);
    if (!QMX2RhapsodyInterface::IsValidPathName(package)) {
        Log("TC2SD", 26011, package);
        return R::kFailed;
    }
    try {
        CQMX4RhapsodyApp::WaitCursor cursor;
        return WriterResult(WriteSequenceDiagram(trace, name, package));
    } catch (...) {
        CleanUpOnCrash(LoadMessage(25691));
        return R::kFailed;
    }
}

SDExportResult QMXMain::ExportToSequenceDiagrams(std::vector<QMXTrace*>& list, bool deleteAll,
                                                 bool onlyMissing, std::string* refusal) {
    const char* function = "ExportToSequenceDiagrams";
    if (list.empty()) {
        Log(function, 25692);
        return R::kNothingToWrite;
    }
    QMXConfiguration* configuration = ConfigurationOf(list.front());
    QMXAbstractComponent* component = configuration ? configuration->GetComponent() : nullptr;
    if (!component) {
        // A trace outside the project tree: nothing to export it into.
        Log(function, 25705);
        return R::kFailed;
    }
    QMX2RhapsodyInterface& facade = Facade();
    const bool deleting = configuration->DELSDS && !onlyMissing;

    component->UpdateTestContexts();
    component->BuildInstancePathMaps();
    if (onlyMissing)
        component->LoadModelCoverageResult();

    const std::string package = configuration->GetSDExportPackage();
    if (!QMX2RhapsodyInterface::IsValidPathName(package)) {
        Log(function, 26011, package);
        return R::kInvalidPackage;
    }
    if (facade.IsElementReadOnly("Package", package)) {
        Log(function, 25693, package);
        return R::kPackageReadOnly;
    }
    if (configuration->MINIMIZE_EXPORT)
        ReduceTracesByCompareString(list);
    if (onlyMissing)
        KeepCoveredTraces(list);

    // Every test case is checked before earlier diagrams are deleted: a diagram missing some of
    // its steps would pass for the test case, and the deleted ones could not be had back.
    for (QMXTrace* trace : list) {
        const std::string reason = QMXSequenceWriter(facade).MissingStepsReason(trace);
        if (reason.empty())
            continue;
        LogText(function, "Error: Export of TestCases to SequenceDiagrams refused: " + reason + ".");
        if (refusal != nullptr)
            *refusal = reason;
        return R::kFailed;
    }

    if (deleting && deleteAll) {
        switch (ModelChangeResult(facade.DeleteSequenceDiagrams("", package))) {
        case R::kFailed: Log(function, 25694, package); return R::kFailed;
        case R::kPackageReadOnly: Log(function, 25695, package); return R::kPackageReadOnly;
        case R::kDiagramReadOnly: Log(function, 25696, package); return R::kDiagramReadOnly;
        default: return WriteDiagrams(configuration, list, R::kWritten);
        }
    }
    if (deleting) {
        for (QMXTrace* trace : list) {
            const std::string name = GetTestCaseNameForTrace(trace);
            if (!facade.FindElementByKey(DiagramKey(package, name)))
                continue;
            const R result =
                DiagramFailure(ModelChangeResult(facade.DeleteSequenceDiagrams(name, package)), name, package);
            if (result != R::kDone)
                return result;
        }
        return WriteDiagrams(configuration, list, R::kWritten);
    }

    // Existence check: which diagrams are there already?
    std::string listText;
    std::vector<QMXTrace*> existing;
    for (QMXTrace* trace : list) {
        const std::string own = PackageOf(trace);
        if (!QMX2RhapsodyInterface::IsValidPathName(own)) {
            Log(function, 26011, own);
            return R::kInvalidPackage;
        }
        const std::string name = GetTestCaseNameForTrace(trace);
        if (facade.FindElementByKey(DiagramKey(own, name))) {
            listText += ", " + own + "::" + name;
            existing.push_back(trace);
        }
    }
    if (existing.empty())
        return WriteDiagrams(configuration, list, R::kWritten);

    std::string question = LoadMessage(25699, "", "", "", package);
    if (const std::size_t at = question.find("%LIST"); at != std::string::npos)
        question.replace(at, 5, listText.substr(2));
    qmxui::MessageBoxRequest request;
    request.text = question;
    request.buttons = qmxui::Buttons::YesNoCancel;
    request.icon = qmxui::Icon::None;
    // Without a user only the missing diagrams are written: replacing would move every existing
    // diagram aside to a backup on each unattended run.
    request.default_answer = qmxui::Answer::No;
    switch (qmxui::message_box(request)) {
    case qmxui::Answer::Cancel:
        Log(function, 25700);
        return R::kCancelled;
    case qmxui::Answer::No:
        DropTraces(list, std::unordered_set<QMXTrace*>(existing.begin(), existing.end()));
        if (list.empty()) {
            Log(function, 25701);
            return R::kNothingToWrite;
        }
        return WriteDiagrams(configuration, list, R::kWrittenMissing);
    case qmxui::Answer::Yes:
        for (QMXTrace* trace : existing) {
            const std::string own = PackageOf(trace);
            if (!QMX2RhapsodyInterface::IsValidPathName(own)) {
                Log(function, 26011, own);
                return R::kInvalidPackage;
            }
            const std::string name = GetTestCaseNameForTrace(trace);
            const R result =
                DiagramFailure(ModelChangeResult(facade.RenameExistingSequenceDiagram(name, own)), name, own);
            if (result != R::kDone)
                return result;
        }
        return WriteDiagrams(configuration, list, R::kWrittenOverExisting);
    default:
        return WriteDiagrams(configuration, list, R::kWritten);
    }
}

SDExportResult QMXMain::WriteDiagrams(QMXConfiguration* configuration, std::vector<QMXTrace*>& list,
                                      SDExportResult success) {
    const char* function = "ExportToSequenceDiagrams";
    QMX2RhapsodyInterface& facade = Facade();
    const bool coverage = configuration->ADD_DEPENDENCIES_TO_REQS;
    // The product's requirement-coverage computation is open only while the diagrams are written:
    // it is reset on every way out. The reset runs in the normal flow (never in a destructor), so
    // a failure inside it is reported like any other; when a callee raises, the reset's own
    // failure gives way to the callee's.
    auto write = [&]() -> R {
        if (coverage) {
            facade.ResetRequirementCoverageComputation();
            facade.InitRequirementCoverageComputation(
                facade.GetGUID(RPQuery<IRPModelElement>(configuration->GetRhapsodyConfiguration())));
        }
        bool written = false;
        for (auto it = list.begin(); it != list.end();) {
            QMXTrace* trace = *it;
            switch (TC2SD(trace)) {
            case R::kWritten:
                written = true;
                ++it;
                break;
            case R::kFailed:
                Log(function, 25705);
                return R::kFailed;
            case R::kNothingToDraw:
                delete trace;
                it = list.erase(it);
                break;
            case R::kPackageReadOnly:
                Log(function, 25695, PackageOf(trace));
                return R::kPackageReadOnly;
            default:
                ++it;
                break;
            }
        }
        return written ? success : R::kNoDiagram;
    };
    R result;
    try {
        result = write();
    } catch (...) {
        if (coverage) {
            try {
                facade.ResetRequirementCoverageComputation();
            } catch (...) {
            }
        }
        throw;
    }
    if (coverage)
        facade.ResetRequirementCoverageComputation();
    return result;
}

// ---- The sequence-diagram export command ----

void QMXMain::ExportToSD(QMXAbstractCC* object, std::string* refusal) {
    const char* function = "ExportToSD";
    if (refusal != nullptr)
        refusal->clear();
    if (!object)
        return;
    QMX2RhapsodyInterface& facade = Facade();
    if (facade.IsProjectReadOnly()) {
        const std::string text = LoadMessage(25665);
        if (GetUserInteractionLevel() != 0) {
            qmxui::MessageBoxRequest box;
            box.text = text;
            qmxui::message_box(box);
        } else {
            Log(function, 25665);
        }
        Refuse(refusal, "the model is read-only");
        return;
    }
    facade.WriteToOutputWindow("clear", "");

    const int type = object->GetType();
    if (type == kTestCaseType || type == kConfigurationType) {
        OwnedTraces traces;
        if (type == kTestCaseType)
            GetTracesOfTestCase(static_cast<QMXTestCase*>(object), traces.list);
        else
            GetTracesOfConfiguration(static_cast<QMXConfiguration*>(object), traces.list);
        if (traces.list.empty())
            Refuse(refusal, NoTestCases(object));
        const R result = traces.list.empty()
                             ? R::kNothingToWrite
                             : ExportToSequenceDiagrams(traces.list, type == kConfigurationType, false, refusal);
        if (const int id = OutcomeMessage(result))
            Log(function, id);
        HandFailureTo(refusal, result, object);
        return;
    }
    if (type != kComponentType) {
        Log(function, 25676);
        return;
    }

    std::vector<QMXAbstractCC*> configurations;
    GetChildObjects(object, configurations);
    if (configurations.empty()) {
        Log(function, 25666);
        Refuse(refusal, NoTestCases(object));
        return;
    }
    bool errors = false;
    bool problems = false;
    bool anyTraces = false;
    for (QMXAbstractCC* child : configurations) {
        R result;
        {
            OwnedTraces traces;
            GetTracesOfConfiguration(static_cast<QMXConfiguration*>(child), traces.list);
            if (traces.list.empty())
                continue;
            anyTraces = true;
            result = ExportToSequenceDiagrams(traces.list, true, false, refusal);
        }
        int abortId = 0;
        switch (result) {
        case R::kFailed: abortId = 25667; break;
        case R::kCancelled: abortId = 25668; break;
        case R::kInvalidPackage: abortId = 25686; break;
        case R::kNothingToWrite: Log(function, 25669, child->NAME); problems = true; break;
        case R::kNoDiagram: Log(function, 25670, child->NAME); problems = true; break;
        case R::kPackageReadOnly:
        case R::kDiagramReadOnly: Log(function, 25671, child->NAME); errors = true; break;
        default: break;
        }
        if (abortId != 0) {
            Log(function, abortId, child->NAME);
            Log(function, 25673, object->NAME);
            return;
        }
    }
    if (!anyTraces)
        Refuse(refusal, NoTestCases(object));
    if (errors)
        Log(function, 25674, object->NAME, MessageSeverity::WARNING);
    else if (problems)
        Log(function, 25675, object->NAME, MessageSeverity::INFORMATION);
}

// ---- Export to the test-execution product ----

void QMXMain::ExportToVNP(QMXAbstractCC* object, int mode, std::string* refusal) {
    const char* function = "ExportToVNP";
    if (refusal != nullptr)
        refusal->clear();
    if (!object)
        return;
    QMX2RhapsodyInterface& facade = Facade();
    if (facade.IsProjectReadOnly()) {
        ShowOrLogError(LoadMessage(25672), "QMXMain", function, 0, "QMXMain");
        Refuse(refusal, "the model is read-only");
        return;
    }
    if (!GetQMXApp()->GetProbatronModule()) {
        Refuse(refusal, "the test-execution product is not loaded");
        return;
    }
    facade.WriteToOutputWindow("clear", "");

    // Creates the product's test cases for the diagrams of the traces left in the list; false
    // (after 25683) when no trace is left.
    auto createTestCases = [&](QMXConfiguration* configuration, std::vector<QMXTrace*>& list,
                               bool removeMarked, int failureId) {
        QMXAbstractComponent* component = configuration->GetComponent();
        if (removeMarked) {
            component->UpdateTestContexts();
            component->DeleteMarkedTestCases();
            component->UpdateTestContexts();
        }
        for (QMXTrace* trace : list)
            if (!component->CreateVNPTestCaseForSD(configuration, GetQualifiedTestCaseName(trace)))
                Log(function, failureId, failureId == 25685 ? configuration->NAME : "");
    };

    const int type = object->GetType();
    if (type == kTestCaseType || type == kConfigurationType) {
        QMXConfiguration* configuration = object->GetConfiguration();
        R result;
        {
            OwnedTraces traces;
            if (type == kTestCaseType)
                GetTracesOfTestCase(static_cast<QMXTestCase*>(object), traces.list);
            else
                GetTracesOfConfiguration(static_cast<QMXConfiguration*>(object), traces.list);
            if (traces.list.empty())
                Refuse(refusal, NoTestCases(object));
            result = traces.list.empty()
                         ? R::kNothingToWrite
                         : ExportToSequenceDiagrams(traces.list, false, type == kConfigurationType && mode == 1,
                                                    refusal);
            if (IsWritten(result)) {
                if (traces.list.empty()) {
                    Log(function, 25683);
                    return;
                }
                createTestCases(configuration, traces.list, configuration->DELSDS, 25683);
            }
        }
        if (!IsWritten(result)) {
            Log(function, 25686);
            // Here only empty traces are told as information.
            if (const int id = OutcomeMessage(result))
                Log(function, id, "", result == R::kNoDiagram ? MessageSeverity::INFORMATION : MessageSeverity::ERROR);
            HandFailureTo(refusal, result, object);
        }
        return;
    }
    if (type != kComponentType)
        return;

    std::vector<QMXAbstractCC*> configurations;
    GetChildObjects(object, configurations);
    if (configurations.empty()) {
        Log(function, 25684);
        Refuse(refusal, NoTestCases(object));
        return;
    }
    bool aborted = false;
    bool errors = false;
    bool problems = false;
    // Whether any configuration's diagrams were written, else the last failure: an export that
    // wrote nothing is handed to the caller as one that did not succeed.
    bool written = false;
    bool anyTraces = false;
    R failure = R::kWritten;
    for (QMXAbstractCC* child : configurations) {
        auto* configuration = static_cast<QMXConfiguration*>(child);
        {
            OwnedTraces traces;
            GetTracesOfConfiguration(configuration, traces.list);
            if (!traces.list.empty()) {
                anyTraces = true;
                const R result = ExportToSequenceDiagrams(traces.list, true, mode == 1, refusal);
                const std::string& name = configuration->NAME;
                switch (result) {
                case R::kFailed: Log(function, 25667, name); aborted = true; break;
                case R::kCancelled: Log(function, 25668, name); aborted = true; break;
                case R::kNothingToWrite: Log(function, 25669, name); problems = true; break;
                case R::kNoDiagram: Log(function, 25670, name, MessageSeverity::INFORMATION); problems = true; break;
                case R::kPackageReadOnly:
                case R::kDiagramReadOnly: Log(function, 25671, name, MessageSeverity::WARNING); errors = true; break;
                case R::kInvalidPackage: Log(function, 25686, "", MessageSeverity::WARNING); aborted = true; break;
                default: break;
                }
                if (!IsWritten(result)) {
                    failure = result;
                } else {
                    written = true;
                    if (traces.list.empty()) {
                        Log(function, 25685, name);
                        return;
                    }
                    createTestCases(configuration, traces.list, true, 25685);
                }
            }
        }
        if (aborted)
            break;
    }
    if (!anyTraces)
        Refuse(refusal, NoTestCases(object));
    if (!written)
        HandFailureTo(refusal, failure, object);
    if (aborted) {
        Log(function, 25687, object->NAME);
        return;
    }
    if (errors) {
        Log(function, 25688, object->NAME, MessageSeverity::WARNING);
        Log(function, 25690, object->NAME, MessageSeverity::WARNING);
    } else if (problems) {
        Log(function, 25689, object->NAME, MessageSeverity::INFORMATION);
    }
}

// ---- Targets of file exports ----

namespace {

// The path made absolute with its links resolved as far as it exists; "" when it cannot be.
std::filesystem::path ResolvedPath(const std::string& path) {
    std::error_code failure;
    std::filesystem::path resolved = std::filesystem::weakly_canonical(std::filesystem::absolute(path, failure), failure);
    return failure ? std::filesystem::path() : resolved.lexically_normal();
}

// Whether path is folder or lies below it (both resolved).
bool IsWithin(const std::filesystem::path& path, const std::filesystem::path& folder) {
    if (folder.empty())
        return false;
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty())
            continue;  // the empty last element of a folder that ends with a separator
        if (p == path.end() || *p != *f)
            return false;
    }
    return true;
}

}  // namespace

std::string QMXMain::ExportTargetRefusal(const std::string& path) const {
    if (path.empty())
        return "no file named";
    if (IsFolderPath(path))
        return "'" + path + "' is a folder";
    const std::filesystem::path target = ResolvedPath(path);
    if (target.empty())
        return "'" + path + "' is not a usable path";
    const std::string data = GetQMXApp()->GetWorkingDir();
    std::vector<std::string> own;
    if (!data.empty())
        own = {data, data + ".BAK", data + ".tmp"};
    VisitTree([&own](QMXAbstractCC* object, int) { own.push_back(object->GetDataFolder()); });
    for (const std::string& folder : own)
        if (!folder.empty() && IsWithin(target, ResolvedPath(folder)))
            return "'" + path + "' lies in the project's own folder '" + folder +
                   "' (project file, traces and reports), which exports never write into";
    // The files the tool and the add-in run from: replaced by an export, the model no longer
    // loads, or the add-in no longer finds its installation.
    if (QMX2RhapsodyInterface* facade = GetProjectFacade()) {
        const std::string model = facade->GetProjectFile();
        if (!model.empty() && target == ResolvedPath(model))
            return "'" + path + "' is the model file '" + model + "' the tool has open, which exports never replace";
    }
    const std::string registry = qmxwin::registry_file();
    if (!registry.empty() && target == ResolvedPath(registry))
        return "'" + path + "' is the registry '" + registry + "', which exports never replace";
    // The installation's folders, each resolved on its own: an installation may be made of links.
    const std::string install = GetQMXApp()->GetInstallDir();
    if (!install.empty())
        for (const char* below : {"", "install", "config", "LangCppOXF"})
            if (IsWithin(target, ResolvedPath(*below ? qmxwin::path_join(install, below) : install)))
                return "'" + path + "' lies in the installation's folder '" + install +
                       "', which exports never write into";
    return "";
}

bool QMXMain::CanWriteWithoutAsking(const std::string& path) {
    for (const std::string& file : {path, path + ".tmp"}) {
        const bool existed = FileOrFolderExists(file);
        std::unique_ptr<QMXTextFile> opened = OpenStdioFileForAppending(file, true, 0);
        if (!opened)
            return false;
        opened->Close();
        if (!existed)
            qmxwin::file_remove(file);
    }
    return true;
}
