// A tolerance that a test case states for one argument: a free text that the test-execution side
// interprets; this library stores, links and writes it. Owned by the test case; the argument is
// not owned and lists the tolerance while the link names it. A record with a root of its own.
#pragma once

#include "VNPKind.h"
#include "VNPForward.h"

#include <string>

namespace VNPADT {

class VNPTolerance {
public:
    explicit VNPTolerance(VNPTestCase* owner);
    VNPTolerance(const VNPTolerance&) = delete;
    VNPTolerance& operator=(const VNPTolerance&) = delete;

    // ---- Virtual operations, in the contract's order ----
    virtual bool deleteFromOwner();
    virtual VNPTestModel* getOwningVNPTestModel();
    virtual VNPRhapProject* getOwningVNPRhapProject();
    virtual VNPRhapPackage* getOwningVNPRhapPackage();
    virtual xmlNodePtr getXml(bool sortChildren);
    virtual const char* getXmlId();
    virtual std::int32_t getKind() const;
    virtual bool isKindOf(std::int32_t kind) const;
    virtual ~VNPTolerance();
    virtual void releaseOwnedElements();

    bool isValid() const;

    const std::string& getSpecification() const { return toleranceText; }
    // Copies the text (no modified mark); false after an unexpected error.
    bool setSpecification(const std::string& text);
    VNPTestCase* getItsVNPTestCase() const { return itsVNPTestCase; }
    VNPRhapArgument* getItsVNPRhapArgument() const { return itsVNPRhapArgument; }
    // Moves the tolerance to the new argument's list (once); no modified mark.
    bool setItsVNPRhapArgument(VNPRhapArgument* argument);

protected:
    friend class VNPRhapArgument;

    std::string toleranceText;
    VNPTestCase* itsVNPTestCase;
    VNPRhapArgument* itsVNPRhapArgument = nullptr;
};

bool ConsistencyCheck(const VNPTolerance* tolerance);
// Marks the test case modified and appends a new tolerance to it.
VNPTolerance* CreateVNPTolerance(VNPTestCase* owner);

} // namespace VNPADT
