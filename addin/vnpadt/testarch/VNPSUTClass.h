// VNPSUTClass: a class of the system under test, owned by a package, a class, an instance (as its
// implicit class) or a flow port. It is never modifiable.
#pragma once

#include "VNPClass.h"

namespace VNPADT {

// Adds to VNPClass the knowledge of who owns the object. One object has one owner, chosen by the
// constructor, and no setter here changes it afterwards. The overrides turn that owner into
// answers about unit, package, project and model, and into the right delete call.
class VNPSUTClass : public VNPClass {
public:
    explicit VNPSUTClass(VNPRhapPackage* owner);
    explicit VNPSUTClass(VNPClass* owner);
    explicit VNPSUTClass(VNPInstance* owner);
    explicit VNPSUTClass(VNPRhapFlowPort* owner);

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
    ~VNPSUTClass() override;
    void releaseOwnedElements() override;
    // Gives only a direct package owner and is null for the other three kinds;
    // getOwningVNPRhapPackage also looks further up.
    VNPRhapPackage* getItsVNPRhapPackage() override;
    VNPInstance* getItsOwnedVNPClass_back() override;

    bool isValid() const { return VNPClass::isValid(); }
    VNPClass* getItsVNPClass() const { return itsVNPClass; }
    VNPRhapFlowPort* getItsVNPRhapFlowPort() const { return itsVNPRhapFlowPort; }

protected:
    // These are back pointers to the owner, so the destructor leaves their targets alone. At most
    // one is set by construction, and code testing them relies on that.
    VNPRhapPackage* itsVNPRhapPackage = nullptr;
    VNPClass* itsVNPClass = nullptr;
    VNPRhapFlowPort* itsVNPRhapFlowPort = nullptr;
    VNPInstance* itsOwnedVNPClass_back = nullptr;
};

VNPSUTClass* CreateVNPSUTClass(VNPRhapPackage* owner);
VNPSUTClass* CreateVNPSUTClass(VNPClass* owner);
VNPSUTClass* CreateOrGetVNPSUTClass(VNPInstance* owner);
VNPSUTClass* CreateOrGetVNPSUTClass(VNPRhapFlowPort* owner);
bool ConsistencyCheck(VNPSUTClass* sutClass);

} // namespace VNPADT
