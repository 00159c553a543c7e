// The test context of the class selected in the tool, as the test-execution product sees it, and
// the code-generation configuration it is bound to.
#include "QMX2RhapsodyInterface.h"
#include "QMX2RhapsodyInterface_internal.h"
#include "QMXSequenceWriter.h"
#include "QMXApp.h"
#include "QMXMessages.h"
#include "QMXProbatronAPI.h"
#include "QMXTextUtil.h"
#include "VNPADT.h"
#include "ui_message_box.h"

#include <cctype>

using namespace qmxfacade;

namespace {

CleanTestPackageFunction g_cleanTestPackage = nullptr;

// Frees the product's test model when the scope ends, whatever ends it.
class TestModelGuard {
public:
    explicit TestModelGuard(VNPADT::VNPTestModel* model) : model_(model) {}
    ~TestModelGuard() { Free(); }
    TestModelGuard(const TestModelGuard&) = delete;
    TestModelGuard& operator=(const TestModelGuard&) = delete;
    void Free() {
        if (model_ != nullptr) VNPADT::VNPTestModel::DeleteVNPTestProject(model_);
        model_ = nullptr;
    }

private:
    VNPADT::VNPTestModel* model_;
};

}  // namespace

void SetCleanTestPackageFunction(CleanTestPackageFunction function) {
    g_cleanTestPackage = function;
}

int QMXSequenceWriter::GetVNPTestContextByPathname(RPConfigurationPtr& configuration) {
    configuration.reset();
    probatron::ProbatronBinding product;
    if (!product.HasModule()) {
        // Shown whatever the interaction level; a headless run's responder logs it.
        qmxui::MessageBoxRequest request;
        request.text = LoadMessage(25702);
        request.icon = qmxui::Icon::Error;
        qmxui::message_box(request);
        return -1;
    }
    RPModelElementPtr selected = facade_.GetSelectedElement();
    if (!selected) return -5;
    if (facade_.GetMetaClass(selected) != "Class") return -4;
    std::shared_ptr<IRPStereotype> stereotype;
    if (RPFailed(selected->getNewTermStereotype(&stereotype)) || !stereotype) return -3;
    if (!EqualsNoCase(facade_.GetName(stereotype), "TestContext")) return -2;
    auto function = product.Bind<probatron::GetVNPTestContextByPathname>();
    if (function == nullptr) return -1;
    const std::string path = facade_.GetFullPathName(selected);
    VNPADT::VNPTestContext* context = function(path.c_str());
    if (context == nullptr) return -1;
    // The test model is the add-in's from here on, freed on every path.
    TestModelGuard guard(context->getOwningVNPTestModel());
    if (g_cleanTestPackage != nullptr && !g_cleanTestPackage(context, false)) {
        guard.Free();
        return -6;
    }
    VNPADT::VNPRhapConfiguration* testConfiguration = context->getItsTestConfiguration();
    if (testConfiguration == nullptr) ThrowPointer();
    RPModelElementPtr element = facade_.FindElementByGUID(testConfiguration->getGUID());
    if (!element) ThrowPointer();
    configuration = Query<IRPConfiguration>(element);
    guard.Free();
    return facade_.CheckQMXApplicability(configuration) ? 0 : -7;
}
