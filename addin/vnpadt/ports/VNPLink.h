// VNPLink: a link between two objects (with their ports or flow ports and the association ends it
// instantiates), owned by a class or by a package. Every end keeps the link in a back list.
#pragma once

#include "VNPRhapModelElement.h"

namespace VNPADT {

class VNPLink : public VNPRhapModelElement {
public:
    explicit VNPLink(VNPClass* owner);
    explicit VNPLink(VNPRhapPackage* owner);

    bool deleteFromOwner() override;
    xmlNodePtr getXml(bool sortChildren) override;
    const char* getXmlId() override;
    VNPTestModel* getOwningVNPTestModel() override;
    VNPRhapProject* getOwningVNPRhapProject() override;
    VNPRhapPackage* getOwningVNPRhapPackage() override;
    std::int32_t getKind() const override;
    bool isKindOf(std::int32_t kind) const override;
    VNPRhapUnit* getOwningVNPRhapUnit() override;
    VNPRhapModelElement* getOwner() override;
    ~VNPLink() override;
    void releaseOwnedElements() override;

    bool isValid() const { return VNPRhapModelElement::isValid(); }
    VNPClass* getItsVNPClass() const { return itsVNPClass; }
    VNPRhapPackage* getItsVNPRhapPackage() const { return itsVNPRhapPackage; }
    VNPAssociationEnd* getItsVNPAssociationEnd_1() const { return itsVNPAssociationEnd_1; }
    VNPAssociationEnd* getItsVNPAssociationEnd_2() const { return itsVNPAssociationEnd_2; }
    VNPRhapInstance* getItsVNPInstance_1() const { return itsVNPInstance_1; }
    VNPRhapInstance* getItsVNPInstance_2() const { return itsVNPInstance_2; }
    VNPPort* getItsVNPPort_1() const { return itsVNPPort_1; }
    VNPPort* getItsVNPPort_2() const { return itsVNPPort_2; }
    VNPRhapFlowPort* getItsVNPRhapFlowPort_1() const { return itsVNPRhapFlowPort_1; }
    VNPRhapFlowPort* getItsVNPRhapFlowPort_2() const { return itsVNPRhapFlowPort_2; }
    bool setItsVNPAssociationEnd_1(VNPAssociationEnd* end);
    bool setItsVNPAssociationEnd_2(VNPAssociationEnd* end);
    bool setItsVNPInstance_1(VNPRhapInstance* instance);
    bool setItsVNPInstance_2(VNPRhapInstance* instance);
    bool setItsVNPPort_1(VNPPort* port);
    bool setItsVNPPort_2(VNPPort* port);
    bool setItsVNPRhapFlowPort_1(VNPRhapFlowPort* flowPort);
    bool setItsVNPRhapFlowPort_2(VNPRhapFlowPort* flowPort);
    bool getIsSysMLConnector() const { return isSysMLConnector; }
    bool setIsSysMLConnector(bool value);

    // Used by the unlinking of the ends' back lists: clear a role without touching the target.
    void clearItsVNPAssociationEnd_1() { itsVNPAssociationEnd_1 = nullptr; }
    void clearItsVNPAssociationEnd_2() { itsVNPAssociationEnd_2 = nullptr; }
    void clearItsVNPInstance_1() { itsVNPInstance_1 = nullptr; }
    void clearItsVNPInstance_2() { itsVNPInstance_2 = nullptr; }
    void clearItsVNPPort_1() { itsVNPPort_1 = nullptr; }
    void clearItsVNPPort_2() { itsVNPPort_2 = nullptr; }
    void clearItsVNPRhapFlowPort_1() { itsVNPRhapFlowPort_1 = nullptr; }
    void clearItsVNPRhapFlowPort_2() { itsVNPRhapFlowPort_2 = nullptr; }

    // Whether the port of a test architecture class stands for the port of a design class on this
    // link (through greybox replacements; instance replacements count on a "TestLink" only).
    bool designClassPortRefersToTestArchitectureClassPort(VNPGeneralPort* designPort,
                                                          VNPGeneralPort* testArchitecturePort);
    // Whether the object of the test architecture stands for the design object on this "TestLink".
    bool instanceRefersToTestArchitectureCallee(VNPRhapInstance* designObject,
                                                VNPRhapInstance* testArchitectureObject);

protected:
    VNPClass* itsVNPClass = nullptr;
    VNPRhapPackage* itsVNPRhapPackage = nullptr;
    VNPAssociationEnd* itsVNPAssociationEnd_1 = nullptr;
    VNPAssociationEnd* itsVNPAssociationEnd_2 = nullptr;
    VNPRhapInstance* itsVNPInstance_1 = nullptr;
    VNPRhapInstance* itsVNPInstance_2 = nullptr;
    VNPPort* itsVNPPort_1 = nullptr;
    VNPPort* itsVNPPort_2 = nullptr;
    VNPRhapFlowPort* itsVNPRhapFlowPort_1 = nullptr;
    VNPRhapFlowPort* itsVNPRhapFlowPort_2 = nullptr;
    bool isSysMLConnector = false;
};

VNPLink* CreateVNPLink(VNPClass* owner);
VNPLink* CreateVNPLink(VNPRhapPackage* owner);
bool ConsistencyCheck(VNPLink* link);

} // namespace VNPADT
