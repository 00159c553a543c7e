// VNPUnsupportedModelElement: a placeholder, owned by an element, for a Rhapsody element
// that the library does not model.
#pragma once

#include "VNPRhapModelElement.h"

namespace VNPADT {

// Adds nothing to its base but the link to the owner; the overrides answer from that link or from
// the class's own kind.
class VNPUnsupportedModelElement : public VNPRhapModelElement {
public:
    // Stores the owner without entering the new element in the owner's list;
    // CreateVNPUnsupportedModelElement does both.
    explicit VNPUnsupportedModelElement(VNPRhapModelElement* owner);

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
    ~VNPUnsupportedModelElement() override;

    bool isValid() const { return VNPRhapModelElement::isValid(); }
    VNPRhapModelElement* getItsVNPRhapModelElement() const { return itsVNPRhapModelElement; }

protected:
    // Set once in the constructor, with no setter. The defaulted destructor leaves the owner
    // alone, so the owner must outlive this element's use of it.
    VNPRhapModelElement* itsVNPRhapModelElement;
};

VNPUnsupportedModelElement* CreateVNPUnsupportedModelElement(VNPRhapModelElement* owner);
bool ConsistencyCheck(const VNPUnsupportedModelElement* element);

} // namespace VNPADT
