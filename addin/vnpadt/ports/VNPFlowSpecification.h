// A SysML flow spec: a class that types a flow port.
//
// It has one of four owners (a class, a package, a flow port or an instance); exactly one owner
// link is set, by the constructor for that owner, and never changes.
#pragma once

#include "VNPClass.h"

namespace VNPADT {

class VNPInstance;
class VNPRhapFlowPort;
class VNPRhapPackage;

class VNPFlowSpecification : public VNPClass {
public:
    explicit VNPFlowSpecification(VNPClass* owner);
    explicit VNPFlowSpecification(VNPRhapPackage* owner);
    explicit VNPFlowSpecification(VNPRhapFlowPort* owner);
    explicit VNPFlowSpecification(VNPInstance* owner);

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
    ~VNPFlowSpecification() override;
    void releaseOwnedElements() override;
    // The owning package link (null unless a package owns it).
    VNPRhapPackage* getItsVNPRhapPackage() override;
    // The instance whose owned class it is (null unless an instance owns it).
    VNPInstance* getItsOwnedVNPClass_back() override;

    bool isValid() const;

    VNPClass* getItsVNPClass() const { return itsVNPClass; }
    VNPRhapFlowPort* getItsVNPRhapFlowPort() const { return itsVNPRhapFlowPort; }

protected:
    VNPClass* itsVNPClass = nullptr;
    VNPRhapPackage* itsVNPRhapPackage = nullptr;
    VNPRhapFlowPort* itsVNPRhapFlowPort = nullptr;
    VNPInstance* itsOwnedVNPClass_back = nullptr;
};

bool ConsistencyCheck(const VNPFlowSpecification* flowSpecification);
VNPFlowSpecification* CreateVNPFlowSpecification(VNPClass* owner);
VNPFlowSpecification* CreateVNPFlowSpecification(VNPRhapPackage* owner);
// The owner's owned class when it is a flow spec; a new one when the owner has none;
// null (after a report) when the owner holds another kind of class.
VNPFlowSpecification* CreateOrGetVNPFlowSpecification(VNPInstance* owner);
VNPFlowSpecification* CreateOrGetVNPFlowSpecification(VNPRhapFlowPort* owner);

} // namespace VNPADT
