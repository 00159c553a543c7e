// VNPTestPackage: a package of the test architecture. Its content lives in the package's lists.
#pragma once

#include "VNPRhapPackage.h"

namespace VNPADT {

class VNPTestPackage : public VNPRhapPackage {
public:
    explicit VNPTestPackage(VNPRhapPackage* owner);

    xmlNodePtr getXml(bool sortChildren) override;
    const char* getXmlId() override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    bool containsElementNamed(const std::string& name) override;
    ~VNPTestPackage() override;

    bool isValid() const { return VNPRhapPackage::isValid(); }
    bool containsVNPTestContext();
    bool containsVNPTestCase();
    VNPRhapControlledFile* getTestResultFile(const std::string& suffix);
    VNPRhapHyperlink* createCodeCoverageResult(VNPRhapModelElement* resultOwner);
    VNPRhapControlledFile* createModelCoverageResult(VNPRhapModelElement* resultOwner);
    VNPRhapControlledFile* createRequirementCoverageResult(VNPRhapModelElement* resultOwner);
    VNPRhapControlledFile* createTestResult(VNPRhapModelElement* resultOwner);
};

VNPTestPackage* CreateVNPTestPackage(VNPRhapPackage* owner);
// True for the project, or a plain package whose owning packages up to the project are all plain.
bool isOnlyInPlainPackages(VNPRhapModelElement* element);
bool ConsistencyCheck(VNPTestPackage* testPackage);

} // namespace VNPADT
