// VNPTestObjective: a dependency owned by a test case, naming what the test case is meant to check.
#pragma once

#include "VNPRhapDependency.h"

namespace VNPADT {

class VNPTestObjective : public VNPRhapDependency {
public:
    explicit VNPTestObjective(VNPTestCase* owner);

    bool deleteFromOwner() override;
    xmlNodePtr getXml(bool sortChildren) override;
    const char* getXmlId() override;
    VNPTestModel* getOwningVNPTestModel() override;
    VNPRhapProject* getOwningVNPRhapProject() override;
    VNPRhapPackage* getOwningVNPRhapPackage() override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    ~VNPTestObjective() override;

    // The owning test case.
    VNPTestCase* getItsVNPTestCase();
};

VNPTestObjective* CreateVNPTestObjective(VNPTestCase* owner);
bool ConsistencyCheck(VNPTestObjective* testObjective);

} // namespace VNPADT
