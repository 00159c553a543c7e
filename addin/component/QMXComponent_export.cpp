// Export of test cases to the test-execution product, and its model-coverage result.
#include "QMXComponent.h"

#include "QMX2RhapsodyInterface.h"
#include "QMXAccessors.h"
#include "QMXConfiguration.h"
#include "QMXFileUtil.h"
#include "QMXMessages.h"
#include "QMXProbatronAPI.h"
#include "QMXTextUtil.h"
#include "QMXTrace.h"
#include "VNPADT.h"
#include "ui_message_box.h"
#include "win_file.h"
#include "win_path.h"

#include <algorithm>

namespace {

// Exports a sequence diagram as a test case of the test-execution product and reads back which
// model elements its coverage page marks as covered. If the configuration's component has a test
// context, the product creates the test case itself; otherwise the objects are built here one by
// one, below a package of the fixed name if this component has no context either, and then
// written. Product functions are bound by type at run time and checked for null before use. Models
// fetched on the way are released when the export ends. The coverage part scans an HTML page line
// by line and keeps its results in a list and a set.
const char kTestPackageName[] = "QMXMultipleTestcontexts";

// The number of a sequence diagram's name: the text after "QMX_TestCase.", at least three digits
// long ("7" gives "007"); empty without the marker.
std::string NumberText(const std::string& name) {
    static const std::string kMarker = "QMX_TestCase.";
    const std::size_t at = name.find(kMarker);
    if (at == std::string::npos)
        return {};
    std::string number = name.substr(at + kMarker.size());
    // Only lengths one and two are padded; "1234" stays as it is, and a name that ends right
    // behind the marker gives an empty number.
    if (number.size() == 1)
        number = "00" + number;
    else if (number.size() == 2)
        number = "0" + number;
    return number;
}

// Releases the test models fetched from the product when the export of one test case ends, on
// every path (also when an exception leaves it). The package may come in a model of its own.
struct FetchedModels {
    std::vector<VNPADT::VNPTestModel*> models;
    void Add(VNPADT::VNPRhapModelElement* element) {
        if (element == nullptr)
            return;
        VNPADT::VNPTestModel* model = element->getOwningVNPTestModel();
        // Project and package can share one model, so each model is entered once; a second entry
        // would delete it twice in the destructor.
        if (model != nullptr && std::find(models.begin(), models.end(), model) == models.end())
            models.push_back(model);
    }
    ~FetchedModels() {
        for (VNPADT::VNPTestModel* model : models)
            VNPADT::VNPTestModel::DeleteVNPTestProject(model);
    }
};

// The function name in the report is fixed, so this fits only calls from AddCreateVNPTestCase,
// which pass their own line.
void ReportExportError(int id, int line) {
    ShowOrLogError(LoadMessage(id), "QMXComponent", "AddCreateVNPTestCase", line, "QMXComponent");
}

// The kind word of a result-page line that starts a record; "" for any other line.
std::string KindOfLine(const std::string& line) {
    // The Transition marker has no closing quote, so it also matches when further class names
    // follow; the other three need the class attribute to end there.
    static const struct {
        const char* marker;
        const char* kind;
    } kMarkers[] = {
        {"class=\"resultLine Operation\"", "Operation"},
        {"class=\"resultLine EventReception\"", "Event"},
        {"class=\"resultLine State\"", "State"},
        {"class=\"resultLine Transition", "Transition"},
    };
    for (const auto& m : kMarkers)
        if (line.find(m.marker) != std::string::npos)
            return m.kind;
    return {};
}

}  // namespace

bool QMXComponent::CreateVNPTestCaseForSD(QMXConfiguration* configuration,
                                          const std::string& diagramPath) {
    QMXAbstractComponent* owner = configuration != nullptr ? configuration->GetComponent() : nullptr;
    VNPADT::VNPTestContext* context = owner != nullptr ? owner->GetTestContext() : nullptr;
    // A null configuration, a missing component and a missing context all end here, and the test
    // case is then built by this component.
    if (context == nullptr)
        return AddCreateVNPTestCase(diagramPath);
    probatron::ProbatronBinding product;
    auto create = product.Bind<probatron::CreateTestCase_forSD>();
    if (create == nullptr) {
        qmxui::MessageBoxRequest request;
        request.text = LoadMessage(25702);
        qmxui::message_box(request);
        return false;
    }
    VNPADT::VNPRhapModelElement* created =
        create(diagramPath, context->getQualifiedRhapsodyName(), true, true);
    if (created == nullptr)
        return false;
    // The created test case is not used any further; its model is only registered so that it is
    // released on return.
    FetchedModels release;
    release.Add(created);
    return true;
}

bool QMXComponent::AddCreateVNPTestCase(const std::string& diagramPath) {
    const std::string number = NumberText(diagramPath);
    // Declared at function level and not in the branch that fills it: context and test case are
    // used until the final write, so the models must live that long.
    FetchedModels fetched;
    VNPADT::VNPTestContext* context = GetTestContext();
    if (context == nullptr) {
        probatron::ProbatronBinding product;
        auto activeProject = product.Bind<probatron::GetActiveVNPRhapProjectWithoutDescendents>();
        auto nameExists = product.Bind<probatron::GetNameExists>();
        auto packageByPath = product.Bind<probatron::GetVNPTestPackageByPathname>();
        if (activeProject == nullptr || nameExists == nullptr || packageByPath == nullptr) {
            ReportExportError(25641, __LINE__);
            return false;
        }
        VNPADT::VNPRhapProject* project = activeProject();
        fetched.Add(project);
        VNPADT::VNPRhapPackage* package = nullptr;
        // An existing package may belong to a model other than the project's, so it is registered
        // as well; a newly created one is not, as it is made below the project already registered.
        if (nameExists(project, kTestPackageName)) {
            package = packageByPath(kTestPackageName);
            fetched.Add(package);
        } else if (project != nullptr) {
            if (VNPADT::VNPTestPackage* created = VNPADT::CreateVNPTestPackage(project)) {
                created->setName(kTestPackageName);
                created->setProperty("Probatron.Settings.TestingMode", "AnimationBased");
                package = created;
            }
        }
        if (package == nullptr)
            return false;
        // The context is looked up by the configuration name with its colons replaced, so repeated
        // exports of one configuration share a context. The same converted name must be used for
        // searching and for setName.
        const std::string contextName = qmxproject::ColonsToUnderscores(RHAP_CONF_NAME);
        for (VNPADT::VNPTestContext* candidate : package->getItsVNPTestContext()) {
            if (candidate->getName() == contextName) {
                context = candidate;
                break;
            }
        }
        if (context == nullptr) {
            context = VNPADT::CreateVNPTestContext(package);
            if (context == nullptr)
                return false;
            context->setName(contextName);
        }
    }

    // A free name: "qmx_tc_" and the number, then with "_0", "_1", ... until no test case of the
    // test context has it.
    const std::string stem = "qmx_tc_" + number;
    std::string name = stem;
    auto taken = [context](const std::string& candidate) {
        for (VNPADT::VNPTestCase* testCase : context->getItsVNPTestCase())
            if (testCase->getName() == candidate)
                return true;
        return false;
    };
    for (int i = 0; taken(name); ++i)
        name = stem + "_" + std::to_string(i);

    VNPADT::VNPTestCase* testCase = VNPADT::CreateVNPTestCase(context);
    if (testCase == nullptr)
        return false;
    testCase->setName(name);
    testCase->setIsQMXTestCase(true);
    // The void return type belongs to the owning project, so without a project the return type is
    // left unset.
    if (VNPADT::VNPRhapProject* project = testCase->getOwningVNPRhapProject())
        testCase->setItsReturnCodeType(project->getOrCreatePredefinedVoidType(VNPADT::lk_cpp));
    // Test case, behaviour, instance and diagram form a chain in which each later part may be
    // missing; the null checks let the export go on with what could be created.
    VNPADT::VNPTestCaseBehaviorSD* behaviour = VNPADT::CreateVNPTestCaseBehaviorSD(testCase);
    VNPADT::VNPSDInstance* instance =
        behaviour != nullptr ? VNPADT::CreateVNPSDInstance(behaviour) : nullptr;
    if (instance != nullptr) {
        instance->setName("QMX_TestCase." + number);
        instance->setIterations(1);
        instance->setMode(1);   // driver
        instance->setOrder(1);  // linear
    }
    VNPADT::VNPRhapPackage* owningPackage = context->getOwningVNPRhapPackage();
    VNPADT::VNPSD* diagram =
        owningPackage != nullptr ? VNPADT::CreateVNPSD(owningPackage, false) : nullptr;
    if (diagram != nullptr)
        diagram->setActivationCondition("TRUE");

    QMX2RhapsodyInterface* facade = GetProjectFacade();
    RPModelElementPtr element =
        facade != nullptr ? facade->FindElementByKey("SequenceDiagram|" + diagramPath) : nullptr;
    // element also stays null without a facade, so this check covers the facade calls below too.
    // The exception leaves before anything is written, and the fetched models are still released.
    if (!element)
        throw RPComError(RP_E_POINTER);
    testCase->setDescription(facade->GetDescription(element));
    if (diagram != nullptr) {
        // The new diagram takes the GUID of the model's diagram, which ties the two together; the
        // instance is then pointed at it.
        diagram->setGUID(facade->GetGUID(element));
        if (instance != nullptr)
            instance->setItsVNPSD(diagram);
    }

    probatron::ProbatronBinding product;
    auto write = product.Bind<probatron::WriteTestCase>();
    auto writeDescription = product.Bind<probatron::VNPTestCaseSet_WriteDescription>();
    // Both functions are checked before either is called, so a test case is not written without
    // its description.
    if (write == nullptr || writeDescription == nullptr) {
        // Nothing reached the product: no success to report.
        ReportExportError(25641, __LINE__);
        return false;
    }
    write(testCase);
    writeDescription(testCase);
    return true;
}

// ---- Model-coverage result ----

void QMXComponent::LoadModelCoverageResult() {
    // The list is emptied first because reading only appends. The set is then rebuilt from it, and
    // the loaded flag comes last. Without a context or a readable page both end up empty and still
    // count as loaded.
    coveredElements.clear();
    if (VNPADT::VNPTestContext* context = GetTestContext())
        ReadModelCoverageResult(context->getQualifiedRhapsodyName(), coveredElements);
    coveredSet_.clear();
    coveredSet_.insert(coveredElements.begin(), coveredElements.end());
    coveredSetLoaded_ = true;
}

// Throws if the class of the context is not found, but returns false if there is no page or it
// cannot be opened. True means the page was read, even if nothing was covered.
bool QMXComponent::ReadModelCoverageResult(const std::string& contextName,
                                           std::vector<std::string>& list) {
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    RPModelElementPtr cls = facade != nullptr ? facade->FindElementByKey("Class|" + contextName) : nullptr;
    if (!cls)
        throw RPComError(RP_E_POINTER);
    std::string page;
    for (const RPModelElementPtr& nested : facade->GetNestedElements(cls)) {
        if (facade->GetMetaClass(nested) != "ControlledFile" ||
            !facade->HasStereotype(nested, "ModelCoverageResult"))
            continue;
        page = facade->GetName(nested);
        // The first matching file ending in ".html" wins; without one, the name of the last
        // matching file remains.
        if (page.ends_with(".html"))
            break;
    }
    const std::string path = facade->GetProjectLocation() + "/" + facade->GetProjectName() + "_rpy/" + page;
    // With an empty page name the path would denote the folder itself, so no opening is tried.
    std::unique_ptr<QMXTextFile> file = page.empty() ? nullptr : OpenStdioFileForReading(path, true, 0);
    if (!file)
        return false;
    // All lines are loaded first because a record is judged by looking ahead to its third and
    // fourth line.
    std::vector<std::string> lines;
    std::string line;
    while (file->ReadString(line))
        lines.push_back(line);
    file->Close();
    static const std::string kHighlight = "highlightElement('";
    std::size_t n = 0;
    while (n < lines.size()) {
        const std::string kind = KindOfLine(lines[n]);
        if (kind.empty()) {
            ++n;
            continue;
        }
        if (n + 2 >= lines.size())
            break;  // the file ends inside the record
        const std::string& third = lines[n + 2];
        // ">covered<" has nine characters, so a shorter line cannot hold it. A record that is not
        // covered is skipped by three lines, and its fourth is then tested as a possible new
        // start.
        if (third.size() < 9 || third.find(">covered<") == std::string::npos) {
            n += 3;
            continue;
        }
        if (n + 3 < lines.size()) {
            const std::string& fourth = lines[n + 3];
            const std::size_t at = fourth.find(kHighlight);
            if (at != std::string::npos) {
                // Takes the 41 characters behind the opening quote as the GUID, or fewer if the
                // line ends earlier. A GUID the model does not know adds nothing to the list; a
                // known one gives an entry of kind, blank and full path, such as "Event " and the
                // path.
                const std::string guid = fourth.substr(at + kHighlight.size(), 41);
                if (RPModelElementPtr element = facade->FindElementByGUID(guid))
                    list.push_back(kind + " " + facade->GetFullPathName(element));
            }
        }
        n += 4;
    }
    return true;
}
