// VNPRhapRequirement: a requirement owned by an element.
#pragma once

#include "VNPRhapModelElement.h"

namespace VNPADT {

// Overrides the ownership queries so that they are answered from a single owner pointer, which is
// given at construction and has no setter here. It adds no other state to the base element.
class VNPRhapRequirement : public VNPRhapModelElement {
public:
    explicit VNPRhapRequirement(VNPRhapModelElement* owner);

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
    ~VNPRhapRequirement() override;

    bool isValid() const { return VNPRhapModelElement::isValid(); }
    VNPRhapModelElement* getItsVNPRhapModelElement() const { return itsVNPRhapModelElement; }

protected:
    VNPRhapModelElement* itsVNPRhapModelElement;
};

// Returns null for a null owner. On success the new requirement is already in the owner's list, so
// the caller must not add it again.
VNPRhapRequirement* CreateVNPRhapRequirement(VNPRhapModelElement* owner);
bool ConsistencyCheck(const VNPRhapRequirement* element);

} // namespace VNPADT
