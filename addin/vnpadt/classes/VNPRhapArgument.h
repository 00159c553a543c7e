// An argument of an interface item (operation, event or event reception).
//
// Besides the variable part it has a direction, a code type in the library's C-like type system
// (not owned; the type lists the argument in itsCodeType_back while the link names it) and two
// lists of the value specs and tolerances that name it (not owned: they belong to
// messages, data flows and test cases and point back through their own itsVNPRhapArgument).
#pragma once

#include "VNPRhapVariable.h"

#include <list>
#include <string>

namespace VNPADT {

class VNPArgValueSpec;
class VNPRhapInterfaceItem;
class VNPTestCase;
class VNPTolerance;
class VNPType;

class VNPRhapArgument : public VNPRhapVariable {
public:
    // Direction of the argument; the texts are those written to XML.
    enum ArgumentDirection : std::int32_t { in = 0, out = 1, inout = 2, unknown = 3 };
    // "in", "out", "inout", "unknown"; null for any other value.
    static const char* getDirectionText(std::int32_t direction);

    explicit VNPRhapArgument(VNPRhapInterfaceItem* owner);

    bool deleteFromOwner() override;
    xmlNodePtr getXml(bool sortChildren) override;
    const char* getXmlId() override;
    VNPTestModel* getOwningVNPTestModel() override;
    VNPRhapProject* getOwningVNPRhapProject() override;
    VNPRhapPackage* getOwningVNPRhapPackage() override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    bool containsElementNamed(const std::string& name) override;
    VNPRhapUnit* getOwningVNPRhapUnit() override;
    VNPRhapModelElement* getOwner() override;
    ~VNPRhapArgument() override;
    void releaseOwnedElements() override;
    // The owning interface item.
    virtual VNPRhapInterfaceItem* getItsVNPRhapInterfaceItem() const;

    bool isValid() const;

    std::int32_t getDirection() const { return direction; }
    // Marks the argument modified, then stores the direction unchanged.
    bool setDirection(std::int32_t value);

    VNPType* getItsCodeType() const { return itsCodeType; }
    // Moves the argument from the old type's itsCodeType_back to the new one's; no modified mark.
    bool setItsCodeType(VNPType* type);

    std::list<VNPArgValueSpec*>& getItsVNPArgValueSpec() { return itsVNPArgValueSpec; }
    const std::list<VNPArgValueSpec*>& getItsVNPArgValueSpec() const { return itsVNPArgValueSpec; }
    std::list<VNPTolerance*>& getItsVNPTolerance() { return itsVNPTolerance; }
    const std::list<VNPTolerance*>& getItsVNPTolerance() const { return itsVNPTolerance; }
    // Unlinks a tolerance from the argument (the tolerance stays, without argument).
    bool removeItsVNPTolerance(VNPTolerance* tolerance);
    // The first tolerance, in list order, that belongs to the test case; null when none.
    VNPTolerance* getVNPToleranceForTestCase(const VNPTestCase* testCase) const;

    // Copies the direction and the root part's properties; no modified mark.
    bool copyPropertiesFrom(const VNPRhapArgument* other);

    // A type clears this element's link to it when the type is destroyed.
    friend class VNPType;

protected:
    VNPRhapInterfaceItem* itsVNPRhapInterfaceItem;
    std::int32_t direction = unknown;
    std::list<VNPArgValueSpec*> itsVNPArgValueSpec;
    std::list<VNPTolerance*> itsVNPTolerance;
    VNPType* itsCodeType = nullptr;
};

bool ConsistencyCheck(const VNPRhapArgument* argument);
VNPRhapArgument* CreateVNPRhapArgument(VNPRhapInterfaceItem* owner);

} // namespace VNPADT
