// A Rhapsody interface: a class whose operations and events ports provide or require.
//
// Owned like a flow spec (class, package, flow port or instance). The two port lists are
// kept by the ports' add and remove operations; the interface only reads them and, when it is
// destroyed, takes itself out of every port that names it.
#pragma once

#include "VNPClass.h"

#include <list>

namespace VNPADT {

class VNPInstance;
class VNPPort;
class VNPRhapFlowPort;
class VNPRhapPackage;

class VNPInterface : public VNPClass {
public:
    explicit VNPInterface(VNPRhapPackage* owner);
    explicit VNPInterface(VNPClass* owner);
    explicit VNPInterface(VNPRhapFlowPort* owner);
    explicit VNPInterface(VNPInstance* owner);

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
    ~VNPInterface() override;
    void releaseOwnedElements() override;
    VNPRhapPackage* getItsVNPRhapPackage() override;
    VNPInstance* getItsOwnedVNPClass_back() override;

    bool isValid() const;

    VNPClass* getItsVNPClass() const { return itsVNPClass; }
    VNPRhapFlowPort* getItsVNPRhapFlowPort() const { return itsVNPRhapFlowPort; }
    std::list<VNPPort*>& getItsVNPPort_provided() { return itsVNPPort_provided; }
    const std::list<VNPPort*>& getItsVNPPort_provided() const { return itsVNPPort_provided; }
    std::list<VNPPort*>& getItsVNPPort_required() { return itsVNPPort_required; }
    const std::list<VNPPort*>& getItsVNPPort_required() const { return itsVNPPort_required; }

protected:
    VNPRhapPackage* itsVNPRhapPackage = nullptr;
    VNPClass* itsVNPClass = nullptr;
    VNPRhapFlowPort* itsVNPRhapFlowPort = nullptr;
    VNPInstance* itsOwnedVNPClass_back = nullptr;
    std::list<VNPPort*> itsVNPPort_provided;
    std::list<VNPPort*> itsVNPPort_required;
};

bool ConsistencyCheck(const VNPInterface* interface);
VNPInterface* CreateVNPInterface(VNPClass* owner);
VNPInterface* CreateVNPInterface(VNPRhapPackage* owner);
VNPInterface* CreateOrGetVNPInterface(VNPInstance* owner);
VNPInterface* CreateOrGetVNPInterface(VNPRhapFlowPort* owner);

} // namespace VNPADT
