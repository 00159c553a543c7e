// Test scaffolding: builds small test models through the library's own factories, so that a model
// made here is linked exactly as the add-in's and the test-execution product's models are. Each
// add... names the new element and, when a GUID is given, sets it. The builder frees the model with
// DeleteVNPTestProject unless the model was taken. Later subsystems add their own add... operations
// here; standins/probatron builds its test models with it too.
#pragma once

#include "VNPADT.h"

#include <stdexcept>
#include <string>

namespace VNPADT::testing {

class TestModelBuilder {
public:
    // A test model with one project, which is its active project.
    explicit TestModelBuilder(const std::string& projectName = "Project");
    TestModelBuilder(const TestModelBuilder&) = delete;
    TestModelBuilder& operator=(const TestModelBuilder&) = delete;
    ~TestModelBuilder();

    VNPTestModel* model() const { return model_; }
    VNPRhapProject* project() const { return project_; }
    // Hands the model over: the builder frees nothing afterwards.
    VNPTestModel* take();

    VNPRhapPackage* addPackage(VNPRhapPackage* owner, const std::string& name, const std::string& guid = "");
    VNPTestPackage* addTestPackage(VNPRhapPackage* owner, const std::string& name, const std::string& guid = "");
    VNPTestContext* addTestContext(VNPRhapPackage* owner, const std::string& name, const std::string& guid = "");
    VNPTestComponentClass* addTestComponentClass(VNPRhapPackage* owner, const std::string& name,
                                                 const std::string& guid = "");
    VNPSUTClass* addSUTClass(VNPRhapPackage* owner, const std::string& name, const std::string& guid = "");
    VNPTestCase* addTestCase(VNPTestContext* owner, const std::string& name, const std::string& guid = "");
    VNPOperation* addOperation(VNPClass* owner, const std::string& name, const std::string& guid = "");
    VNPInstance* addPart(VNPClass* owner, const std::string& name, VNPClass* typedBy = nullptr);
    VNPPort* addPort(VNPClass* owner, const std::string& name);
    VNPRhapFlowPort* addFlowPort(VNPClass* owner, const std::string& name);

private:
    // Names the element made by a factory and sets its GUID when one is given; a factory's null is
    // a failure of the test's set-up.
    template <class T>
    T* named(T* element, const std::string& name, const std::string& guid) {
        if (element == nullptr)
            throw std::runtime_error("TestModelBuilder: the factory of " + name + " gave null");
        element->setName(name);
        if (!guid.empty())
            element->setGUID(guid);
        return element;
    }

    VNPTestModel* model_;
    VNPRhapProject* project_;
};

} // namespace VNPADT::testing
