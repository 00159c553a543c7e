/*
 * Builds a test model step by step for the tests, starting with a model and its active project.
 * The add methods create an element through the library's factory under the given owner and pass
 * it through one helper that checks, names and returns it. The builder deletes the model at the
 * end of its life unless take() has handed it over.
 */
#include "VNPTestModelBuilder.h"

#include <stdexcept>

namespace VNPADT::testing {

// Turns a null factory result into an exception, so a test stops at the element that could not be
// made and not at a later use of the pointer.
template <class T>
T* TestModelBuilder::named(T* element, const std::string& name, const std::string& guid) {
    if (element == nullptr)
        throw std::runtime_error("TestModelBuilder: the factory of " + name + " gave null");
    element->setName(name);
    // An empty GUID means that the caller does not care: the element keeps whatever the factory
    // gave it.
    if (!guid.empty())
        element->setGUID(guid);
    return element;
}

TestModelBuilder::TestModelBuilder(const std::string& projectName) : model_(CreateVNPTestModel()) {
    if (model_ == nullptr)
        throw std::runtime_error("TestModelBuilder: no test model");
    project_ = named(CreateVNPRhapProject(model_), projectName, "");
    model_->setItsActiveProject(project_);
}

TestModelBuilder::~TestModelBuilder() {
    if (model_ != nullptr)
        VNPTestModel::DeleteVNPTestProject(model_);
}

// Passes the duty to delete the model to the caller. With model_ null the destructor does nothing,
// so the model is not deleted twice.
VNPTestModel* TestModelBuilder::take() {
    VNPTestModel* model = model_;
    model_ = nullptr;
    return model;
}

VNPRhapPackage* TestModelBuilder::addPackage(VNPRhapPackage* owner, const std::string& name, const std::string& guid) {
    return named(CreateVNPRhapPackage(owner), name, guid);
}

VNPTestPackage* TestModelBuilder::addTestPackage(VNPRhapPackage* owner, const std::string& name,
                                                 const std::string& guid) {
    return named(CreateVNPTestPackage(owner), name, guid);
}

VNPTestContext* TestModelBuilder::addTestContext(VNPRhapPackage* owner, const std::string& name,
                                                 const std::string& guid) {
    return named(CreateVNPTestContext(owner), name, guid);
}

VNPTestComponentClass* TestModelBuilder::addTestComponentClass(VNPRhapPackage* owner, const std::string& name,
                                                               const std::string& guid) {
    return named(CreateVNPTestComponentClass(owner), name, guid);
}

VNPSUTClass* TestModelBuilder::addSUTClass(VNPRhapPackage* owner, const std::string& name, const std::string& guid) {
    return named(CreateVNPSUTClass(owner), name, guid);
}

VNPTestCase* TestModelBuilder::addTestCase(VNPTestContext* owner, const std::string& name, const std::string& guid) {
    return named(CreateVNPTestCase(owner), name, guid);
}

VNPOperation* TestModelBuilder::addOperation(VNPClass* owner, const std::string& name, const std::string& guid) {
    return named(CreateVNPOperation(owner), name, guid);
}

// Without a typedBy class the part stays untyped.
VNPInstance* TestModelBuilder::addPart(VNPClass* owner, const std::string& name, VNPClass* typedBy) {
    VNPInstance* part = named(CreateVNPInstance(owner), name, "");
    if (typedBy != nullptr)
        part->setItsVNPClass(typedBy);
    return part;
}

VNPPort* TestModelBuilder::addPort(VNPClass* owner, const std::string& name) {
    return named(CreateVNPPort(owner), name, "");
}

VNPRhapFlowPort* TestModelBuilder::addFlowPort(VNPClass* owner, const std::string& name) {
    return named(CreateVNPRhapFlowPort(owner), name, "");
}

} // namespace VNPADT::testing
