// VNPTestCaseBehaviorSD: the behaviour record of a test case, owning its SD instances in creation
// order. A root of its own: no model element, with its own set of virtual operations.
#pragma once

#include "VNPKind.h"
#include "VNPForward.h"

#include <vector>

namespace VNPADT {

class VNPTestCaseBehaviorSD {
public:
    explicit VNPTestCaseBehaviorSD(VNPTestCase* testCase) : itsVNPTestCase(testCase) {}
    VNPTestCaseBehaviorSD(const VNPTestCaseBehaviorSD&) = delete;
    VNPTestCaseBehaviorSD& operator=(const VNPTestCaseBehaviorSD&) = delete;

    // ---- Virtual operations, in the contract's order ----
    virtual bool deleteFromOwner();
    virtual VNPTestModel* getOwningVNPTestModel();
    virtual VNPRhapProject* getOwningVNPRhapProject();
    virtual VNPRhapPackage* getOwningVNPRhapPackage();
    virtual xmlNodePtr getXml(bool sortChildren);
    virtual const char* getXmlId();
    virtual std::int32_t getKind() const;
    virtual bool isKindOf(std::int32_t kind) const;
    virtual ~VNPTestCaseBehaviorSD();
    // Releases and deletes every SD instance.
    virtual void releaseOwnedElements();

    bool isValid() const { return true; }
    VNPTestCase* getItsVNPTestCase() const { return itsVNPTestCase; }
    std::vector<VNPSDInstance*>& getItsVNPSDInstance() { return itsVNPSDInstance; }
    bool deleteItsVNPSDInstance(VNPSDInstance* sdInstance);

protected:
    std::vector<VNPSDInstance*> itsVNPSDInstance;
    VNPTestCase* itsVNPTestCase;
};

bool ConsistencyCheck(const VNPTestCaseBehaviorSD* record);

} // namespace VNPADT
