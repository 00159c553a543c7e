// The import of a run's results into the configuration's traces.xml, and the port resolution of
// the trace conversion.
#include "CPPTraceTransform.h"

#include <unordered_map>
#include <unordered_set>

#include "QMX2RhapsodyInterface.h"
#include "QMXAbstractComponent.h"
#include "QMXConfiguration.h"
#include "QMXFileUtil.h"
#include "QMXTestCase.h"
#include "QMXTextUtil.h"
#include "QMXTraceFormat.h"
#include "QMXXmlClass.h"
#include "VNPClass.h"
#include "VNPRhapInstance.h"

CPPTraceTransform::CPPTraceTransform(QMXConfiguration* configuration, CPPGoalMap* firstGoalMap,
                                     CPPGoalMap* secondGoalMap, CPPCodeLineMap* codeLineMap,
                                     int goalCounter, CPPWriteIfaceView* interfaceWriter)
    : configuration(configuration),
      firstGoalMap(firstGoalMap),
      secondGoalMap(secondGoalMap),
      codeLineMap(codeLineMap),
      goalCounter(goalCounter),
      interfaceWriter(interfaceWriter) {}

CPPTraceTransform::~CPPTraceTransform() = default;

std::string CPPTraceTransform::GetUniqueTrace(const std::string& goalFile,
                                              const std::string& traceFile,
                                              std::string& compareText) {
    std::unique_ptr<QMXTextFile> file = OpenStdioFileForReading(goalFile, false, 3);
    if (!file) return traceFile;
    std::string goals;
    std::string line;
    while (file->ReadString(line)) {
        goals += line;
        goals += '.';
    }
    file->Close();
    // Without the closing ".END." the goal lines joined by ".".
    compareText = goals.substr(0, goals.size() >= 5 ? goals.size() - 5 : 0);
    const auto [it, inserted] = goalLists.emplace(goals, traceFile);
    return it->second;
}

namespace {

// What the import appends to a test case's trace fields, applied under the configuration's lock.
struct TraceFieldAppends {
    std::string ids;
    std::string compareStrings;
};

}  // namespace

bool CPPTraceTransform::TransformTraces(CPPCoverageView* coverageObject,
                                        const std::string& workingFolder) {
    coverage = coverageObject;
    goalLists.clear();
    std::unique_ptr<QMXTextFile> results =
        OpenStdioFileForReading(workingFolder + "/TestVectors.QMX", true, 3);
    if (!results) return false;

    auto document = std::make_unique<QMXXmlClass>();
    document->AddElement(QMXTraceXml::kTraces, true);
    // Trace file -> trace number, in the order of their numbers.
    std::unordered_map<std::string, int> numbers;
    std::vector<std::pair<std::string, int>> numberedFiles;
    std::unordered_set<int> converted;
    // The trace file as a record names it -> its trace id, for the coverage file.
    std::unordered_map<std::string, std::string> traceIds;
    std::unordered_map<QMXTestCase*, TraceFieldAppends> appends;
    // The coverage maps learn the new trace ids only once traces.xml holds those traces.
    std::vector<std::pair<CPPCovSetView*, std::pair<std::string, std::string>>> setTraces;
    std::vector<std::pair<std::string, std::string>> goalLineTraces;
    const std::string folder = GetFolderName();

    // The test cases' new statuses, set together with their new ids under the configuration's
    // trace lock once traces.xml is in place (the import runs on the run's worker thread while
    // the user interface reads them).
    std::unordered_map<QMXTestCase*, std::string> statuses;
    auto status = [&](QMXTestCase* testCase) -> const std::string& {
        const auto it = statuses.find(testCase);
        return it != statuses.end() ? it->second : testCase->STATUS;
    };
    auto setStatus = [&](QMXTestCase* testCase, const char* value) { statuses[testCase] = value; };
    auto append = [&](QMXTestCase* testCase, const std::string& id, const std::string& compare) {
        TraceFieldAppends& a = appends[testCase];
        a.ids += id + "|";
        a.compareStrings += compare + "||";
    };

    std::string goal;
    std::string goalFile;
    std::string traceFile;
    // Only a line that is exactly "END" closes the list: goal texts may begin with those letters.
    while (results->ReadString(goal) && goal != "END") {
        if (!results->ReadString(goalFile) || !results->ReadString(traceFile)) break;
        if (traceFile.starts_with("NOT SOLVED")) traceFile.clear();

        QMXTestCase* testCase = nullptr;
        int n = 0;
        bool coverageSet = false;
        const std::size_t cond = goal.find("cond = ");
        if (cond != std::string::npos && !traceFile.empty()) {
            n = StringToInt(goal.substr(goal.find("cond =") + 6));
            testCase = coverage ? coverage->GetTestCaseOfGoal(n) : nullptr;
            if (testCase == nullptr) {
                coverageSet = true;
                CPPCovSetView* set = coverage ? coverage->GetSetOfGoal(n) : nullptr;
                if (set == nullptr || set->GetTestCase() == nullptr) continue;
                testCase = set->GetTestCase();
                if (set->IsReached() && status(testCase) != "solved") setStatus(testCase, "solved");
                if (!set->OwnsGoal(n)) traceFile.clear();
            }
        } else {
            const auto it = firstGoalMap ? firstGoalMap->find(goal) : CPPGoalMap::iterator();
            if (!firstGoalMap || it == firstGoalMap->end() || it->second == nullptr) continue;
            testCase = it->second;
            n = 0;
        }

        if (traceFile.empty()) {
            if (!coverageSet) setStatus(testCase, "notsolved");
            continue;
        }
        if (!coverageSet) setStatus(testCase, "solved");
        if (status(testCase) == "notsolved") setStatus(testCase, "partsolved");

        std::string compareText;
        const std::string uniqueFile = GetUniqueTrace(goalFile, traceFile, compareText);
        int number;
        const auto known = numbers.find(uniqueFile);
        if (known != numbers.end()) {
            number = known->second;
        } else {
            number = ++traceCounter;
            numbers.emplace(uniqueFile, number);
            numberedFiles.emplace_back(uniqueFile, number);
        }
        const std::string id = folder + ".trace" + std::to_string(number);
        const std::string compare = folder + ";" + compareText;
        append(testCase, id, compare);
        traceIds[traceFile] = id;
        if (testCase->furtherGoalKeys && secondGoalMap) {
            for (const std::string& key : *testCase->furtherGoalKeys) {
                const auto linked = secondGoalMap->find(key);
                if (linked == secondGoalMap->end() || linked->second == nullptr) continue;
                append(linked->second, id, compare);
                setStatus(linked->second, "solved");
            }
        }
        if (n != 0 && coverage) {
            if (CPPCovSetView* set = coverage->GetSetOfGoal(n))
                setTraces.push_back({set, {IntToString(n), id}});
        }
        if (converted.insert(number).second) {
            document->SelectPath(std::string("/") + QMXTraceXml::kTraces);
            document->AddElement(QMXTraceXml::kTrace, true);
            document->AddAttribute(QMXTraceXml::kId, id);
            document->AddAttribute(QMXTraceXml::kNumber, std::to_string(number));
            document->AddAttribute(QMXTraceXml::kCompareString, compare);
            ConvertEngineTraces(uniqueFile, *document, static_cast<unsigned>(number));
        }
    }
    results->Close();

    // The coverage file names the goals each trace reaches. Without it only the coverage object's
    // goal-line map stays unset: the test cases already name the new traces, so traces.xml must
    // hold them.
    bool complete = false;
    if (std::unique_ptr<QMXTextFile> pairs =
            OpenStdioFileForReading(workingFolder + "/TestVectors.QMX.cov", true, 3)) {
        complete = true;
        std::string goalLine;
        std::string file;
        while (pairs->ReadString(goalLine) && goalLine != "END") {
            if (!pairs->ReadString(file)) break;
            const auto it = traceIds.find(file);
            if (it != traceIds.end() && coverage) goalLineTraces.emplace_back(goalLine, it->second);
        }
        pairs->Close();
    }

    const std::string path = configuration->GetDataFolder() + "/traces.xml";
    if (!document->Save(path)) {
        // The old traces.xml stays, so the test cases keep the trace ids that name its traces.
        return false;
    }
    document.reset();
    std::unique_ptr<QMXXmlClass> loaded = QMXXmlClass::Load(path);
    {
        const auto lock = configuration->LockTraces();
        if (!loaded) {
            // The new file cannot be read back: the test cases keep their old ids, and the old
            // document goes back into the file, so that ids, document and file still agree.
            if (configuration->tracesDocument)
                configuration->tracesDocument->Save(path);
            else
                DeleteFilePath(path);
            return false;
        }
        configuration->tracesDocument = std::move(loaded);
        for (auto& [testCase, a] : appends) {
            testCase->TRACE_IDS += a.ids;
            testCase->TRACE_COMPARE_STRINGS += a.compareStrings;
        }
        for (auto& [testCase, value] : statuses) testCase->STATUS = std::move(value);
    }
    for (auto& [set, goalTrace] : setTraces) set->MapGoalToTrace(goalTrace.first, goalTrace.second);
    for (auto& [goalLine, id] : goalLineTraces) coverage->MapGoalLineToTrace(goalLine, id);

    if (std::unique_ptr<QMXTextFile> mapping =
            OpenStdioFileForWriting(workingFolder + "/traceMapping.txt", false, 3)) {
        for (const auto& [file, number] : numberedFiles)
            mapping->WriteString(folder + ".trace" + std::to_string(number) + " : " + file + "\n");
        mapping->Close();
    }
    return complete;
}

// ---- Ports ----

namespace {

RPModelElementPtr FindNested(const RPModelElementPtr& owner, const std::string& name,
                             const char* metaClass) {
    RPModelElementPtr element;
    if (!owner || RPFailed(owner->findNestedElement(name, metaClass, &element))) return nullptr;
    return element;
}

// The port name of a relay object's text: after the first "@", cut before the first marker when
// it occurs, else before the second.
std::string PortName(const std::string& receiverText, const char* withAt, const char* plain) {
    const std::size_t at = receiverText.find('@');
    if (at == std::string::npos) return {};
    std::string name = receiverText.substr(at + 1);
    std::size_t cut = name.find(withAt);
    if (cut == std::string::npos) cut = name.find(plain);
    if (cut != std::string::npos) name.resize(cut);
    return name;
}

// The attribute whose set-accessor is the operation: in the element that types the port, else,
// depth first, behind the proxy ports of that element. Each element is searched once.
std::shared_ptr<IRPAttribute> FindProxyAttribute(QMX2RhapsodyInterface& facade,
                                                 const RPModelElementPtr& port,
                                                 const std::string& operation,
                                                 std::unordered_set<const void*>& seen) {
    auto typed = RPQuery<IRPPort>(port);
    std::shared_ptr<IRPClassifier> type;
    if (!typed || RPFailed(typed->getOtherClass(&type)) || !type) return nullptr;
    if (!seen.insert(type.get()).second) return nullptr;
    const RPModelElementPtr typeElement = RPQuery<IRPModelElement>(type);
    if (auto attribute = facade.GetAttributeMutatorName(typeElement, operation)) return attribute;
    RPCollectionPtr ports;
    if (RPFailed(type->getPorts(&ports)) || !ports) return nullptr;
    int count = 0;
    ports->getCount(&count);
    for (int i = 1; i <= count; ++i) {
        RPUnknownPtr item;
        if (RPFailed(ports->getItem(i, &item))) continue;
        const RPModelElementPtr inner = RPQuery<IRPModelElement>(item);
        if (!inner || !facade.HasStereotype(inner, "proxyPort")) continue;
        if (auto attribute = FindProxyAttribute(facade, inner, operation, seen)) return attribute;
    }
    return nullptr;
}

}  // namespace

void CPPTraceTransform::ResolvePort(const std::string& receiverClass, int receiverIndex,
                                    const std::string& receiverText, const std::string& operation,
                                    bool& flowSetter, bool& proxySetter) {
    flowSetter = false;
    proxySetter = false;
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    if (facade == nullptr || !usesAccessPaths_) return;
    const std::string owner = receiverClass.substr(0, receiverClass.find('@'));
    const auto path = accessPaths_.find(owner + "[" + std::to_string(receiverIndex) + "]");
    if (path == accessPaths_.end()) return;
    QMXAbstractComponent* component = configuration ? configuration->GetComponent() : nullptr;
    VNPADT::VNPRhapModelElement* element =
        component ? component->FindElementByInstancePath(path->second, 0) : nullptr;
    if (element == nullptr || !element->isKindOf(VNPADT::VNPKind::Instance)) return;
    const VNPADT::VNPClass* cls = static_cast<VNPADT::VNPRhapInstance*>(element)->getItsVNPClass();
    if (cls == nullptr) return;
    const RPModelElementPtr classifier = facade->FindElementByGUID(cls->getGUID());
    if (!classifier) return;

    const std::string portName = PortName(receiverText, "_C@", "_C");
    if (portName.empty()) return;
    const RPModelElementPtr port = FindNested(classifier, portName, "Port");
    if (port && facade->HasStereotype(port, "proxyPort")) {
        proxySetter = FindProxyPortAttribute(port, operation) != nullptr;
        flowSetter = facade->GetAttributeMutatorName(classifier, operation) != nullptr;
        return;
    }
    const std::string sysmlName = PortName(receiverText, "_SP_C@", "_SP_C");
    if (sysmlName.empty()) return;
    if (FindNested(classifier, sysmlName, "SysMLPort") &&
        RPQuery<IRPAttribute>(FindNested(classifier, sysmlName, "Attribute")))
        flowSetter = true;
}

std::shared_ptr<IRPAttribute> CPPTraceTransform::FindProxyPortAttribute(
    const RPModelElementPtr& port, const std::string& operationName) {
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    if (facade == nullptr) return nullptr;
    std::unordered_set<const void*> seen;
    return FindProxyAttribute(*facade, port, operationName, seen);
}
