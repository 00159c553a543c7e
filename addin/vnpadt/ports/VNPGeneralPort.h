// VNPGeneralPort: a port of a class (a standard port or a flow port), with the sequence-diagram
// data flows that pass through it. Abstract: the concrete ports answer getOwningVNPRhapUnit.
#pragma once

#include "VNPRhapInstance.h"

namespace VNPADT {

class VNPGeneralPort : public VNPRhapInstance {
public:
    explicit VNPGeneralPort(VNPClass* owner);

    bool deleteFromOwner() override;
    xmlNodePtr getXml(bool sortChildren) override;
    VNPTestModel* getOwningVNPTestModel() override;
    VNPRhapProject* getOwningVNPRhapProject() override;
    VNPRhapPackage* getOwningVNPRhapPackage() override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    bool containsElementNamed(const std::string& name) override;
    VNPRhapModelElement* getOwner() override;
    ~VNPGeneralPort() override;
    void releaseOwnedElements() override;
    // Added after the unit's operations: the library's XML id of the port.
    virtual const char* getGeneralPortXmlId();

    bool isValid() const { return VNPRhapInstance::isValid(); }
    VNPClass* getOwnerVNPClass() const { return itsOwnerVNPClass; }
    // Kept by the data flow's setter.
    std::list<VNPSDDataFlow*>& getItsVNPSDDataFlow() { return itsVNPSDDataFlow; }

protected:
    VNPClass* itsOwnerVNPClass;
    std::list<VNPSDDataFlow*> itsVNPSDDataFlow;
};

bool ConsistencyCheck(const VNPGeneralPort* port);

} // namespace VNPADT
