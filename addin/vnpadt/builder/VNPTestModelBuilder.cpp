/*
 * Makes the model and its active project on construction and deletes the model on destruction,
 * unless take() has cleared model_ before.
 */
#include "VNPTestModelBuilder.h"

#include <stdexcept>

namespace VNPADT::testing {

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

// Afterwards model() and a second take() give null, while project() still points into the model
// handed over.
VNPTestModel* TestModelBuilder::take() {
    VNPTestModel* model = model_;
    model_ = nullptr;
    return model;
}

VNPRhapPackage* TestModelBuilder::addPackage(VNPRhapPackage* owner, const std::string& name, const std::string& guid) {
    return named(CreateVNPRhapPackage(owner), name, guid);
}

} // namespace VNPADT::testing
