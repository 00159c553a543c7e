// The testing component's test contexts: the map of test contexts that the test-execution
// product builds for the classes stereotyped "TestContext", the cleaning of their test package,
// the port relay operations and the removal of stale generated test cases.
#include "QMXComponent.h"

#include "QMX2RhapsodyInterface.h"
#include "QMXAccessors.h"
#include "QMXMessageLog.h"
#include "QMXMessages.h"
#include "QMXProbatronAPI.h"
#include "SourceInterface.h"
#include "VNPADT.h"
#include "ui_message_box.h"

#include <vector>

namespace {

// The component's error report: a box with the error icon while the user may be asked, else a
// log record of the module "QMXComponent".
void ReportTestContextError(int id, const char* function, int line) {
    // The line comes from the caller, so that the record names the place of the failure and not
    // this helper.
    ShowOrLogError(LoadMessage(id), "QMXComponent", function, line, "QMXComponent");
}

// A plain box (OK) whatever the interaction level; a headless run's responder logs it.
void ShowPlainBox(const std::string& text, qmxui::Icon icon = qmxui::Icon::None) {
    qmxui::MessageBoxRequest request;
    request.text = text;
    request.icon = icon;
    qmxui::message_box(request);
}

}  // namespace

// Null is accepted because the map can hold a name whose test context could not be fetched. After
// the call the pointer must not be used again.
void ReleaseTestContext(VNPADT::VNPTestContext* context) {
    if (context == nullptr)
        return;
    // Every test context comes in a model built for the component: the whole model is released,
    // not only the test context, so that nothing of it is left behind.
    if (VNPADT::VNPTestModel* model = context->getOwningVNPTestModel()) {
        VNPADT::VNPTestModel::DeleteVNPTestProject(model);
        return;
    }
    // Without a model the package still lists the test context, so the deletion goes through the
    // package.
    if (VNPADT::VNPRhapPackage* package = context->getOwningVNPRhapPackage()) {
        package->deleteItsVNPTestContext(context);
        return;
    }
    context->releaseOwnedElements();
    delete context;
}

// Pointers obtained earlier from GetTestContext or from the path maps dangle after this call; copy
// whatever is needed from them first.
void QMXComponent::ReleaseTestContexts() {
    for (auto& [name, context] : testContexts)
        ReleaseTestContext(context);
    testContexts.clear();
    // The instance-path maps point into the released models.
    ClassByPath.clear();
    ClassByIndexedPath.clear();
    ElementByPath.clear();
}

// Rebuilds the map from the classes of the source model, which must therefore be loaded before.
// The path maps stay empty until BuildInstancePathMaps runs, as SynchWithCode does right after.
// The old test contexts go first, so a product function that cannot be bound leaves the component
// with none.
void QMXComponent::UpdateTestContexts() {
    ReleaseTestContexts();
    probatron::ProbatronBinding product;
    auto fetch = product.Bind<probatron::GetVNPTestContextByPathname>();
    if (fetch == nullptr) {
        ShowPlainBox(LoadMessage(25702));
        return;
    }
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    if (facade == nullptr)
        return;
    std::vector<CppClass*> classes;
    if (SourceInterface* model = GetSourceInterface())
        model->GetClasses(classes);
    for (CppClass* cls : classes) {
        RPModelElementPtr element = cls->GetModelElement();
        if (!element || !facade->HasNewTermStereotype(cls, "TestContext"))
            continue;
        const std::string path = facade->GetFullPathName(element);
        const std::string name = facade->GetName(element);
        // The result is stored unchecked: a null keeps its name in the map, and readers of the map
        // have to test for it.
        VNPADT::VNPTestContext* context = fetch(path.c_str());
        if (!testContexts.emplace(name, context).second)
            ReleaseTestContext(context);  // a second class of that name: its test context is dropped
    }
}

// Answers only when the choice is unambiguous: with zero or two test contexts the result is null,
// which callers treat as having no test context.
VNPADT::VNPTestContext* QMXComponent::GetTestContext() {
    return testContexts.size() == 1 ? testContexts.begin()->second : nullptr;
}

std::string QMXComponent::GetTestContextOwnerName() {
    VNPADT::VNPTestContext* context = GetTestContext();
    if (context == nullptr)
        return {};
    VNPADT::VNPRhapPackage* package = context->getOwningVNPRhapPackage();
    return package != nullptr ? package->getName() : std::string();
}

bool QMXComponent::GenPortRelayOps() {
    VNPADT::VNPTestContext* context = GetTestContext();
    if (context == nullptr)
        return false;
    // Both functions are bound before anything is released, so a failure here leaves the present
    // test contexts in place.
    probatron::ProbatronBinding product;
    auto fetch = product.Bind<probatron::GetVNPTestContextByPathname>();
    auto generate = product.Bind<probatron::GenPortRelayOps>();
    if (fetch == nullptr || generate == nullptr) {
        ReportTestContextError(25641, "GenPortRelayOps", __LINE__);
        return false;
    }
    // Name and path are copied because the next step destroys the test context they come from.
    const std::string name = context->getName();
    const std::string path = context->getQualifiedRhapsodyName();
    ReleaseTestContexts();
    VNPADT::VNPTestContext* fresh = fetch(path.c_str());
    // Stored before the generation, so that the component owns the new test context whatever
    // generate returns. The path maps remain empty here.
    testContexts.emplace(name, fresh);
    return generate(fresh);
}

// True means that the caller may go on: there was nothing to clean or the cleaning succeeded.
// SynchWithCode stops on false.
bool cleantestpackage_func(VNPADT::VNPTestContext* context, bool ask) {
    if (context == nullptr)
        return true;
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    // A missing facade ends in the error below as well, so the later uses of facade need no check
    // of their own.
    RPModelElementPtr element = facade != nullptr ? facade->FindElementByGUID(context->getGUID())
                                                  : nullptr;
    if (!element) {
        ShowPlainBox(LoadMessage(25340, "", context->getName()), qmxui::Icon::Error);
        return false;
    }
    std::shared_ptr<IRPTag> tag;
    if (RPFailed(element->getTag("isPopulated", &tag)) || !tag)
        return true;
    // Only the exact text "false" marks the package as unpopulated; any other value leads on to
    // the question.
    if (facade->GetTagValue(tag) == "false")
        return true;
    VNPADT::VNPRhapPackage* package = context->getOwningVNPRhapPackage();
    const std::string packageName =
        package != nullptr ? package->getQualifiedRhapsodyName() : std::string();
    // Cleaning needs an explicit Yes. With ask false or interaction level 0 no question is put,
    // nothing is cleaned and the function ends in the log record.
    if (GetUserInteractionLevel() > 0 && ask) {
        qmxui::MessageBoxRequest request;
        request.text = LoadMessage(25285, "", "", packageName);
        request.buttons = qmxui::Buttons::YesNo;
        request.icon = qmxui::Icon::Question;
        request.default_answer = qmxui::Answer::No;
        if (qmxui::message_box(request) == qmxui::Answer::Yes) {
            probatron::ProbatronBinding product;
            auto clean = product.Bind<probatron::CleanTestPackage>();
            if (clean == nullptr) {
                ReportTestContextError(25641, "cleantestpackage_func", __LINE__);
                return false;
            }
            // The product function takes a writable character buffer, hence the copy of the
            // constant name.
            std::string argument = packageName;
            if (clean(argument.data(), true))
                return true;
        }
    }
    // Reached when no question was put, when it was not answered with Yes, and when the cleaning
    // itself returned false.
    AddMessageToLog(CreateLogMessage(LoadMessage(25282, "", "", packageName), 4, 4, "QMXComponent",
                                     "cleantestpackage_func", __LINE__, "QMXComponent", 1, 0));
    return false;
}

bool QMXComponent::CleanTestPackage(bool ask) { return cleantestpackage_func(GetTestContext(), ask); }

bool QMXComponent::DeleteMarkedTestCases() {
    VNPADT::VNPTestContext* context = GetTestContext();
    if (context == nullptr)
        return true;
    // The GUIDs are gathered before the first deletion, so that the loop over the test context's
    // list never runs while the project changes. Chosen are QMX test cases that have no
    // sequence-diagram behaviour object.
    std::vector<std::string> guids;
    for (VNPADT::VNPTestCase* testCase : context->getItsVNPTestCase()) {
        if (testCase != nullptr && testCase->getIsQMXTestCase() &&
            testCase->getItsVNPTestCaseBehaviorSD() == nullptr)
            guids.push_back(testCase->getGUID());
    }
    QMX2RhapsodyInterface* facade = GetProjectFacade();
    for (const std::string& guid : guids) {
        RPModelElementPtr element = facade != nullptr ? facade->FindElementByGUID(guid) : nullptr;
        // An element that is not found, or a deletion that fails, ends the run with an exception;
        // test cases deleted before it stay deleted. The function itself never returns false.
        if (!element)
            throw RPComError(RP_E_POINTER);
        const RPStatus status = element->deleteFromProject();
        if (RPFailed(status))
            throw RPComError(status);
    }
    return true;
}
